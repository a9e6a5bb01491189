// A run script is the runner's input (--script, also `<(...)`): any bytes.
// Each input is read as a script; what reads is run on the null platform,
// with every wait cut short and no dump written. A crash, a sanitizer report
// or an exception is a finding.
#include <algorithm>
#include <cstdint>
#include <platform/null_platform.hpp>
#include <shell/game.hpp>
#include <shell/script.hpp>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = shell::parse_script(text);
    auto* commands = std::get_if<std::vector<shell::Command>>(&parsed);
    if (!commands) return 0;
    const float dt = 1.0f / 60.0f;
    if (!shell::check_waits(*commands, dt).empty()) return 0;
    // A dump writes where the script says: never from a fuzzer.
    std::erase_if(*commands, [](const auto& c) { return c.op == shell::Command::Op::Dump; });
    for (auto& c : *commands) {
        c.frames = std::min(c.frames, 30L);
        c.seconds = std::min(c.seconds, 0.5f);
    }
    if (commands->size() > 40) commands->resize(40);
    platform::NullPlatform null;
    null.seed(1);
    shell::Game game(null.services());
    game.start();
    shell::Driver driver(game, null.clock, dt);
    driver.run(*commands);
    return 0;
}
