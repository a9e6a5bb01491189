#include "feedback.hpp"

#include <utility>

namespace platform {

void EventQueue::emit(PresentationEvent e) {
    if (events_.size() >= capacity_) {
        // Old effects are stale by now; the newest ones are the ones to show.
        events_.erase(events_.begin());
        ++dropped_;
    }
    events_.push_back(std::move(e));
}

std::vector<PresentationEvent> EventQueue::take() {
    std::vector<PresentationEvent> out;
    out.swap(events_);
    return out;
}

} // namespace platform
