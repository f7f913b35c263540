// Pasting HTML fragments through the editor view: inline and block insertion, the selection
// removed first in the same step, whole tables for ranges inside cells, rows given to a table
// at a row's edge, the fragment's title in a blank document, the "HTML Format" header's safe
// reading, and imports that fail changing nothing; after every step the invariants hold, and
// undoing everything gives back the loaded document's bytes.
#include "editors/editing_actions.h"

#include "core/tool_utf.h"
#include "dom/html_attributes.h"
#include "dom/html_tags.h"
#include "editors/editor_view.h"
#include "richdoc/rich_dump.h"
#include "richdoc/rich_html_format.h"
#include "tests/editors/edited_view.h"
#include "tests/support/engine_environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

class FragmentPaste : public edit_test::EditedView {
protected:
    bool paste_html(const std::string& html) {
        bool done = rubric::insert_html_undoable(stack(), "", tool::string(html.c_str()));
        check();
        return done;
    }
    int tables() { return count_kind(doc()->root(), rubric::kind_table); }
    int count_kind(rubric::node* n, int kind) {
        if (!n) return 0; // a slot a span covers
        int count = n->kind() == kind ? 1 : 0;
        for (int i = 0; i < n->child_count(); ++i)
            count += count_kind(n->child(i), kind);
        return count;
    }
};

TEST_F(FragmentPaste, InlineAndBlockFragmentsAtACaretAreOneStepEach) {
    struct row {
        const char* html;
        std::u16string text;
    } rows[] = {
        {"<b>bold</b>", u"abboldcd"},
        {"one<p>two</p>three", u"abone|two|three|cd"},
        {"<p>whole</p>", u"abwholecd"},
    };
    for (const row& r : rows) {
        load("<html><body><p>abcd</p></body></html>");
        caret(0, 2);
        ASSERT_TRUE(paste_html(r.html)) << r.html;
        EXPECT_EQ(all_text(), r.text) << r.html;
        EXPECT_EQ(stack().count(), 1);
        undo_all_and_back();
    }
}

TEST_F(FragmentPaste, BlocksPastedAtACaretOutsideTextGoOutWholeOnUndo) {
    load("<html><body><p>a</p><hr><table><tr><td>x</td></tr></table><img src=\"p.png\">"
         "<p>b</p></body></html>");
    std::vector<rubric::node_path> places;
    rubric::visitor v(doc());
    (void)v.to_start();
    for (rubric::bookmark b = v.next_caret_position(); b.is_valid(); b = v.next_caret_position())
        if (!b.get_node()->holds_text()) {
            places.emplace_back();
            b.to_path(places.back());
        }
    ASSERT_FALSE(places.empty());
    for (const rubric::node_path& place : places) {
        host->selection().set_caret(rubric::bookmark::from_path(place, doc()), false);
        rubric::bookmark b = host->selection().caret();
        std::string where =
            std::to_string(b.get_node()->kind()) + " at " + std::to_string(b.position);
        ASSERT_TRUE(paste_html("<p>t</p><p>u</p>")) << where;
        EXPECT_NE(all_text().find(u"t|u"), std::u16string::npos)
            << where << " " << tool::to_utf8(all_text().data(), int(all_text().size())).c_str();
        ASSERT_TRUE(stack().undo()) << where;
        check();
        EXPECT_EQ(exported(), start_bytes);
    }
    undo_all_and_back();
}

TEST_F(FragmentPaste, UndoPutsTheSplitParagraphBackWhateverTheFragmentHeld) {
    load("<html><body><p>first <b>bold</b> and <a href=\"http://example.org/\">link</a></p>"
         "</body></html>");
    for (const char* html :
         {"<table><tr><td~x</tdd><td>y</tDFGyoSho-Ltle>", "a<p>b</p>c", "<ul><li>x</li></ul>y"}) {
        for (int position : {0, 14, 19}) {
            caret(0, position);
            ASSERT_TRUE(paste_html(html)) << html;
            ASSERT_TRUE(stack().undo());
            check();
            EXPECT_EQ(exported(), start_bytes) << html << " at " << position;
        }
    }
    undo_all_and_back();
}

TEST_F(FragmentPaste, OverASelectionOneUndoRestoresTextAndSelection) {
    load("<html><body><p>hello world</p><p>second</p></body></html>");
    select(0, 6, 1, 3);
    ASSERT_TRUE(paste_html("<i>there</i>"));
    EXPECT_EQ(all_text(), u"hello thereond");
    EXPECT_EQ(stack().count(), 1);
    ASSERT_TRUE(stack().undo());
    check();
    EXPECT_EQ(all_text(), u"hello world|second");
    EXPECT_EQ(host->selection().mode, 1);
    EXPECT_EQ(host->selection_start(), at(0, 6));
    EXPECT_EQ(host->selection_end(), at(1, 3));
    undo_all_and_back();
}

TEST_F(FragmentPaste, AFragmentThatFailsToImportChangesAndRecordsNothing) {
    load("<html><body><p>hello world</p></body></html>");
    select(0, 0, 0, 5);
    for (const char* html : {"", "<!-- nothing -->"}) {
        EXPECT_FALSE(paste_html(html)) << html;
        EXPECT_EQ(stack().count(), 0) << html;
        EXPECT_EQ(exported(), start_bytes) << html;
        EXPECT_EQ(host->selection().mode, 1);
    }
}

TEST_F(FragmentPaste, ARangeInsideATableCellPastesTheWholeTable) {
    load("<html><body><p>before</p></body></html>");
    caret(0, 6);
    std::string html = "<table><tr><td><!--StartFragment-->a<!--EndFragment--></td><td>b</td>"
                       "</tr></table>";
    ASSERT_TRUE(rubric::insert_fragment_undoable(
        stack(), "", reinterpret_cast<const uint8_t*>(html.data()), int(html.size()), 0, 0, false));
    check();
    EXPECT_EQ(tables(), 1);
    undo_all_and_back();
}

TEST_F(FragmentPaste, ATableInTheEnvelopePastesAsATableAtACaretInText) {
    load("<html><body><p>abcd</p></body></html>");
    caret(0, 2);
    tool::string text =
        rubric::make_html_format_from_text("<table><tr><td>x</td><td>y</td></tr></table>");
    ASSERT_TRUE(rubric::clipboard_paste_html_format(host.get(), text, false));
    check();
    EXPECT_EQ(tables(), 1);
    EXPECT_EQ(count_kind(doc()->root(), rubric::kind_body), 1);
    undo_all_and_back();
}

// Whether every row of the tree stands in a table.
bool rows_in_tables(rubric::node* n) {
    if (!n) return true;
    if (n->kind() == rubric::kind_row &&
        (!n->parent() || n->parent()->kind() != rubric::kind_table))
        return false;
    for (int i = 0; i < n->child_count(); ++i)
        if (!rows_in_tables(n->child(i))) return false;
    return true;
}

TEST_F(FragmentPaste, ARangeThatEndsInsideATablePastesTheWholeTable) {
    load("<html><body><p>start</p><table><tr><td>cell</td></tr></table></body></html>");
    std::string html = "<p>x<!--StartFragment-->y</p><ul><li>z</li></ul><table><tr><td>a"
                       "<!--EndFragment-->b</td><td>c</td></tr></table>";
    for (int paragraph : {0, 1}) {
        caret(paragraph, 2);
        ASSERT_TRUE(rubric::insert_fragment_undoable(stack(), "",
                                                     reinterpret_cast<const uint8_t*>(html.data()),
                                                     int(html.size()), 0, 0, false));
        check();
        EXPECT_TRUE(rows_in_tables(doc()->root())) << paragraph;
        EXPECT_NE(all_text().find(u"ab|c"), std::u16string::npos) << paragraph;
        ASSERT_TRUE(stack().undo());
        EXPECT_EQ(exported(), start_bytes);
    }
    undo_all_and_back();
}

TEST_F(FragmentPaste, RowsPastedAtARowsEdgeJoinItsTableAndUndoRestoresIt) {
    load("<html><body><table><tr><td>a</td><td>b</td></tr><tr><td colspan=2>c</td></tr>"
         "</table></body></html>");
    rubric::node* table = first_of_kind(doc()->root(), rubric::kind_table);
    ASSERT_TRUE(table);
    rubric::node* row = table->child(0);
    std::string before = rubric::dump(doc()->root()).c_str();
    for (bool at_end : {false, true}) {
        host->selection().set_caret(rubric::bookmark(row, at_end ? row->last_position() + 1 : -1),
                                    false);
        ASSERT_TRUE(host->selection().caret().at_row_boundary());
        ASSERT_TRUE(paste_html("<table><tr><td>x</td><td>y</td></tr></table>"));
        EXPECT_EQ(tables(), 1);
        EXPECT_EQ(first_of_kind(doc()->root(), rubric::kind_table)->child_count(), 3);
        ASSERT_TRUE(stack().undo());
        check();
        // The table comes back as it was, its uids included.
        EXPECT_EQ(std::string(rubric::dump(doc()->root()).c_str()), before);
        ASSERT_TRUE(stack().redo());
        check();
        ASSERT_TRUE(stack().undo());
        row = first_of_kind(doc()->root(), rubric::kind_table)->child(0);
    }
    undo_all_and_back();
}

TEST_F(FragmentPaste, ABlankDocumentTakesTheFirstPastesTitle) {
    host.reset(new editor_test_host(400, 300));
    host->load_blank();
    host->set_viewport_size(400, 300);
    ASSERT_TRUE(host->on_focus(true, false));
    host->selection().set_caret(rubric::bookmark(doc()->root()->child(0), 0), false);
    std::string first = "<html><head><title>First</title></head><body>one</body></html>";
    ASSERT_TRUE(rubric::insert_fragment_undoable(stack(), "",
                                                 reinterpret_cast<const uint8_t*>(first.data()),
                                                 int(first.size()), 0, 0, false));
    EXPECT_EQ(std::u16string(doc()->title().c_str()), u"First");
    std::string second = "<html><head><title>Second</title></head><body>two</body></html>";
    ASSERT_TRUE(rubric::insert_fragment_undoable(stack(), "",
                                                 reinterpret_cast<const uint8_t*>(second.data()),
                                                 int(second.size()), 0, 0, false));
    EXPECT_EQ(std::u16string(doc()->title().c_str()), u"First");
    check();
}

// An "HTML Format" text of the fragment with the header's SourceUrl.
tool::string html_format_with_source(const char* fragment, const char* source) {
    tool::string text = rubric::make_html_format_from_text(fragment);
    std::string s(text.c_str(), size_t(text.length()));
    s.insert(s.find("StartHTML"), std::string("SourceUrl:") + source + "\r\n");
    // The header grew: every offset moves on by the line's length.
    int grown = int(std::strlen("SourceUrl:") + std::strlen(source) + 2);
    for (const char* name : {"StartHTML:", "EndHTML:", "StartFragment:", "EndFragment:"}) {
        size_t at = s.find(name) + std::strlen(name);
        int value = std::atoi(s.c_str() + at) + grown;
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08d", value);
        s.replace(at, 8, digits);
    }
    return tool::string(s.c_str(), int(s.size()));
}

TEST_F(FragmentPaste, OnlyAWebSourceUrlResolvesTheFragmentsRelativeUrls) {
    struct row {
        const char* source;
        const char* expected_prefix;
    } rows[] = {
        {"http://example.org/dir/page.html", "http://example.org/dir/"},
        {"https://example.org/page.html", "https://example.org/"},
        {"file:///home/user/page.html", "file:///base/"},
        {"ftp://example.org/page.html", "file:///base/"},
    };
    for (const row& r : rows) {
        load("<html><body><p>ab</p></body></html>");
        doc()->set_base_url("file:///base/doc.html");
        caret(0, 1);
        tool::string text = html_format_with_source("<img src=\"pic.png\">", r.source);
        ASSERT_TRUE(rubric::clipboard_paste_html_format(host.get(), text, false)) << r.source;
        check();
        rubric::node* picture = first_of_kind(doc()->root(), rubric::kind_picture);
        ASSERT_TRUE(picture) << r.source;
        std::string url = static_cast<rubric::picture*>(picture)->image.url().c_str();
        EXPECT_EQ(url, std::string(r.expected_prefix) + "pic.png") << r.source;
        undo_all_and_back();
    }
}

TEST_F(FragmentPaste, AHeaderWhoseOffsetsAreOutOfOrderPastesNothing) {
    load("<html><body><p>ab</p></body></html>");
    caret(0, 1);
    tool::string good = rubric::make_html_format_from_text("<b>x</b>");
    std::string s(good.c_str(), size_t(good.length()));
    struct row {
        const char* name;
        const char* value;
    } rows[] = {
        {"EndHTML:", "99999999"},       // past the text's end
        {"StartFragment:", "00000001"}, // before StartHTML
        {"EndFragment:", "00000098"},   // before StartFragment
    };
    for (const row& r : rows) {
        std::string bad = s;
        bad.replace(bad.find(r.name) + std::strlen(r.name), 8, r.value);
        EXPECT_FALSE(rubric::clipboard_paste_html_format(
            host.get(), tool::string(bad.c_str(), int(bad.size())), false))
            << r.name;
        EXPECT_EQ(stack().count(), 0);
        EXPECT_EQ(exported(), start_bytes);
    }
    ASSERT_TRUE(rubric::clipboard_paste_html_format(host.get(), good, false));
    EXPECT_EQ(all_text(), u"axb");
    undo_all_and_back();
}

} // namespace
