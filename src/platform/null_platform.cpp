/*
 * Fills in the recording analytics and bundles the platform's parts for the game, with any
 * replacement set beforehand taking the built-in part's place.
 */
#include "null_platform.hpp"

#include <stdexcept>

namespace platform {

void NullAnalytics::custom_event(std::string_view name) {
    // Thrown before the append, so a failed event is not recorded.
    if (fail) throw std::runtime_error("analytics sink is down");
    events.emplace_back(name);
}

NullPlatform::NullPlatform(DateTime start)
    : clock(start), web(log, [this](const std::string& url) {
          opened.push_back(url);
          return true;
      }) {}

Services NullPlatform::services() {
    RandomSource& dice = seeded_ ? static_cast<RandomSource&>(*seeded_) : random;
    return {store_ ? *store_ : store,
            clock,
            dice,
            analytics_ ? *analytics_ : analytics,
            web,
            log,
            settings,
            audio,
            haptics,
            presentation,
            profile_files,
            journal_};
}

} // namespace platform
