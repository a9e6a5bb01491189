#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

using StoredValue = std::variant<std::int32_t, float, std::string>;

// The persistent key-value profile. Each key holds one kind; a read passes a
// default, which it gets when the key is absent or holds another kind. A
// write takes effect at once for every later read, and reaches the file at
// once unless it holds the value the key already has (nothing to save).
class ProfileStore {
public:
    virtual ~ProfileStore() = default;

    std::int32_t get_int(std::string_view key, std::int32_t def = 0) const;
    float get_float(std::string_view key, float def = 0) const;
    std::string get_string(std::string_view key, std::string_view def = {}) const;
    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }

    void set_int(std::string_view key, std::int32_t v) { put(key, v); }
    void set_float(std::string_view key, float v) { put(key, v); }
    void set_string(std::string_view key, std::string_view v) { put(key, std::string(v)); }
    // Several ints in one step: each in memory at once, as with set_int, and
    // those that changed reach the file together, all of them or none.
    using Ints = std::span<const std::pair<std::string_view, std::int32_t>>;
    void set_ints(Ints values);
    void set_ints(std::initializer_list<std::pair<std::string_view, std::int32_t>> values) {
        set_ints(Ints(values.begin(), values.size()));
    }

    using Values = std::map<std::string, StoredValue, std::less<>>;
    const Values& values() const { return values_; }
    // All values at once in place of every one there is, in one step for the
    // file: it holds the old profile or the new one, never a mix. False, and
    // nothing changed, when the file could not take it.
    bool replace_all(Values values);

    // Empty while every write reaches the store's file. Otherwise one line
    // for the player saying that progress is not being saved and why; it is
    // cleared as soon as the file takes writes again. Cheap: front ends may
    // ask every frame.
    virtual const std::string& save_notice() const;

protected:
    // Called after the value is in memory; a failure here must not lose it.
    virtual void persist(const std::string& key, const StoredValue& v) = 0;
    virtual bool persist_all(const Values&) { return true; }
    // The entries set_ints changed, for the file in one step; by default
    // each goes alone.
    using Written = std::vector<const Values::value_type*>;
    virtual void persist_together(const Written& written) {
        for (const auto* kv : written)
            persist(kv->first, kv->second);
    }
    void load_value(std::string key, StoredValue v) { values_[std::move(key)] = std::move(v); }

private:
    void put(std::string_view key, StoredValue v);
    // The entry now holding v, or nullptr when the file holds it already.
    const Values::value_type* keep(std::string_view key, StoredValue v);
    std::map<std::string, StoredValue, std::less<>> values_;
    Written together_; // reused by set_ints
};

// For tests and for runs where no file can be kept.
class MemoryStore final : public ProfileStore {
protected:
    void persist(const std::string&, const StoredValue&) override {}
};

} // namespace platform
