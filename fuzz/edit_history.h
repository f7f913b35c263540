// What the editor fuzz targets check of an edited view: the document's invariants after every
// step, and at the end that undoing everything gives the start's export back and redoing
// everything the end's, the invariants holding after each undo and redo. A target whose steps
// may change what the history does not hold (the names of resources) compares the exports in
// a form that leaves that out.
#pragma once

#include "editors/editor_view.h"
#include "editors/undo_stack.h"
#include "tests/support/rich_export.h"

#include <string>

namespace fuzz_edits {

inline void check(editor_view& view) {
    if (!view.check_document().is_empty()) __builtin_trap();
}

typedef std::string (*export_form)(const std::string& exported);

inline std::string as_exported(const std::string& exported) {
    return exported;
}

inline void undo_and_redo_everything(editor_view& view, rubric::undo_stack& stack,
                                     const std::string& start, export_form form = as_exported) {
    auto exported = [&view, form] { return form(test_support::export_plain(view.document())); };
    while (stack.can_redo())
        if (!stack.redo()) __builtin_trap();
    std::string end = exported();
    while (stack.can_undo()) {
        if (!stack.undo()) __builtin_trap();
        check(view);
    }
    if (exported() != form(start)) __builtin_trap();
    while (stack.can_redo()) {
        if (!stack.redo()) __builtin_trap();
        check(view);
    }
    if (exported() != end) __builtin_trap();
}

} // namespace fuzz_edits
