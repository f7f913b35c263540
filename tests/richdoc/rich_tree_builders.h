// Small builders of rich trees for the model's tests.
#pragma once

#include "richdoc/rich_document.h"
#include "richdoc/rich_nodes.h"

namespace rich_test {

// A paragraph holding the text, each character with an empty record.
inline rubric::paragraph* make_paragraph(const char16_t* text) {
    rubric::paragraph* p = new rubric::paragraph();
    for (int i = 0; text[i]; ++i)
        p->insert_char_at(i, text[i], rubric::char_record());
    return p;
}

// A document whose body holds one paragraph per text.
inline void fill_body(rubric::document& doc, std::initializer_list<const char16_t*> texts) {
    doc.ensure_body();
    doc.root()->clear_children();
    for (const char16_t* t : texts)
        doc.root()->append_child(make_paragraph(t));
}

} // namespace rich_test
