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
                      Module._edgewise_sync_done(err ? 0 : 1);
                  });
          });
      }) {}

void Storage::mount(const std::string& dir) {
    EM_ASM(
        {
            var dir = UTF8ToString($0);
            var settled = false;
            function done(ok, why) {
                if (settled) return;
                settled = true;
                if (!ok)
                    console.warn("edgewise: no IndexedDB, the profile stays in memory: " + why);
                Module._edgewise_storage_done(ok ? 1 : 0);
            }
            // IDBFS aborts the whole program when the browser has no IndexedDB.
            if (typeof indexedDB == "undefined" || !indexedDB) {
                done(false, "this browser offers none");
                return;
            }
            function load() {
                try {
                    FS.mkdir(dir);
                    FS.mount(IDBFS, {}, dir);
                    FS.syncfs(
                        true, function(err) { done(!err, err); });
                    // Some private windows never answer at all.
                    setTimeout(
                        function() { done(false, "no answer"); }, 8000);
                } catch (e) {
                    done(false, e);
                }
            }
            // One tab per profile: two would each save their own copy over
            // the other's. The lock is held until the tab goes away.
            if (!navigator.locks) {
                load();
                return;
            }
            var held = new Promise(function(){});
            navigator.locks.request(
                "edgewise-profile", {ifAvailable : true}, function(lock) {
                    if (lock) {
                        load();
                        return held;
                    }
                    if (Module.edgewiseOtherTab) Module.edgewiseOtherTab(true);
                    navigator.locks.request(
                        "edgewise-profile", function() {
                            if (Module.edgewiseOtherTab) Module.edgewiseOtherTab(false);
                            load();
                            return held;
                        });
                    return null;
                });
        },
        dir.c_str());
}

void Storage::mounted(bool ok) {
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
    char header[20] = {};
    std::FILE* in = std::fopen(path.c_str(), "rb");
    bool whole = in && std::fread(header, 1, sizeof header, in) == sizeof header;
    if (in) std::fclose(in);
    if (!whole) return "none";
    // Bytes 18 and 19 are the file format versions: 2 means WAL.
    return header[18] == 2 ? "wal" : "delete";
}

} // namespace web
