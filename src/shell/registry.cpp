#include "registry.hpp"

#include <menu/menu_scene.hpp>
#include <play/play_scene.hpp>
#include <records/records_scene.hpp>
#include <settings/settings_scene.hpp>
#include <shop/shop_scene.hpp>
#include <stats/stats_scene.hpp>
#include <stdexcept>

namespace shell {

std::vector<platform::SceneEntry> scene_entries() {
    std::vector<platform::SceneEntry> entries;
    for (const auto& id : content::all_scenes)
        entries.push_back({id.index, std::string(id.name)});
    return entries;
}

std::unique_ptr<platform::Scene> build_scene(int build_index, platform::Context& ctx) {
    switch (build_index) {
    case content::scene::menu.index:
        return menu::build_scene(ctx);
    case content::scene::play.index:
        return play::build_scene(ctx);
    case content::scene::shop.index:
        return shop::build_scene(ctx);
    case content::scene::records.index:
        return records::build_scene(ctx);
    case content::scene::settings.index:
        return settings::build_scene(ctx);
    case content::scene::stats.index:
        return stats::build_scene(ctx);
    }
    throw std::invalid_argument("no scene with build index " + std::to_string(build_index));
}

} // namespace shell
