/*
 * Ties the build indices of content::all_scenes to the functions that construct the scenes. A
 * compile-time check holds the table of builders to the same length and order as all_scenes, so
 * the listing and the lookup by index cover the same scenes.
 */
#include "registry.hpp"

#include <array>
#include <menu/menu_scene.hpp>
#include <play/play_scene.hpp>
#include <records/records_scene.hpp>
#include <settings/settings_scene.hpp>
#include <shop/shop_scene.hpp>
#include <stats/stats_scene.hpp>
#include <stdexcept>

namespace shell {

namespace {
struct Builder {
    content::SceneId id;
    std::unique_ptr<platform::Scene> (*build)(platform::Context&);
};

constexpr std::array builders{
    Builder{content::scene::menu, &menu::build_scene},
    Builder{content::scene::play, &play::build_scene},
    Builder{content::scene::shop, &shop::build_scene},
    Builder{content::scene::records, &records::build_scene},
    Builder{content::scene::settings, &settings::build_scene},
    Builder{content::scene::stats, &stats::build_scene},
};

// A screen added to the scene table but not here would load as nothing.
constexpr bool builds_every_scene() {
    if (builders.size() != content::all_scenes.size()) return false;
    // The sizes are known to be equal here, so i stays in range for both, and two swapped rows
    // fail just as a missing one does.
    for (std::size_t i = 0; i < builders.size(); ++i)
        if (builders[i].id.index != content::all_scenes[i].index) return false;
    return true;
}
static_assert(builds_every_scene(), "every scene of content::all_scenes needs a builder, in order");
} // namespace

std::vector<platform::SceneEntry> scene_entries() {
    std::vector<platform::SceneEntry> entries;
    for (const auto& id : content::all_scenes)
        entries.push_back({id.index, std::string(id.name)});
    return entries;
}

std::unique_ptr<platform::Scene> build_scene(int build_index, platform::Context& ctx) {
    // Matches on the id's index, not on the row's position; an index without a row throws instead
    // of giving a null scene.
    for (const auto& b : builders)
        if (b.id.index == build_index) return b.build(ctx);
    throw std::invalid_argument("no scene with build index " + std::to_string(build_index));
}

} // namespace shell
