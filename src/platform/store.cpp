#include "store.hpp"

#include <cstring>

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
        return std::memcmp(f, &std::get<float>(b), sizeof(float)) == 0;
    return a == b;
}
} // namespace

const ProfileStore::Values::value_type* ProfileStore::keep(std::string_view key, StoredValue v) {
    auto it = values_.find(key);
    if (it == values_.end()) return &*values_.emplace(std::string(key), std::move(v)).first;
    // While every write lands, the file already holds what memory holds, so
    // the same value again would only cost a transaction. While one is
    // failing, it goes through: it is a retry.
    if (same(it->second, v) && save_notice().empty()) return nullptr;
    it->second = std::move(v);
    return &*it;
}

void ProfileStore::put(std::string_view key, StoredValue v) {
    if (const auto* kv = keep(key, std::move(v))) persist(kv->first, kv->second);
}

void ProfileStore::set_ints(Ints values) {
    together_.clear();
    for (const auto& [key, v] : values)
        if (const auto* kv = keep(key, v)) together_.push_back(kv);
    if (together_.size() == 1)
        persist(together_[0]->first, together_[0]->second);
    else if (!together_.empty())
        persist_together(together_);
}

} // namespace platform
