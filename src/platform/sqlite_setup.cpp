#include "sqlite_setup.hpp"

#include <sqlite3.h>

namespace platform {

namespace {
// The profile is a few pages; the pool holds them and SQLite's own schema
// pages with room to spare, and SQLite takes the heap once it is full.
// SQLite links every slot into its free list at start, so each slot is a
// resident page whether used or not: a start uses up to 19, a long autoplay
// session 37 (the history's pages too), the rest come from the heap.
constexpr int page_bytes = 4096;
constexpr int header_room = 512;
constexpr int slots = 24;
alignas(16) unsigned char pool[slots * (page_bytes + header_room)];
} // namespace

bool configure_sqlite() {
    int header = 0;
    if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header) != SQLITE_OK || header > header_room)
        return false;
    int slot = page_bytes + header;
    return sqlite3_config(SQLITE_CONFIG_PAGECACHE, pool, slot,
                          static_cast<int>(sizeof pool / static_cast<unsigned>(slot))) == SQLITE_OK;
}

} // namespace platform
