#pragma once

namespace platform {

// Process-wide SQLite settings, made once before any database is opened:
// the page cache comes from one fixed pool instead of the heap, so the small
// transactions of profile writes do not allocate and free pages each time.
// False when SQLite was already started and keeps its defaults.
bool configure_sqlite();

} // namespace platform
