// The master style sheet: the built-in text parses clean and binds each kind of element to its
// style set and behaviour; the host's extension and replacement; the per-view sheet; and the
// default style of each element kind.
#include "css/parse/master_style_sheet.h"

#include "core/tool_debug.h"
#include "core/tool_module_resource.h"
#include "css/cascade/html_style_set.h"
#include "css/html_style.h"
#include "css/parse/html_selector.h"
#include "css/parse/html_style_sheet.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The text of the built-in sheet.
std::string built_in_text() {
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    // A failed load yields an empty string, so the caller has to check for one; the first test
    // does so before it parses the text.
    if (!tool::load_module_resource("MASTER-CSS", 23, begin, end)) return std::string();
    return std::string(reinterpret_cast<const char*>(begin), size_t(end - begin));
}

// The master sheet outlives a single test, so state set by one test would be seen by the next. The
// fixture gathers the debug output of the test body and puts the built-in sheet back afterwards,
// which lets the tests run in any order.
class MasterSheet : public ::testing::Test {
protected:
    // The fixture's own address travels with the callback and comes back as its parameter, which
    // is how a static function reaches this test's output string.
    void SetUp() override { tool::setup_debug_output(this, &MasterSheet::receive); }
    void TearDown() override {
        // Google Test makes a new fixture object for each test, so the callback must be dropped
        // before this one is destroyed, or later output would be written through a dangling
        // pointer.
        tool::setup_debug_output(nullptr, nullptr);
        // Every test leaves the built-in sheet as the master.
        std::string text = built_in_text();
        // The last argument chooses between replacing the sheet (false) and appending to it
        // (true). Replacing is needed here, since appending would keep whatever rules the test had
        // added.
        html::set_master_css(text.data(), text.data() + text.size(), false);
    }
    // Output arrives one character at a time. Character 12 is dropped, so the exact comparisons of
    // output need not account for it.
    static void CALLBACK receive(LPVOID parameter, INT character) {
        if (character != 12) static_cast<MasterSheet*>(parameter)->output += char(character);
    }

    // A document of the markup; elements are found by their id.
    void load(const char* markup) {
        // The document is kept in the fixture because the elements found in it are used through
        // raw pointers after load returns.
        doc = new html::document("file:///fixture.htm");
        // The builder holds a pointer to the stack, so the stack is declared first and is
        // destroyed last.
        html::element_stack stack(doc.ptr());
        html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup),
                                   int(std::strlen(markup)), true);
        builder.parse();
    }
    // Depth-first search that tests a block before its children, so with duplicate ids the first
    // in document order wins. A null root or an unknown id gives null.
    static html::block* find(html::block* b, const char* id) {
        if (!b) return nullptr;
        if (tool::string(b->attributes.value_or_empty(html::attr_id)) == tool::string(id)) return b;
        for (int i = 0; i < b->children.size(); ++i)
            if (html::block* found = find(b->children[i].ptr(), id)) return found;
        return nullptr;
    }
    // "style-set name / behaviour" of the element by the master's rules.
    std::string binding(const char* id) {
        html::block* e = find(doc.ptr(), id);
        // A missing element gives a text that equals no expected binding, so a typo in an id shows
        // up as a failed comparison and not as a null dereference.
        if (!e) return "<no element>";
        // A fresh style holds only what the master's rules put there. An element no rule binds
        // therefore reads " / ", as the anchor without href does.
        html::style s;
        html::master_style_sheet()->apply_matching_rules(s, e, nullptr, nullptr, false);
        return std::string(s.para.style_set_name.c_str()) + " / " + s.rect.behavior.c_str();
    }

    tool::handle<html::document> doc;
    // Grows over the whole test body; a test that checks several messages one by one has to clear
    // it in between.
    std::string output;
};

TEST_F(MasterSheet, TheBuiltInSheetParsesClean) {
    std::string text = built_in_text();
    ASSERT_FALSE(text.empty());
    // The sheet is parsed again here because the callback is installed only in SetUp; messages
    // from any earlier parse would not have been gathered.
    html::set_master_css(text.data(), text.data() + text.size(), false);
    EXPECT_EQ(output, "");
    html::style_set* master = html::master_style_sheet();
    ASSERT_NE(master, nullptr);
    // An exact count, so adding or removing a named set in the built-in text means changing this
    // number too.
    EXPECT_EQ(master->named_sets.size(), 27);
    tool::handle<html::document> d = html::master_document();
    EXPECT_TRUE(d->is_master);
    EXPECT_EQ(std::string(d->url().c_str()), "res:master.css");
    // Two conditions, handheld and ms-vista-aero, shared by the eight blocks.
    EXPECT_EQ(d->condition_count(), 2);
    // Counts rules, not blocks: a condition is recorded on each rule it governs. The total must
    // exceed the eight blocks, while the document still stores just two distinct conditions.
    int conditioned = 0;
    for (int i = 0; i < master->named_sets.size(); ++i)
        for (const auto& r : master->named_sets.value(i)->rules)
            conditioned += r->condition ? 1 : 0;
    EXPECT_GT(conditioned, 8);
    for (const auto& r : master->rules)
        EXPECT_EQ(std::string(r->origin_key.c_str()), " A");
}

TEST_F(MasterSheet, EachKindOfElementGetsItsSetAndBehaviour) {
    // The ids are the keys of the table below. Only "hidden" has no row there; it is checked by
    // its display value at the end.
    load("<html><body>"
         "<form id=form></form><a id=link href=x>x</a><a id=anchor>y</a>"
         "<input id=edit><input id=text type=text><input id=password type=password>"
         "<widget id=currency type=currency></widget><input id=number type=number>"
         "<input id=decimal type=decimal><button id=button>b</button>"
         "<input id=submit type=submit><button id=menu type=menu>m</button>"
         "<button id=selector type=selector>s</button><input id=radio type=radio>"
         "<widget id=check type=checkbox></widget><popup id=popup></popup>"
         "<progress id=progress></progress><select id=select size=4></select>"
         "<select id=tree type=tree></select><widget id=checktree type=tree checkmarks></widget>"
         "<input id=path type=file-path><input id=file type=file>"
         "<select id=multiple size=4 multiple></select>"
         "<select id=checks size=4 multiple=checks></select>"
         "<select id=dropdown></select><textarea id=textarea></textarea>"
         "<richtext id=richtext></richtext><input id=hslider type=hslider>"
         "<widget id=vslider type=vslider></widget><input id=scroll type=vscrollbar>"
         "<iframe id=iframe></iframe><iframe id=history history></iframe>"
         "<widget id=calendar type=calendar></widget><input id=date type=date>"
         "<input id=time type=time><input id=masked type=masked mask=##>"
         "<menu id=popupmenu class=popup></menu><input id=hidden type=hidden>"
         "<frameset id=cols cols=\"1,2\"></frameset><frameset id=rows rows=\"1,2\"></frameset>"
         "<frameset id=historyset history></frameset><frame id=pager type=pager>"
         "</body></html>");
    struct row {
        const char* id;
        const char* binding;
    };
    // Near pairs show what decides a binding: a select with size=4 is a list, without size a
    // dropdown; an input without a type binds like type=text; a frameset with neither cols nor
    // rows gets the cols set.
    const row rows[] = {
        {"form", " / form"},
        {"link", " / hyperlink"},
        {"anchor", " / "},
        {"edit", "std-edit / edit"},
        {"text", "std-edit / edit"},
        {"password", "std-edit / password"},
        {"currency", "std-edit / currency"},
        {"number", "std-number-edit / number"},
        {"decimal", "std-number-edit / decimal"},
        {"button", "std-button / button"},
        {"submit", "std-button / button"},
        {"menu", "std-button-menu / button popup-menu"},
        {"selector", "std-selector / popup-selector"},
        {"radio", "std-radio / radio"},
        {"check", "std-checkbox / check"},
        {"popup", "std-popup / "},
        {"progress", " / progress"},
        {"select", "std-select / select"},
        {"tree", "std-tree / tree"},
        {"checktree", "std-tree-checkmarks / tree-checkmarks"},
        {"path", "std-file-selector / path-select"},
        {"file", "std-file-selector / file"},
        {"multiple", "std-select-multiple / select"},
        {"checks", "std-select-multiple-checkmarks / select"},
        {"dropdown", "std-select-dropdown / dropdown-select"},
        {"textarea", "std-textarea / plaintext"},
        {"richtext", "std-richtext / richtext"},
        {"hslider", "std-hslider / slider"},
        {"vslider", "std-vslider / slider"},
        {"scroll", " / scroll-bar"},
        {"iframe", " / frame"},
        {"history", " / history frame"},
        {"calendar", "std-calendar / calendar"},
        {"date", "std-date / date"},
        {"time", "std-time-edit / time"},
        {"masked", "std-masked-edit / masked-edit"},
        {"popupmenu", "std-popup-menu / menu"},
        {"cols", "std-frameset-cols / frame-set"},
        {"rows", "std-frameset-rows / frame-set"},
        {"historyset", "std-frameset-cols / history frame-set"},
        {"pager", "std-pager / pager"},
    };
    for (const row& r : rows)
        EXPECT_EQ(binding(r.id), r.binding) << r.id;
    // The document element is the HTML element.
    html::style root;
    // The document itself is passed as the element to match, with a style of its own so that
    // nothing from the loop above leaks in.
    html::master_style_sheet()->apply_matching_rules(root, doc.ptr(), nullptr, nullptr, false);
    EXPECT_EQ(std::string(root.rect.behavior.c_str()), "accesskeys");
    html::style hidden;
    html::master_style_sheet()->apply_matching_rules(hidden, find(doc.ptr(), "hidden"), nullptr,
                                                     nullptr, false);
    EXPECT_EQ(hidden.rect.display, html::display_none);
}

TEST_F(MasterSheet, AppendedRulesOverrideAndAnEmptyMasterBindsNothing) {
    load("<html><body><a id=link href=x>x</a><input id=edit></body></html>");
    html::block* link = find(doc.ptr(), "link");
    ASSERT_NE(link, nullptr);
    // Taken before the append, so that the comparison below proves the colour changed and was not
    // green already.
    html::style before;
    html::master_style_sheet()->apply_matching_rules(before, link, nullptr, nullptr, false);
    const char* more = "a:link { color: green }";
    // The appended text holds one rule with one selector, so the count must grow by exactly one.
    int rules = html::master_style_sheet()->rules.size();
    html::set_master_css(more, more + std::strlen(more), true);
    EXPECT_EQ(html::master_style_sheet()->rules.size(), rules + 1);
    html::style after;
    html::master_style_sheet()->apply_matching_rules(after, link, nullptr, nullptr, false);
    EXPECT_NE(before.chars.color, after.chars.color);
    // The mask drops the top byte: 0xFF008000 becomes 0x008000, which is CSS green with its middle
    // byte at 128.
    EXPECT_EQ(after.chars.color, 0xFF008000u & 0xFFFFFFu);
    EXPECT_EQ(std::string(after.rect.behavior.c_str()), "hyperlink"); // the built-in rule stays

    const char* empty = "";
    // An empty range with append off clears the sheet, including the rule appended above.
    html::set_master_css(empty, empty, false);
    EXPECT_EQ(html::master_style_sheet()->rules.size(), 0);
    EXPECT_EQ(binding("link"), " / ");
    EXPECT_EQ(binding("edit"), " / ");
    // Errors of a host's text name the master's URL.
    const char* bad = "a { color: #zz }";
    html::set_master_css(bad, bad + std::strlen(bad), true);
    // The whole output is compared, so this also shows that the earlier steps of the test reported
    // nothing. The quoted declaration keeps the blank that stood before the closing brace.
    EXPECT_EQ(output, "CSS ERROR in res:master.css at line 0: bad attribute syntax, ignored:\n"
                      "\tcolor: #zz \n");
}

TEST_F(MasterSheet, AViewSheetReplacesTheDocumentsRules) {
    doc = new html::document("file:///v.htm");
    // One constant, one plain rule and one named set, so that the checks below can tell which of
    // the three a view sheet replaces.
    const char* first = "@const w: 1px; a {} @set s { b {} }";
    doc->parse_style_text(tool::string(), first, first + std::strlen(first), "file:///v.css");
    const char* text = "c { color: #zz }";
    html::set_view_css(doc.ptr(), text, text + std::strlen(text), nullptr);
    const html::style_set& set = *doc->style_set();
    // Asserted, not just expected, because the next line reads the first rule. That rule stays
    // although its only declaration was rejected.
    ASSERT_EQ(set.rules.size(), 1);
    EXPECT_EQ(std::string(tool::string(set.rules[0]->source_text).c_str()), "c");
    EXPECT_EQ(set.named_sets.size(), 0);
    tool::array<tool::value> values;
    EXPECT_TRUE(set.find_constant("w", values)); // constants stay
    EXPECT_EQ(output, "CSS ERROR in file:///v.htm at line 0: bad attribute syntax, ignored:\n"
                      "\tcolor: #zz \n");
    output.clear();
    html::set_view_css(doc.ptr(), text, text + std::strlen(text), "file:///base.css");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the message is left open.
    EXPECT_EQ(output.rfind("CSS ERROR in file:///base.css at line 0:", 0), 0u) << output;
}

TEST(DefaultTagStyles, RowsCarryTheirKindsDefaults) {
    using html::default_tag_style;
    // The returned pointer leads to a shared record, not a copy, so tests must only read through
    // it; a write would change the defaults seen by later callers.
    html::style* h1 = default_tag_style(html::tag_h1);
    ASSERT_NE(h1, nullptr);
    EXPECT_EQ(h1->rect.display, html::display_block);
    EXPECT_EQ(h1->rect.margin[html::side_top].primary.unit, html::unit_em);
    // Em lengths are stored in thousandths, so 670 means 0.67em, while the pixel margins of H4
    // below are stored as plain 10.
    EXPECT_EQ(h1->rect.margin[html::side_top].primary.value, 670);
    EXPECT_EQ(h1->rect.margin[html::side_bottom].primary.value, 670);
    EXPECT_EQ(h1->chars.font_size.primary.value, 2000);
    EXPECT_EQ(h1->chars.font_weight, 700);
    // H4 has margins of its own but no font size.
    html::style* h4 = default_tag_style(html::tag_h4);
    EXPECT_EQ(h4->rect.margin[html::side_top].primary.unit, html::unit_px);
    EXPECT_EQ(h4->rect.margin[html::side_top].primary.value, 10);
    // Undefined is a state of its own, distinct from a size of zero.
    EXPECT_TRUE(h4->chars.font_size.is_undefined());
    EXPECT_EQ(h4->chars.font_weight, 700);
    // TD has no width; its borders are solid and sunken.
    html::style* td = default_tag_style(html::tag_td);
    EXPECT_TRUE(td->rect.width.is_undefined());
    EXPECT_EQ(td->rect.border_style[html::side_left], html::border_solid);
    EXPECT_EQ(td->rect.border_color[html::side_left], html::system_color_ref(16));
    EXPECT_EQ(td->rect.border_color[html::side_bottom], html::system_color_ref(22));
    EXPECT_EQ(td->rect.vertical_align, 32);
    EXPECT_EQ(default_tag_style(html::tag_li)->rect.display, html::display_list_item);
    EXPECT_EQ(std::string(default_tag_style(html::tag_label)->rect.behavior.c_str()), "label");
    EXPECT_EQ(std::string(default_tag_style(html::tag_style)->rect.behavior.c_str()), "style-bag");
    html::style* legend = default_tag_style(html::tag_legend);
    EXPECT_EQ(legend->rect.width.primary.unit, html::unit_flex);
    EXPECT_EQ(legend->rect.width.primary.value, 100000);
    EXPECT_EQ(legend->rect.margin[html::side_right].primary.value, 1000);
    html::style* body = default_tag_style(html::tag_body);
    EXPECT_EQ(body->rect.width.primary.value, 100);
    EXPECT_EQ(body->rect.margin[html::side_left].primary.value, 8);
    // Inline elements by their row's display class.
    EXPECT_EQ(default_tag_style(html::tag_b)->rect.display, html::display_inline);
    // Ids outside the table: the last row's and the first row's records.
    int rows = html::element_definition_count();
    // Pointers are compared, so an id out of range must give the very same record as the nearest
    // valid row: 50 past the count gives the last row, and -3 gives row 0.
    EXPECT_EQ(default_tag_style(rows + 50), default_tag_style(rows - 1));
    EXPECT_EQ(default_tag_style(-3), default_tag_style(0));
    // Built once: the same records on every call.
    EXPECT_EQ(default_tag_style(html::tag_h1), h1);
}

} // namespace
