#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// What a player may do with the profile as a whole: keep a copy, bring a copy
// back, start afresh. A profile that gives way to another is kept aside,
// never deleted. Each call says in one line what happened; an import may
// only say that it has begun, and poll() brings its end.
class ProfileFiles {
public:
    struct Result {
        bool ok = false;
        std::string message;
    };
    virtual ~ProfileFiles() = default;
    virtual bool available() const = 0;
    // The whole path of the file the last step's message named, or empty.
    virtual std::string named_path() const { return {}; }
    // Puts text on the system's clipboard, where the platform has one.
    virtual bool can_copy() const { return false; }
    virtual bool copy(const std::string&) { return false; }
    virtual Result export_copy() = 0;
    virtual Result import_copy() = 0;
    virtual Result reset() = 0;
    // A step of a piece of work that goes on over frames (an import), called
    // once per frame: its result once it has ended, else nothing.
    virtual std::optional<Result> poll() { return std::nullopt; }
};

// For runs whose profile is not a file of the player's (memory profiles).
class NoProfileFiles final : public ProfileFiles {
public:
    bool available() const override { return false; }
    Result export_copy() override { return {false, "This profile is not kept in a file"}; }
    Result import_copy() override { return {false, "This profile is not kept in a file"}; }
    Result reset() override { return {false, "This profile is not kept in a file"}; }
};

} // namespace platform
