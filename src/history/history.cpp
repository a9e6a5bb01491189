/*
 * Gives outcomes their text and recovers the History behind a services' general journal pointer.
 */
#include "history.hpp"

namespace history {

const char* outcome_text(Outcome o) {
    switch (o) {
    case Outcome::Right:
        return "right";
    case Outcome::Wrong:
        return "wrong";
    case Outcome::Late:
        return "late";
    }
    return "late";
}

History& of(const platform::Services& s) {
    static NullHistory none;
    // Kinds compare by address, not value; the tag must match before the static_cast.
    if (s.journal && s.journal->kind() == &History::journal_kind)
        return static_cast<History&>(*s.journal);
    return none;
}

} // namespace history
