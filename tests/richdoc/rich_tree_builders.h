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

// An object of a fixed size that measures and lays out as it is: the stand-in for a laid-out
// child, an object on a line or a float.
class sized_node : public rubric::node {
public:
    sized_node(int w, int h) : w_(w), h_(h) {}
    void measure_object(gool::surface*, rubric::document*) override {
        width = w_;
        height = h_;
        min_width_ = max_width_ = w_;
    }
    void layout(gool::surface* s, rubric::document* d, int) override { measure_object(s, d); }
    bool is_object() const override { return true; }

private:
    int w_, h_;
};

} // namespace rich_test
