#pragma once

namespace play {

class Controll;

// The edge (1 up, 2 down, 3 right, 4 left) that holds the right answer of the
// current task, read the way the judging reads it; 0 when no edge does. It
// never throws and changes nothing: it only feeds presentation.
int answer_edge(const Controll& c);

} // namespace play
