// Saving to IndexedDB copies the whole profile folder; overlapping copies
// could finish out of order and leave an older folder behind.
#include <gtest/gtest.h>
#include <web/sync_queue.hpp>

namespace {

// Starting a flush only counts here; a test plays the end of the flush itself by calling finished.
struct Fixture {
    int starts = 0;
    web::SyncQueue queue{[this] { ++starts; }};
};

TEST(WebSyncQueue, OneFlushAtATimeAndOneFollowUpForAllWritesMeanwhile) {
    Fixture f;
    f.queue.request();
    EXPECT_EQ(f.starts, 1);
    // Five requests during a running flush must fold into one follow-up, so starts goes from 1 to
    // 2, not to 6.
    for (int i = 0; i < 5; ++i)
        f.queue.request();
    EXPECT_EQ(f.starts, 1) << "a second flush started while one runs";
    EXPECT_TRUE(f.queue.pending());

    f.queue.finished(true);
    EXPECT_EQ(f.starts, 2) << "writes made during the first flush were never flushed";
    EXPECT_FALSE(f.queue.pending());

    f.queue.finished(true);
    EXPECT_EQ(f.starts, 2) << "nothing new was written, yet another flush started";
    EXPECT_FALSE(f.queue.running());
}

TEST(WebSyncQueue, AFailedFlushStillRunsTheFollowUpAndCounts) {
    Fixture f;
    f.queue.request();
    f.queue.request();
    // The second request is still waiting, so a failure must start its flush just as a success
    // would.
    f.queue.finished(false);
    EXPECT_EQ(f.starts, 2);
    EXPECT_EQ(f.queue.failures(), 1);
    f.queue.finished(true);
    f.queue.request();
    EXPECT_EQ(f.starts, 3) << "a request after all flushes finished must start at once";
    // done counts the failed flush as well as the successful one; the third is still running.
    EXPECT_EQ(f.queue.done(), 2);
}

} // namespace
