// Finding the game's history among the services: the browser build has no
// RTTI, so a journal that is no history must be told apart by its kind.
#include <gtest/gtest.h>
#include <history/history.hpp>
#include <platform/null_platform.hpp>

namespace {

// A journal of some other recorder: the platform allows any.
struct OtherJournal final : platform::Journal {};

TEST(HistoryOf, IsTheServicesHistoryAndTheNullOneForAnyOtherJournal) {
    history::NullHistory own;
    OtherJournal other;
    struct Case {
        const char* what;
        platform::Journal* journal;
        bool is_it;
    };
    for (const Case& c : {Case{"no journal", nullptr, false}, Case{"a history", &own, true},
                          Case{"another journal", &other, false}}) {
        SCOPED_TRACE(c.what);
        platform::NullPlatform null;
        if (c.journal) null.use_journal(*c.journal);
        history::History& h = history::of(null.services());
        EXPECT_EQ(&h == &own, c.is_it);
        // Taken for a history, another journal would be called where it has no such calls.
        EXPECT_NE(static_cast<platform::Journal*>(&h), &other);
    }
}

} // namespace
