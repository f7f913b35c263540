// The plain-text editor behaviour of multi-line text boxes: the rich-text editor kept to plain
// text. The text loads as one preformatted block and the value is the plain text; the size
// follows "cols" and "rows"; drops take only text; the view is plain text.
#pragma once

#include "editors/richtext_editor.h"

class plaintext_editor : public richtext_editor {
public:
    explicit plaintext_editor(html::builtin_behavior kind = html::builtin_behavior::plaintext);

    void attach(html::view* v, html::block* element) override;
    bool max_intrinsic_width(html::view* v, html::block* element, int& value) override;
    bool min_intrinsic_width(html::view* v, html::block* element, int& value) override;
    bool min_intrinsic_height(html::view* v, html::block* element, int& value) override;
    bool max_intrinsic_height(html::view* v, html::block* element, int& value) override;
    // The element's top margin, border and padding and its font's ascent.
    bool baseline(html::view* v, html::block* element, int& value) override;
    // The text-box methods (selectionStart, selectionEnd, setSelection, insertText,
    // appendText) before the rich editor's, which answer selectionText and moveCaretTo.
    bool call_method_by_name(html::view* v, html::block* element, const char* method,
                             const tool::value* argv, int argc, tool::value& result) override;
    int text_mode() const override;
    bool set_editor_text(html::view* v, html::block* element, const tool::ustring& text) override;
    bool get_editor_text(html::view* v, html::block* element, tool::ustring& text) override;
    bool is_plain_text() override { return true; }

private:
    // Inserts the text at the selection as one undo step, the element focused first; false
    // without an undo stack.
    bool insert_text(html::view* v, html::block* element, const tool::value& text,
                     tool::value& result);
    // The content height from "rows"; false when "rows" is below 1 or the element neither is
    // a TEXTAREA nor has "rows".
    bool rows_height(html::view* v, html::block* element, int& value);
};
