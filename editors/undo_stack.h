// The editor's undo stack, as far as the editor view needs it so far: a view that holds one is
// editable. The records and their replay come with the undo history.
#pragma once

namespace rubric {

class undo_stack {
public:
    undo_stack() = default;
    undo_stack(const undo_stack&) = delete;
    undo_stack& operator=(const undo_stack&) = delete;
};

} // namespace rubric
