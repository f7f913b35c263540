// A laid-out rich document in the editor test host for the caret and mouse tests: HTML loaded
// into the host, set in the test face (every character a 10-pixel box on a 20-pixel line), the
// paragraphs listed in document order and positions found by their points.
#pragma once

#include "tests/support/editor_test_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace editor_fixture {

// Character advance and line height of the test face at 20 pixels.
constexpr int char_width = 10, line_height = 20;

// A table of three rows of three one-letter cells, a to i.
constexpr const char* three_by_three_table =
    "<table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td><td>f</td></tr>"
    "<tr><td>g</td><td>h</td><td>i</td></tr></table>";

class laid_out_editor : public ::testing::Test {
protected:
    // The body's HTML in a view of the size; the view has the focus.
    void open(const std::string& body, int width = 400, int height = 200) {
        open_with_sheet(body,
                        u"body { margin: 0; padding: 0; font-family: \"Vantle Test Box\"; "
                        u"font-size: 20px } p { margin: 0; padding: 0; "
                        u"font-family: \"Vantle Test Box\"; font-size: 20px } "
                        u"td { padding: 0; font-family: \"Vantle Test Box\"; font-size: 20px }",
                        width, height);
    }
    // The same with the view's style sheet.
    void open_with_sheet(const std::string& body, const std::u16string& sheet, int width,
                         int height) {
        host.reset(new editor_test_host(width, height));
        host->set_style_sheet_text(tool::slice<char16_t>(sheet.data(), int(sheet.size())), "");
        std::string html = "<html><body>" + body + "</body></html>";
        ASSERT_TRUE(
            host->load("", reinterpret_cast<const uint8_t*>(html.data()), int(html.size()), true));
        host->set_viewport_size(width, height);
        ASSERT_TRUE(host->on_focus(true, false));
        recollect();
    }
    // Lists the nodes holding text again after edits changed the tree.
    void recollect() {
        paragraphs.clear();
        collect(host->document()->root());
    }
    // The i-th node holding text in document order.
    rubric::node* para(int i) { return paragraphs.at(size_t(i)); }
    rubric::bookmark at(int i, int position) { return rubric::bookmark(para(i), position); }
    void caret(int i, int position) { host->selection().set_caret(at(i, position), false); }
    void select(int i, int from, int j, int to) {
        caret(i, from);
        host->selection().set_caret(at(j, to), true);
    }
    // The host point in the middle of the character box of a position.
    gool::point point_of(int i, int position) {
        gool::rect box = para(i)->char_box_in_document(position);
        gool::rect view = host->to_view_rect(box);
        return gool::point(view.left + (view.right - view.left) / 2,
                           view.top + (view.bottom - view.top) / 2);
    }
    // The position of the first object character in the i-th paragraph; -1 without one.
    int object_position(int i) {
        rubric::node* p = para(i);
        for (int k = 0; k <= p->last_position(); ++k)
            if (p->object_char_at(k)) return k;
        return -1;
    }
    // The table round the i-th paragraph.
    rubric::table* table_of(int i) {
        return static_cast<rubric::table*>(para(i)->ancestor_of_kind(rubric::kind_table));
    }
    std::unique_ptr<editor_test_host> host;
    std::vector<rubric::node*> paragraphs;

private:
    void collect(rubric::node* n) {
        if (!n) return;
        if (n->holds_text()) paragraphs.push_back(n);
        for (int k = 0; k < n->child_count(); ++k)
            collect(n->child(k));
    }
};

} // namespace editor_fixture
