#include "store.hpp"

#include <bit>

namespace platform {

std::int32_t ProfileStore::get_int(std::string_view key, std::int32_t def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : def;
}

float ProfileStore::get_float(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string ProfileStore::get_string(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

bool ProfileStore::replace_all(Values values) {
    if (!persist_all(values)) return false;
    values_ = std::move(values);
    return true;
}

const std::string& ProfileStore::save_notice() const {
    static const std::string none;
    return none;
}

namespace {
// Floats by their bits: -0 is not 0 to the file, and a NaN is itself.
bool same(const StoredValue& a, const StoredValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}
} // namespace

void ProfileStore::put(std::string_view key, StoredValue v) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::move(v)).first;
    } else {
        // While every write lands, the file already holds what memory holds,
        // so the same value again would only cost a transaction. While one
        // is failing, it goes through: it is a retry.
        if (same(it->second, v) && save_notice().empty()) return;
        it->second = std::move(v);
    }
    persist(it->first, it->second);
}

} // namespace platform
