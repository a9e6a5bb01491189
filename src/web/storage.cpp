/*
 * Runs JavaScript in the page to load the profile folder and copy it to IndexedDB. Both finish
 * later, so the page answers through exported functions of the module instead of return values.
 * Until a load has succeeded, sync requests are dropped and the folder lives in memory only.
 */
#include "storage.hpp"

#include <cstdio>
#include <emscripten.h>

namespace web {

Storage::Storage()
    : queue_([] {
          EM_ASM({
              FS.syncfs(
                  false, function(err) {
                      if (err) console.warn("edgewise: saving to IndexedDB failed: " + err);
                      // Reported after a failure too: the queue stays in its running state until
                      // it hears back, and would otherwise only fold later requests into a
                      // follow-up that never starts.
                      Module._edgewise_sync_done(err ? 0 : 1);
                  });
          });
      }) {}

void Storage::mount(const std::string& dir) {
    // The page loads the folder while the game compiles (index.html); a page
    // that does not keeps the profile in memory.
    EM_ASM(
        {
            var load = Module.edgewiseLoadFolder;
            (load ? load(UTF8ToString($0)) : Promise.resolve(false)).then(function(ok) {
                Module._edgewise_storage_done(ok ? 1 : 0);
            });
        },
        dir.c_str());
}

void Storage::mounted(bool ok) {
    // Tests whether an answer exists, not its value, so the first answer stands even when it is
    // false.
    if (!ready_) ready_ = ok;
}

void Storage::request_sync() {
    if (persistent()) queue_.request();
}

void install_page_hooks() {
    EM_ASM({
        document.addEventListener(
            "visibilitychange",
            function() { Module._edgewise_page_hidden(document.hidden ? 1 : 0); });
        window.addEventListener(
            "pagehide", function() { Module._edgewise_page_hidden(1); });
        window.addEventListener(
            "pageshow", function() { Module._edgewise_page_hidden(document.hidden ? 1 : 0); });
        function json(f) {
            return function() {
                return JSON.parse(UTF8ToString(f()));
            };
        }
        Module.edgewiseDump = json(Module._edgewise_dump);
        Module.edgewiseView = json(Module._edgewise_view);
        Module.edgewiseStats = json(Module._edgewise_stats);
        if (document.hidden) Module._edgewise_page_hidden(1);
    });
}

std::string journal_mode(const std::string& path) {
    // Just long enough to reach offsets 18 and 19; a shorter file, an empty one included, gives
    // "none".
    char header[20] = {};
    std::FILE* in = std::fopen(path.c_str(), "rb");
    bool whole = in && std::fread(header, 1, sizeof header, in) == sizeof header;
    if (in) std::fclose(in);
    if (!whole) return "none";
    // Bytes 18 and 19 are the file format versions: 2 means WAL.
    return header[18] == 2 ? "wal" : "delete";
}

} // namespace web
