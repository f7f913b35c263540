// The editing tests' fixture: an editor test host over a document loaded from HTML and laid out
// with the test face, with helpers to place the caret and select by paragraph and position, to
// type, to read paragraphs' texts and the exported bytes, and to check the invariants.
#pragma once

#include "editors/editing_actions.h"
#include "richdoc/rich_check.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_visitor.h"
#include "tests/support/editor_test_host.h"
#include "tests/support/rich_export.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace edit_test {

class EditedView : public ::testing::Test {
protected:
    void load(const std::string& html, int width = 400, int height = 300) {
        host.reset(new editor_test_host(width, height));
        std::u16string sheet(u"body { margin: 0; padding: 4px; font-family: \"Vantle Test Box\"; "
                             u"font-size: 10px } p { margin: 0 }");
        host->set_style_sheet_text(tool::slice<char16_t>(sheet.data(), int(sheet.size())), "");
        ASSERT_TRUE(
            host->load("", reinterpret_cast<const uint8_t*>(html.data()), int(html.size()), true));
        host->set_viewport_size(width, height);
        ASSERT_TRUE(host->on_focus(true, false));
        start_bytes = exported();
    }
    rubric::undo_stack& stack() { return *host->undo_history(); }
    rubric::document* doc() { return host->document(); }

    // The paragraphs of the document in order.
    std::vector<rubric::paragraph*> paragraphs() {
        std::vector<rubric::paragraph*> out;
        rubric::visitor v(doc());
        for (rubric::bookmark b = v.to_start(); b.is_valid(); b = v.next())
            if (b.position == -1 && b.get_node()->kind() == rubric::kind_paragraph)
                out.push_back(static_cast<rubric::paragraph*>(b.get_node()));
        return out;
    }
    rubric::paragraph* para(int i) { return paragraphs().at(size_t(i)); }
    rubric::bookmark at(int paragraph, int position) {
        return rubric::bookmark(para(paragraph), position);
    }
    void caret(int paragraph, int position) {
        host->selection().set_caret(at(paragraph, position), false);
    }
    void select(int p1, int a, int p2, int b) {
        host->selection().set_caret(at(p1, a), false);
        host->selection().set_caret(at(p2, b), true);
    }
    std::u16string text(int paragraph) {
        rubric::paragraph* p = para(paragraph);
        return std::u16string(p->chars().head(), size_t(p->char_count()));
    }
    std::u16string all_text() {
        std::u16string out;
        for (rubric::paragraph* p : paragraphs()) {
            if (!out.empty()) out += u'|';
            out += std::u16string(p->chars().head(), size_t(p->char_count()));
        }
        return out;
    }
    // The first node of the kind in document order, objects of paragraphs included.
    rubric::node* first_of_kind(rubric::node* n, int kind) {
        if (!n) return nullptr; // a slot a span covers
        if (n->kind() == kind) return n;
        for (int i = 0; i < n->child_count(); ++i)
            if (rubric::node* found = first_of_kind(n->child(i), kind)) return found;
        for (int i = 0; n->holds_text() && i <= n->last_position(); ++i)
            if (tool::handle<rubric::node> object = n->object_at(i))
                if (rubric::node* found = first_of_kind(object, kind)) return found;
        return nullptr;
    }
    void type(const std::u16string& units) {
        for (char16_t c : units)
            EXPECT_TRUE(rubric::type_char(stack(), c)) << "typing " << int(c);
        check();
    }
    // The document's HTML without the selection's marks.
    std::string exported() { return test_support::export_plain(doc()); }
    void check() {
        tool::string broken = host->check_document();
        EXPECT_TRUE(broken.is_empty()) << broken.c_str();
    }
    // Redoes what was undone, then undoes everything, checking after each step, and compares
    // with the loaded bytes; then redoes everything and compares with the bytes of the end.
    void undo_all_and_back() {
        while (stack().can_redo()) {
            ASSERT_TRUE(stack().redo());
            check();
        }
        std::string end = exported();
        while (stack().can_undo()) {
            ASSERT_TRUE(stack().undo());
            check();
        }
        EXPECT_EQ(exported(), start_bytes);
        while (stack().can_redo()) {
            ASSERT_TRUE(stack().redo());
            check();
        }
        EXPECT_EQ(exported(), end);
    }

    std::unique_ptr<editor_test_host> host;
    std::string start_bytes;
};

} // namespace edit_test
