#pragma once

#include <cstdint>
#include <platform/scene_manager.hpp>

namespace shell {

// What a frame of the loaded scenes shows, as one number: each scene's
// backdrop and every visible object's place, size and look, in draw order.
// A front end that sees the same number again may keep the frame it shows
// instead of drawing it once more, so an idle screen costs next to nothing.
std::uint64_t frame_signature(const platform::SceneManager& scenes);

} // namespace shell
