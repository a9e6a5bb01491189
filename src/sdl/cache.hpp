#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace sdl {

// What a cache keeps of one painted thing: its size in pixels (4 bytes
// each) and the frame it was last drawn in.
template <class Entry> std::size_t entry_bytes(const Entry& e) {
    return static_cast<std::size_t>(e.w) * static_cast<std::size_t>(e.h) * 4;
}

// Drops the least recently drawn entries of the maps while they hold more
// than `budget` bytes; one drawn in frame `now` stays, whatever it costs.
// `drop` frees an entry's resources before it is erased.
template <class Map, class Drop>
void keep_within(std::initializer_list<Map*> maps, std::size_t budget, std::uint64_t now,
                 Drop&& drop) {
    std::size_t total = 0;
    for (Map* m : maps)
        for (const auto& kv : *m)
            total += entry_bytes(kv.second);
    while (total > budget) {
        Map* from = nullptr;
        typename Map::iterator oldest;
        for (Map* m : maps)
            for (auto it = m->begin(); it != m->end(); ++it)
                if (it->second.used < now && (!from || it->second.used < oldest->second.used)) {
                    from = m;
                    oldest = it;
                }
        if (!from) return;
        total -= entry_bytes(oldest->second);
        drop(oldest->second);
        from->erase(oldest);
    }
}

} // namespace sdl
