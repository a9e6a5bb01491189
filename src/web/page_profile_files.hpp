#pragma once

#include <emscripten.h>
#include <filesystem>
#include <shell/file_profile_files.hpp>
#include <string>

namespace web {

// The profile as a whole in a browser: an export is handed to the player as
// a download, an import comes from a file the player picks; both pass
// through the folder the profile lives in, where the checks of the desktop
// apply unchanged. Reset is the desktop's.
class ProfileFiles final : public platform::ProfileFiles {
public:
    explicit ProfileFiles(shell::FileProfileFiles& files) : files_(files) {}

    bool available() const override { return files_.available(); }

    Result export_copy() override {
        Result r = files_.export_copy();
        if (!r.ok) return r;
        std::string path = files_.last_export().string();
        std::string name = files_.last_export().filename().string();
        // The copy goes to the player; the page's own storage keeps no second one.
        EM_ASM(
            {
                var path = UTF8ToString($0);
                var data = FS.readFile(path);
                FS.unlink(path);
                var url = URL.createObjectURL(new Blob([data], {
                    type:
                        'application/vnd.sqlite3'
                }));
                var a = document.createElement('a');
                a.href = url;
                a.download = UTF8ToString($1);
                document.body.appendChild(a);
                a.click();
                a.remove();
                setTimeout(
                    function() { URL.revokeObjectURL(url); }, 60000);
            },
            path.c_str(), name.c_str());
        return {true, "Downloaded " + name};
    }

    // Opens the browser's file picker; the file, once chosen, lands beside the
    // profile and `finish_import` takes it from there.
    Result import_copy() override {
        std::string drop = files_.import_drop().string();
        EM_ASM(
            {
                var drop = UTF8ToString($0);
                var input = document.createElement('input');
                input.type = 'file';
                input.accept = '.db,application/vnd.sqlite3,application/x-sqlite3';
                input.onchange = function() {
                    var f = input.files && input.files[0];
                    if (!f) return;
                    f.arrayBuffer().then(function(b) {
                        FS.writeFile(drop, new Uint8Array(b));
                        Module._edgewise_import_ready();
                    });
                };
                input.click();
            },
            drop.c_str());
        return {true, "Choose a profile file to import"};
    }

    // Begins the import of the file the player picked; poll() ends it.
    Result finish_import() {
        Result r = files_.import_copy();
        if (!r.ok) drop_picked();
        return r;
    }

    std::optional<Result> poll() override {
        auto r = files_.poll();
        if (r) drop_picked();
        return r;
    }

    Result reset() override { return files_.reset(); }

private:
    void drop_picked() {
        std::error_code ec;
        std::filesystem::remove(files_.import_drop(), ec);
    }

    shell::FileProfileFiles& files_;
};

} // namespace web
