#include "feedback.hpp"

#include <iterator>
#include <utility>

namespace platform {

void EventQueue::emit(PresentationEvent e) {
    if (events_.size() >= capacity_) {
        // Old effects are stale by now; the newest ones are the ones to show.
        events_.pop_front();
        ++dropped_;
    }
    events_.push_back(std::move(e));
}

std::vector<PresentationEvent> EventQueue::take() {
    std::vector<PresentationEvent> out(std::make_move_iterator(events_.begin()),
                                       std::make_move_iterator(events_.end()));
    events_.clear();
    return out;
}

} // namespace platform
