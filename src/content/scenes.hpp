#pragma once

#include <array>
#include <string_view>

// The identity of every scene: the build index the scene manager knows it by
// and the name it can be loaded by. Controllers load scenes the way the game
// always has (the menu and the shop by name, the play scene by index); this
// table keeps both spellings in one place.
namespace content {

struct SceneId {
    int index;
    std::string_view name;
};

namespace scene {
inline constexpr SceneId menu{0, "Menü"};
inline constexpr SceneId play{1, "Play"};
inline constexpr SceneId shop{2, "Shop"};
inline constexpr SceneId records{3, "Score"};
inline constexpr SceneId settings{4, "Settings"};
inline constexpr SceneId stats{5, "Statistics"};
} // namespace scene

inline constexpr std::array<SceneId, 6> all_scenes{scene::menu,    scene::play,     scene::shop,
                                                   scene::records, scene::settings, scene::stats};

} // namespace content
