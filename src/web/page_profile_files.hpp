#pragma once

#include "download.hpp"

#include <emscripten.h>
#include <filesystem>
#include <platform/files.hpp>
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
        const std::filesystem::path& path = files_.last_export();
        std::string name = path.filename().string();
        std::string error;
        // Far above any profile; a page's memory is what bounds it.
        constexpr std::size_t max_export_bytes = std::size_t{256} << 20;
        auto bytes = platform::read_file(path, max_export_bytes, error);
        // The copy goes to the player; the page's own storage keeps no second one.
        std::error_code ec;
        std::filesystem::remove(path, ec);
        if (!bytes) return {false, "Could not hand over the copy: " + error};
        download(name, *bytes, "application/vnd.sqlite3");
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
