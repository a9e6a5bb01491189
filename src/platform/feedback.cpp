#include "feedback.hpp"

#include <algorithm>
#include <utility>

namespace platform {

void EventQueue::emit(PresentationEvent e) {
    if (on_emit) on_emit(e);
    if (events_.size() >= capacity_) {
        // Old effects are stale by now; the newest ones are the ones to show.
        // Half of them go at once, so a queue nobody takes costs no more per
        // event than one that is taken.
        auto gone = static_cast<std::ptrdiff_t>(std::max<std::size_t>(capacity_ / 2, 1));
        events_.erase(events_.begin(),
                      events_.begin() + std::min<std::ptrdiff_t>(
                                            gone, static_cast<std::ptrdiff_t>(events_.size())));
        dropped_ += static_cast<std::size_t>(gone);
    }
    events_.push_back(std::move(e));
}

std::vector<PresentationEvent> EventQueue::take() {
    std::vector<PresentationEvent> out;
    out.swap(events_);
    return out;
}

} // namespace platform
