// The script class `Event`: the view's one Event object reads and writes the fields of the
// event record the view is calling script handlers for, and the class carries the event
// constants (groups, codes, flags, virtual keys).
#pragma once

namespace qrl {

class VM;

// Defines `Event` with its handlers and its 178 constants and keeps its record in the view VM.
void register_event_class(VM& vm);

} // namespace qrl
