#pragma once

#include <emscripten.h>
#include <string>
#include <string_view>

namespace web {

// Hands `bytes` to the player as a download named `name`: what the browser
// does with it (a save dialog, the downloads folder) is the browser's.
inline void download(const std::string& name, std::string_view bytes, const char* type) {
    EM_ASM(
        {
            var url = URL.createObjectURL(new Blob([HEAPU8.slice($1, $1 + $2)], {
                type:
                    UTF8ToString($3)
            }));
            var a = document.createElement('a');
            a.href = url;
            a.download = UTF8ToString($0);
            document.body.appendChild(a);
            a.click();
            a.remove();
            setTimeout(
                function() { URL.revokeObjectURL(url); }, 60000);
        },
        name.c_str(), bytes.data(), bytes.size(), type);
}

} // namespace web
