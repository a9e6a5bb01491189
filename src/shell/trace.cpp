/*
 * Passes profile writes to the SQLite store and logs them in two steps, an announcement before and
 * an acknowledgement after. The store's own report of what it has saved decides the second step;
 * keys it has not saved wait in pending_ and are looked at again on each later settle.
 */
#include "trace.hpp"

#include <string>
#include <vector>

namespace shell {

namespace {

// Backslashes are doubled so that a backslash followed by n in a text cannot be mistaken for an
// escaped newline. Keys are written as they are.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Nine significant digits are enough to read back the same float: 0.1f is written as 0.100000001.
std::string as_text(const platform::StoredValue& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&v)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(*f));
        return buf;
    }
    return escaped(std::get<std::string>(v));
}

} // namespace

TracingStore::TracingStore(platform::SqliteStore& file, std::FILE* trace)
    : file_(file), trace_(trace) {
    for (const auto& [key, value] : file.values())
        load_value(key, value);
}

void TracingStore::acknowledge(const std::string& key, const platform::StoredValue& v) {
    std::string line = key + "=" + as_text(v) + "\n";
    std::fputs(line.c_str(), trace_);
    std::fflush(trace_);
}

void TracingStore::announce(const std::string& key, const platform::StoredValue& v) {
    std::string line = "?" + key + "=" + as_text(v) + "\n";
    std::fputs(line.c_str(), trace_);
    std::fflush(trace_);
}

// If A could not be saved and a later write of B brings both into the file, B is acknowledged
// first, then A by the loop. A waiting key is held once however often it was written, and gets the
// value this store has by then.
void TracingStore::settle(const std::string& key, const platform::StoredValue& v) {
    if (file_.saved(key)) {
        pending_.erase(key);
        acknowledge(key, v);
    } else {
        pending_.insert(key);
    }
    // Values the file missed before and took with this write.
    for (auto it = pending_.begin(); it != pending_.end();) {
        auto value = values().find(*it);
        if (!file_.saved(*it) || value == values().end()) {
            ++it;
            continue;
        }
        acknowledge(value->first, value->second);
        it = pending_.erase(it);
    }
}

void TracingStore::persist(const std::string& key, const platform::StoredValue& v) {
    announce(key, v);
    if (const auto* i = std::get_if<std::int32_t>(&v))
        file_.set_int(key, *i);
    else if (const auto* f = std::get_if<float>(&v))
        file_.set_float(key, *f);
    else
        file_.set_string(key, std::get<std::string>(v));
    settle(key, v);
}

void TracingStore::persist_together(const Written& written) {
    std::vector<std::pair<std::string_view, std::int32_t>> ints;
    for (const auto* kv : written) {
        const auto* i = std::get_if<std::int32_t>(&kv->second);
        // Leaves before anything is announced, so the base class can take the whole group without
        // a key being traced twice here.
        if (!i) return ProfileStore::persist_together(written);
        ints.emplace_back(kv->first, *i);
    }
    for (const auto* kv : written)
        announce(kv->first, kv->second);
    file_.set_ints(ints);
    for (const auto* kv : written)
        settle(kv->first, kv->second);
}

} // namespace shell
