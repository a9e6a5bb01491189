#pragma once

#include <functional>

namespace web {

// Flushes of the profile folder to IndexedDB. A flush copies the whole
// folder and finishes later, so at most one runs at a time; requests while
// one runs fold into a single follow-up, which starts when it finishes and
// sees every write made until then.
class SyncQueue {
public:
    using Start = std::function<void()>;
    explicit SyncQueue(Start start) : start_(std::move(start)) {}

    void request() {
        if (running_) {
            pending_ = true;
            return;
        }
        begin();
    }
    // The running flush has finished, well or not.
    void finished(bool ok) {
        running_ = false;
        ++done_;
        if (!ok) ++failures_;
        if (pending_) {
            pending_ = false;
            begin();
        }
    }

    bool running() const { return running_; }
    bool pending() const { return pending_; }
    long started() const { return started_; }
    long done() const { return done_; }
    long failures() const { return failures_; }

private:
    void begin() {
        running_ = true;
        ++started_;
        start_();
    }

    Start start_;
    bool running_ = false;
    bool pending_ = false;
    long started_ = 0, done_ = 0, failures_ = 0;
};

} // namespace web
