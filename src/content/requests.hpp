#pragma once

#include <platform/store.hpp>
#include <string_view>

// Requests one screen leaves for the next, beside the settings. Controllers
// never call each other: the summary's "Play again" goes to the menu as
// Continue does, and the menu, once started as always, plays the last game
// again as its replay button would.
namespace content {

inline constexpr std::string_view play_again_key = "opt.again";

inline void request_play_again(platform::ProfileStore& store) {
    store.set_int(play_again_key, 1);
}

// True once per request; a request is taken even when it is not followed
// (a daily bonus to show first), so it never fires on a later visit.
inline bool take_play_again(platform::ProfileStore& store) {
    if (store.get_int(play_again_key, 0) != 1) return false;
    store.set_int(play_again_key, 0);
    return true;
}

} // namespace content
