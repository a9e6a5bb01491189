#pragma once

#include <array>
#include <string_view>

// The identity of every scene: the build index the scene manager knows it by,
// the name it can be loaded by, and the source folder of its controller and
// scene builder. Controllers load scenes the way the game always has (the menu
// and the shop by name, the play scene by index); this table keeps every
// spelling in one place. The build reads the folders from it, and the
// registry checks at compile time that it builds every scene listed here.
namespace content {

struct SceneId {
    int index;
    std::string_view name;
    std::string_view folder;
};

namespace scene {
inline constexpr SceneId menu{0, "Menü", "menu"};
inline constexpr SceneId play{1, "Play", "play"};
inline constexpr SceneId shop{2, "Shop", "shop"};
inline constexpr SceneId records{3, "Score", "records"};
inline constexpr SceneId settings{4, "Settings", "settings"};
inline constexpr SceneId stats{5, "Statistics", "stats"};
} // namespace scene

inline constexpr std::array<SceneId, 6> all_scenes{scene::menu,    scene::play,     scene::shop,
                                                   scene::records, scene::settings, scene::stats};

} // namespace content
