/*
 * Ties each build index to a name for the scene list and to the function that builds the scene.
 * The two tables are separate, so a new scene needs an entry in both.
 */
#include "registry.hpp"

#include <menu/menu_scene.hpp>
#include <play/play_scene.hpp>
#include <records/records_scene.hpp>
#include <shop/shop_scene.hpp>
#include <stdexcept>

namespace app {

std::vector<platform::SceneEntry> scene_entries() {
    return {
        {menu_index, "Menü"}, {play_index, "Play"}, {shop_index, "Shop"}, {records_index, "Score"}};
}

std::unique_ptr<platform::Scene> build_scene(int build_index, platform::Context& ctx) {
    switch (build_index) {
    case menu_index:
        return menu::build_scene(ctx);
    case play_index:
        return play::build_scene(ctx);
    case shop_index:
        return shop::build_scene(ctx);
    case records_index:
        return records::build_scene(ctx);
    }
    // An index without a case ends here with an exception, so callers never receive a null scene
    // from this function itself.
    throw std::invalid_argument("no scene with build index " + std::to_string(build_index));
}

} // namespace app
