// Attribute changes with the updates they request, content moves and swaps, script values,
// "-for" targets, accessible names, broadcasts, delayed calls and the view's event and popup
// operations.
#include "dom/html_element.h"

#include "core/tool_symbol_atoms.h"
#include "core/tool_value_text.h"
#include "css/cascade/html_style_set.h"
#include "dom_fixtures.h"
#include "tests/support/master_sheet_scope.h"
#include "update_fixtures.h"
#include "view/html_ctl.h"
#include "view/html_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dom_test::shown_document;
using html::block;

// Builds the text under which the recording view is expected to note a call on one element: the
// operation, a space and the element's uid. For "refresh_element" and uid 7 it gives
// "refresh_element 7". The element must not be null, since its uid is read at once.
tool::string line(const char* what, const block* e) {
    return tool::string::format("%s %d", what, int(e->uid));
}

// Goes through a tool::ustring because get_text fills an out parameter, then narrows it so that
// gtest can compare it with a plain literal and print it on failure.
std::string text_of(block* e) {
    tool::ustring t;
    e->get_text(t);
    return dom_test::narrow(t);
}

// Returns the new element so that a caller can chain an attribute change onto the same statement,
// as the "Heading" and "Details" paragraphs below do.
block* add_text(shown_document& d, uint32_t tag, block* parent, const char16_t* text) {
    block* e = d.add(tag, parent);
    e->append_text(html::wchars(text));
    return e;
}

// --- Attribute changes ---

TEST(AttributeChanges, EachAttributeRequestsTheUpdateItsPresentationNeeds) {
    // The built-in kinds of update, with no master rule testing the attributes.
    test_support::empty_master_sheet no_master;
    // Both flags false means that the attribute requests nothing. No row sets both, so each
    // attribute leads to one kind of update at most, and the total number of requests per row is 0
    // or 1.
    struct row {
        uint32_t attribute;
        bool queued;    // a deferred update: the element waits in the pending list
        bool refreshed; // an immediate update: the element is refreshed at once
    };
    const row rows[] = {
        {html::attr_class, true, false},  {html::attr_style, true, false},
        {html::attr_width, true, false},  {html::attr_valign, true, false},
        {html::attr_hidden, true, false}, {html::attr_id, false, true},
        {html::attr_color, false, true},  {html::attr_bgcolor, false, true},
        {html::attr_title, false, false}, {html::attr_cellspacing, true, false},
        {html::attr_href, false, false},
    };
    // Each row gets its own document, so a pending entry or a recorded call from one attribute
    // cannot be counted for the next.
    for (const row& r : rows) {
        shown_document d;
        block* body = d.add(html::tag_body);
        block* e = d.add(html::tag_div, body);
        // Building and resolving the tree may record calls of its own. They are dropped here so
        // that the counts below belong to set_attribute alone.
        d.resolve(d.doc.ptr());
        d.view.clear_calls();
        const char* name = html::attribute_names::name_of(r.attribute);

        e->set_attribute(r.attribute, tool::ustring(u"x"));
        // The size is tested first, so pending[0] is not read when the list is empty. The test
        // also fails if a second element was queued along with this one.
        bool queued = d.view.updates.pending.size() == 1 && d.view.updates.pending[0].ptr() == e;
        EXPECT_EQ(queued, r.queued) << name;
        EXPECT_EQ(d.view.count_of(line("refresh_element", e).c_str()) > 0, r.refreshed) << name;
        // The conditional binds more loosely than the "or", so this reads as (queued or refreshed)
        // ? 1 : 0. For title both flags are false and 0 requests are expected; for class it is 1.
        EXPECT_EQ(d.view.updates.update_requests, r.queued || r.refreshed ? 1 : 0) << name;

        // The same value again changes nothing and requests nothing.
        d.view.clear_calls();
        d.view.updates.pending.clear();
        // The first change may have left the counter at 1, so it goes back to zero and the check
        // below sees only what the repeated value requests.
        d.view.updates.update_requests = 0;
        EXPECT_FALSE(e->set_attribute(r.attribute, tool::ustring(u"x"))) << name;
        EXPECT_EQ(d.view.calls.size(), 0) << name;
        EXPECT_EQ(d.view.updates.update_requests, 0) << name;
    }
}

// A sheet with one rule that tests the title attribute; its declarations affect layout or not.
tool::handle<html::style_set> title_rules(bool affects_layout) {
    // The selector names p while the test that uses this sheet changes a div. What decides the
    // update is therefore that some rule tests the attribute, not that the rule matches the
    // changed element.
    tool::handle<html::style_set> set(new html::style_set());
    html::selector_list rules;
    EXPECT_TRUE(html::parse_selector_list(html::wchars(u"p[title]"), rules));
    tool::handle<html::style> declared(new html::style());
    // Display is the one declaration that makes the rule count as affecting layout. Without it the
    // declared style stays as constructed, and the test expects a refresh instead of a queued
    // update.
    if (affects_layout) declared->rect.display = html::display_block;
    set->add_rule("A", rules[0].ptr(), declared.ptr());
    return set;
}

TEST(AttributeChanges, AnAttributeThatARuleUsesIsRestyledAsTheRuleSays) {
    shown_document d;
    block* body = d.add(html::tag_body);
    block* e = d.add(html::tag_div, body);
    d.resolve(d.doc.ptr());
    // The sheet goes in after the document is resolved, so it plays no part in the first styles
    // and matters only for the attribute changes that follow.
    d.view.styles = title_rules(false);

    e->set_attribute(html::attr_title, tool::ustring(u"a"));
    // With a rule that leaves layout alone, exactly two refreshes are expected and nothing may
    // wait in the pending list.
    EXPECT_EQ(d.view.count_of(line("refresh_element", e).c_str()), 2);
    EXPECT_EQ(d.view.updates.pending.size(), 0);

    d.view.styles = title_rules(true);
    // The value has to differ from the "a" set before. Setting an equal value changes nothing and
    // would request nothing, whatever the sheet says.
    e->set_attribute(html::attr_title, tool::ustring(u"b"));
    // This is an assertion that stops the test, because the next line reads pending[0] and needs
    // an entry to be there.
    ASSERT_EQ(d.view.updates.pending.size(), 1);
    EXPECT_EQ(d.view.updates.pending[0].ptr(), e);
}

// An element that answers its attribute notifications and counts them.
class noticing_block : public dom_test::test_block {
public:
    // Counts the notification whatever the attribute or value, so a test can tell that one call of
    // set_attribute notified exactly once.
    bool on_attribute_set(uint32_t, const tool::ustring&) override {
        ++sets;
        return true;
    }
    bool on_attribute_removed(uint32_t) override {
        ++removals;
        return true;
    }
    int sets = 0;
    int removals = 0;
};

TEST(AttributeChanges, RemovalNotifiesAndRequestsLikeASetting) {
    test_support::empty_master_sheet no_master;
    shown_document d;
    block* body = d.add(html::tag_body);
    // Created by hand because d.add takes a tag and offers no way to ask for this class. The
    // handle also keeps the element reachable for its counters, apart from the tree.
    tool::handle<noticing_block> e(new noticing_block());
    body->append_child(e.ptr());
    d.resolve(d.doc.ptr());

    EXPECT_FALSE(e->remove_attribute(html::attr_class)); // absent: nothing happens
    EXPECT_EQ(e->removals, 0);
    EXPECT_TRUE(e->set_attribute(html::attr_class, tool::ustring(u"a")));
    // Only the pending list is emptied here, so the size of 1 after the removal belongs to the
    // removal. The request counter runs on: 1 for the setting and 1 for the removal make the 2
    // checked at the end of the test.
    d.view.updates.pending.clear();
    EXPECT_TRUE(e->remove_attribute(html::attr_class));
    EXPECT_EQ(e->sets, 1);
    EXPECT_EQ(e->removals, 1);
    EXPECT_FALSE(e->attributes.contains(html::attr_class));
    EXPECT_EQ(d.view.updates.pending.size(), 1);

    // Outside a document the attributes change and nothing is requested.
    tool::handle<noticing_block> loose(new noticing_block());
    // The result says whether the attribute changed, not whether an update was requested, so it is
    // true for an element outside any document while the view's counter stays at 2.
    EXPECT_TRUE(loose->set_attribute(html::attr_class, tool::ustring(u"a")));
    EXPECT_EQ(d.view.updates.update_requests, 2);
}

TEST(AttributeChanges, DeepComparisonLooksAtEveryPairInOrder) {
    // Builds a list by setting the pairs in the given order and then stamps the given hash on it.
    // The tests can thus pair equal contents with different hashes, which could not be relied on
    // if the hash were computed.
    auto list = [](std::vector<std::pair<uint32_t, const char16_t*>> pairs, uint32_t hash) {
        html::attribute_list l;
        for (auto& p : pairs)
            l.set(p.first, tool::ustring(p.second));
        l.set_cached_hash(hash);
        return l;
    };
    html::attribute_list ab = list({{2, u"a"}, {5, u"b"}}, 0);
    EXPECT_FALSE(ab.differs_deep(list({{2, u"a"}, {5, u"b"}}, 0)));
    // The same two pairs in the other order count as a difference, so the comparison goes position
    // by position and does not look pairs up by attribute id.
    EXPECT_TRUE(ab.differs_deep(list({{5, u"b"}, {2, u"a"}}, 0)));
    EXPECT_TRUE(ab.differs_deep(list({{2, u"a"}, {5, u"c"}}, 0)));
    EXPECT_TRUE(ab.differs_deep(list({{2, u"a"}}, 0)));
    // Unlike differs, the cached hashes do not decide.
    html::attribute_list hashed = list({{2, u"a"}, {5, u"b"}}, 7);
    // Same pairs as in the list before, but hash 9 against 7. The plain comparison reports a
    // difference because of the hashes, while the deep one compares the pairs and finds none.
    html::attribute_list other_hash = list({{2, u"a"}, {5, u"b"}}, 9);
    EXPECT_TRUE(hashed.differs(other_hash));
    EXPECT_FALSE(hashed.differs_deep(other_hash));
}

// --- Content moves ---

std::vector<block*> children_of(block* e) {
    // Besides collecting the children, this checks the links back from each of them: parent must
    // be e and index must be the position in the list. Every move test that calls it thereby
    // checks that a move left both fields right. The returned pointers own nothing.
    std::vector<block*> out;
    for (int i = 0; i < e->children.size(); ++i) {
        out.push_back(e->children[i].ptr());
        EXPECT_EQ(e->children[i]->parent, e);
        EXPECT_EQ(e->children[i]->index, i);
    }
    return out;
}

TEST(ContentMoves, TakeContentExchangesChildrenAndTellsThemTheyLeftTheView) {
    shown_document d;
    block* body = d.add(html::tag_body);
    block* a = d.add(html::tag_div, body);
    block* b = d.add(html::tag_div, body);
    block* x = d.add(html::tag_p, a);
    block* y = d.add(html::tag_p, b);
    block* z = d.add(html::tag_p, b);
    a->intrinsic[html::intrinsic_max_width] = 40;
    d.view.clear_calls();

    a->take_content(&d.view, b);
    EXPECT_EQ(children_of(a), (std::vector<block*>{y, z}));
    EXPECT_EQ(children_of(b), std::vector<block*>{x});
    // One call for each child that moved: x out of a, and y and z out of b. The name is given
    // without a uid, so the calls of all three elements are counted together.
    EXPECT_EQ(d.view.count_of("detach_scripts"), 3);
    EXPECT_EQ(a->intrinsic[html::intrinsic_max_width], html::UNDEFINED_SIZE);

    // An element and its own ancestor cannot exchange content.
    b->take_content(&d.view, body);
    EXPECT_EQ(children_of(b), std::vector<block*>{x});
}

TEST(ContentMoves, AdoptedChildrenGoFirstOrLastAndTakeTheirStates) {
    for (bool at_front : {true, false}) {
        shown_document d;
        block* body = d.add(html::tag_body);
        block* target = d.add(html::tag_div, body);
        block* source = d.add(html::tag_div, body);
        block* own = d.add(html::tag_p, target);
        block* s1 = d.add(html::tag_p, source);
        block* s2 = d.add(html::tag_p, source);
        // Written straight into the attribute list with an empty value. Presence alone is enough:
        // after the move s1 must carry the disabled state, while s2, without the attribute, must
        // not.
        s1->attributes.set(html::attr_disabled, tool::ustring());

        target->adopt_children(&d.view, source, at_front);
        // The moved children keep their own order at either end. At the front the result is s1,
        // s2, own and not s2, s1, own, as inserting them one by one at index 0 would give.
        EXPECT_EQ(children_of(target), at_front ? (std::vector<block*>{s1, s2, own})
                                                : (std::vector<block*>{own, s1, s2}));
        EXPECT_EQ(source->children.size(), 0);
        EXPECT_EQ(source->text.size(), 0);
        EXPECT_TRUE(s1->state.has(html::STATE_DISABLED));
        EXPECT_FALSE(s2->state.has(html::STATE_DISABLED));
    }
}

TEST(ContentMoves, InsertedChildrenReplaceTheChildAtTheIndexWhenAsked) {
    for (bool replace : {true, false}) {
        shown_document d;
        block* body = d.add(html::tag_body);
        block* target = d.add(html::tag_div, body);
        block* source = d.add(html::tag_div, body);
        block* a = d.add(html::tag_p, target);
        // Held by a handle because replacing takes b out of its parent, which may drop the last
        // other reference, and its parent field is still read afterwards.
        tool::handle<block> b(d.add(html::tag_p, target));
        block* c = d.add(html::tag_p, target);
        block* x = d.add(html::tag_p, source);
        block* y = d.add(html::tag_p, source);

        // Index 1 is the place of b in a, b, c. With replace b goes and x, y take its place;
        // without it x and y are put before b, which moves from index 1 to 3.
        target->insert_children_from(&d.view, source, 1, replace);
        EXPECT_EQ(children_of(target), replace ? (std::vector<block*>{a, x, y, c})
                                               : (std::vector<block*>{a, x, y, b.ptr(), c}));
        EXPECT_EQ(b->parent, replace ? nullptr : target);
        EXPECT_EQ(source->children.size(), 0);
    }
}

TEST(ContentMoves, RemovingAllChildrenQueuesTheElementInADocument) {
    shown_document d;
    block* body = d.add(html::tag_body);
    block* list = d.add(html::tag_ul, body);
    // The handle keeps the item alive after the list lets go of it, so that its cleared parent and
    // its index of -1 can be checked.
    tool::handle<block> item(d.add(html::tag_li, list));
    d.view.clear_calls();

    list->remove_all_children(&d.view);
    EXPECT_EQ(list->children.size(), 0);
    EXPECT_EQ(item->parent, nullptr);
    EXPECT_EQ(item->index, -1);
    // The deferred update is asked for on the emptied element itself, once, however many children
    // it had; the scripts are detached on the child that left.
    EXPECT_EQ(d.view.count_of(line("request_element_update relayout", list).c_str()), 1);
    EXPECT_EQ(d.view.count_of(line("detach_scripts", item.ptr()).c_str()), 1);

    tool::handle<block> loose(html::create_element(html::tag_div));
    loose->append_child(html::create_element(html::tag_p));
    d.view.clear_calls();
    loose->remove_all_children(&d.view); // not in a document: nothing queued
    EXPECT_EQ(d.view.count_of("request_element_update"), 0);
    EXPECT_EQ(loose->children.size(), 0);
}

// --- Swaps ---

TEST(Swaps, EqualSiblingsExchangePlacesWithoutLayout) {
    shown_document d;
    block* list = d.add(html::tag_ul, d.add(html::tag_body));
    block* first = d.add(html::tag_li, list);
    block* second = d.add(html::tag_li, list);
    // Both items hold the same style object and the same size of 100 by 20. This is the pair for
    // which exchanging the two origins and refreshing each item is enough.
    tool::handle<html::style> shared(dom_test::shown_style());
    first->style = shared;
    second->style = shared;
    first->content_size = second->content_size = gool::size(100, 20);
    first->content_origin = gool::point(0, 0);
    second->content_origin = gool::point(0, 20);
    d.resolve(d.doc.ptr());
    d.view.clear_calls();

    EXPECT_TRUE(first->swap_with(second, &d.view));
    EXPECT_EQ(children_of(list), (std::vector<block*>{second, first}));
    EXPECT_EQ(first->content_origin, gool::point(0, 20));
    EXPECT_EQ(second->content_origin, gool::point(0, 0));
    EXPECT_EQ(d.view.count_of("refresh_element"), 2);
    EXPECT_EQ(d.view.count_of("request_element_update"), 0);

    // A different size needs layout: both are updated (not deferred).
    first->content_size = gool::size(100, 30);
    d.view.clear_calls();
    EXPECT_TRUE(first->swap_with(second, &d.view));
    EXPECT_EQ(children_of(list), (std::vector<block*>{first, second}));
    // The deferred form has the word "relayout" between the operation and the uid, so this text
    // matches only the immediate form. The last check then confirms that no deferred request was
    // made.
    EXPECT_EQ(d.view.count_of(line("request_element_update", first).c_str()), 1);
    EXPECT_EQ(d.view.count_of(line("request_element_update", second).c_str()), 1);
    EXPECT_EQ(d.view.count_of("request_element_update relayout"), 0);
}

TEST(Swaps, RowsAlsoExchangeTheOriginsOfTheirCells) {
    shown_document d;
    block* table = d.add(html::tag_table, d.add(html::tag_body));
    block* upper = d.add(html::tag_tr, table);
    block* lower = d.add(html::tag_tr, table);
    std::vector<block*> up, low;
    for (int i = 0; i < 2; ++i)
        up.push_back(d.add(html::tag_td, upper));
    for (int i = 0; i < 3; ++i)
        low.push_back(d.add(html::tag_td, lower));
    // Cells in one column share their x (0, 10, 20) and differ only in y, 0 above and 20 below. A
    // change of y after the swap therefore shows that a cell took the origin of its partner.
    for (int i = 0; i < 2; ++i)
        up[i]->content_origin = gool::point(i * 10, 0);
    for (int i = 0; i < 3; ++i)
        low[i]->content_origin = gool::point(i * 10, 20);
    tool::handle<html::style> shared(dom_test::shown_style());
    upper->style = lower->style = shared;

    EXPECT_TRUE(upper->swap_with(lower, &d.view));
    // Cells are paired by column. up[1] goes from (10, 0) to (10, 20) and low[1] the other way,
    // while low[2] has no partner in the two-cell row and keeps (20, 20).
    EXPECT_EQ(up[1]->content_origin, gool::point(10, 20));
    EXPECT_EQ(low[1]->content_origin, gool::point(10, 0));
    EXPECT_EQ(low[2]->content_origin, gool::point(20, 20)); // past the shorter row
}

TEST(Swaps, ElementsOfTwoParentsQueueBothParents) {
    shown_document d;
    block* body = d.add(html::tag_body);
    block* left = d.add(html::tag_div, body);
    block* right = d.add(html::tag_div, body);
    block* a = d.add(html::tag_p, left);
    block* keep = d.add(html::tag_p, right);
    block* b = d.add(html::tag_p, right);
    d.view.clear_calls();

    EXPECT_TRUE(a->swap_with(b, &d.view));
    EXPECT_EQ(children_of(left), std::vector<block*>{b});
    // Each element takes the exact place of the other: a stood at index 0 of left and b at index 1
    // of right, so a must follow keep.
    EXPECT_EQ(children_of(right), (std::vector<block*>{keep, a}));
    EXPECT_EQ(d.view.count_of(line("request_element_update relayout", left).c_str()), 1);
    EXPECT_EQ(d.view.count_of(line("request_element_update relayout", right).c_str()), 1);

    // Without a view only the places change; an element and its ancestor never swap.
    d.view.clear_calls();
    // This undoes the first swap and still answers true, although no call is recorded. The refused
    // swaps after it must leave a in left, which the last check confirms.
    EXPECT_TRUE(a->swap_with(b, nullptr));
    EXPECT_EQ(d.view.calls.size(), 0);
    EXPECT_FALSE(left->swap_with(a, &d.view));
    EXPECT_FALSE(a->swap_with(a, &d.view));
    EXPECT_FALSE(a->swap_with(nullptr, &d.view));
    EXPECT_EQ(children_of(left), std::vector<block*>{a});
}

// --- Script values ---

TEST(ScriptValues, JsonScriptsAnswerTheirTextAsAValueAndOthersAskTheView) {
    struct row {
        const char16_t* type;
        const char16_t* text;
        const char16_t* expected; // null: the view answers (and the recording view says no)
    };
    // Only the first value in the text counts, so the words after the closing brace do no harm.
    // Text that does not parse, or is empty, falls through to the view like a script of another
    // type. The type is compared with case, so "application/JSON" is not taken as JSON.
    const row rows[] = {
        {u"application/json", u"{\"a\": [1, 2]} ignored after", u"{a:[1,2]}"},
        {u"text/json", u"  42", u"42"},
        {u"application/json", u"]", nullptr},
        {u"application/json", u"{a: }", nullptr},
        {u"application/json", u"", nullptr},
        {u"text/quarl", u"42", nullptr},
        {u"application/JSON", u"42", nullptr},
    };
    for (const row& r : rows) {
        shown_document d;
        block* script = d.add(html::tag_script, d.add(html::tag_body));
        script->attributes.set(html::attr_type, tool::ustring(r.type));
        script->append_text(html::wchars(r.text));
        d.view.clear_calls();
        tool::value got;
        bool answered = script->get_value(&d.view, got);
        std::string label = dom_test::narrow(tool::ustring(r.text));
        EXPECT_EQ(answered, r.expected != nullptr) << label;
        // A script that answers by itself must not ask the view at all, and one that cannot must
        // ask it exactly once.
        EXPECT_EQ(d.view.count_of("get_value"), r.expected ? 0 : 1) << label;
        if (!r.expected) continue;
        tool::ustring expected_text(r.expected);
        int n = expected_text.length();
        // The expected text is parsed and both values are printed in the same form before they are
        // compared. The spelling in the table, such as the unquoted key in {a:[1,2]}, therefore
        // need not match the printed form.
        tool::value expected = tool::value_from_text(expected_text.c_str(), n);
        EXPECT_EQ(dom_test::narrow(tool::value_to_text(got, tool::text_form::plain)),
                  dom_test::narrow(tool::value_to_text(expected, tool::text_form::plain)))
            << label;
    }
}

TEST(ScriptValues, SettingAnyScriptValueReplacesItsText) {
    shown_document d;
    block* script = d.add(html::tag_script, d.add(html::tag_body));
    script->attributes.set(html::attr_type, tool::ustring(u"text/quarl"));
    script->append_text(html::wchars(u"old();"));
    d.view.clear_calls();
    // The type here is not a JSON one, so reading this script would go to the view, yet writing
    // replaces the text directly: the integer 42 leaves "42" and nothing of "old();".
    EXPECT_TRUE(script->set_value(&d.view, tool::value::make_int(42)));
    EXPECT_EQ(text_of(script), "42");
    EXPECT_EQ(d.view.count_of("set_value"), 0);

    // Other elements hand values to the view.
    block* div = d.add(html::tag_div, d.doc.ptr());
    EXPECT_FALSE(div->set_value(&d.view, tool::value::make_int(1)));
    EXPECT_EQ(d.view.count_of("set_value"), 1);
}

TEST(Targets, LanguageComesFromTheNearestNonEmptyLangUpToTheView) {
    shown_document d;
    block* body = d.add(html::tag_body);
    block* outer = d.add(html::tag_div, body);
    block* inner = d.add(html::tag_div, outer);
    tool::ustring lang;
    inner->get_lang(lang);
    EXPECT_EQ(dom_test::narrow(lang), "en-us"); // the C locale's
    outer->attributes.set(html::attr_lang, tool::ustring(u"de"));
    inner->attributes.set(html::attr_lang, tool::ustring()); // empty counts as absent
    inner->get_lang(lang);
    EXPECT_EQ(dom_test::narrow(lang), "de");
    tool::handle<block> loose(html::create_element(html::tag_div));
    // The variable still holds "de" from the call before, so the empty result also shows that
    // get_lang overwrites its argument when no element and no view supplies a language.
    loose->get_lang(lang);
    EXPECT_EQ(dom_test::narrow(lang), "");
}

// --- Targets and the search by id ---

TEST(Targets, ForAndAtNameTheTargetOrLeaveTheElementItself) {
    // Null leaves the attribute out, while an empty string sets it to an empty value. The table
    // needs both, because an empty "for" next to an "at" gives a different answer from no
    // attributes at all.
    struct row {
        const char16_t* for_value; // null: no attribute
        const char16_t* at_value;
        const char* expected; // the id of the answer
    };
    // With "div" and ".box", "at" finds outer, the search for a div runs inside it, the
    // undisplayed "hidden" is passed over and x is the answer. With ".nomatch" the element itself
    // is the answer, although #x exists. With "at" alone the answer is the matched ancestor.
    const row rows[] = {
        {nullptr, nullptr, "me"},    {u"#x", nullptr, "x"},   {u"#nothing", nullptr, "me"},
        {u"#hidden", nullptr, "me"}, {u"", u".box", "outer"}, {u"", nullptr, "me"},
        {u"", u"span", "me"},        {u"#x", u".box", "x"},   {u"#x", u".nomatch", "me"},
        {u"#me", u".box", "me"},     {u"div", u".box", "x"},
    };
    for (const row& r : rows) {
        shown_document d;
        block* body = d.add(html::tag_body);
        block* outer = d.add(html::tag_div, body, u"outer");
        outer->attributes.set(html::attr_class, tool::ustring(u"box"));
        block* me = d.add(html::tag_span, outer, u"me");
        d.add(html::tag_div, outer, u"hidden");
        d.add(html::tag_div, outer, u"x");
        d.add(html::tag_div, body, u"x-outside");
        d.resolve(d.doc.ptr());
        tool::handle<html::style> none(new html::style());
        none->rect.display = html::display_none;
        // Relies on the order of the calls above: me is child 0 of outer, hidden is 1 and x is 2.
        // Adding a child before hidden would take the wrong element out of display.
        outer->children[1]->style = none;
        if (r.for_value) me->attributes.set(html::attr_for, tool::ustring(r.for_value));
        if (r.at_value) me->attributes.set(html::attr_at, tool::ustring(r.at_value));

        block* found = me->resolve_for_target();
        std::string label = r.for_value ? dom_test::narrow(tool::ustring(r.for_value)) : "none";
        ASSERT_NE(found, nullptr) << label;
        EXPECT_EQ(dom_test::narrow(found->get_id()), r.expected) << label;
    }
}

TEST(Targets, ForMayComeFromACustomProperty) {
    shown_document d;
    block* body = d.add(html::tag_body);
    block* me = d.add(html::tag_div, body, u"me");
    block* x = d.add(html::tag_div, body, u"x");
    d.resolve(d.doc.ptr());
    tool::handle<html::style> s(dom_test::shown_style());
    html::custom_property p;
    // The property is found by the id of its name with the leading dash, "-for". The attribute
    // checked against it further down is the plain "for", which wins when both are present.
    p.name_id = uint32_t(html::attribute_id_by_cstr("-for"));
    p.value = tool::value::make_string(u"#x");
    s->custom_properties.push(p);
    me->style = s;

    tool::ustring value;
    EXPECT_TRUE(me->attr_or_style_value("-for", value));
    EXPECT_EQ(me->resolve_for_target(), x);
    me->attributes.set(html::attr_for, tool::ustring(u"#me")); // the attribute comes first
    EXPECT_EQ(me->resolve_for_target(), me);
    EXPECT_FALSE(me->attr_or_style_value("-at", value));
}

TEST(Targets, TheNearestElementByIdIsSearchedOutwards) {
    shown_document d;
    block* body = d.add(html::tag_body);
    block* a = d.add(html::tag_div, body, u"a");
    block* a1 = d.add(html::tag_div, a, u"t");
    block* b = d.add(html::tag_div, body, u"b");
    block* b1 = d.add(html::tag_div, b, u"b1");
    block* b2 = d.add(html::tag_div, b1, u"t");

    EXPECT_EQ(b1->find_nearest_by_id(tool::ustring(u"b1"), nullptr), b1);
    // Two elements have the id "t". From b the one in its own subtree, b2, is found before the
    // search widens to body and could meet a1.
    EXPECT_EQ(b->find_nearest_by_id(tool::ustring(u"t"), nullptr), b2); // its own subtree
    // Passing b1 leaves out its whole subtree and b2 with it, so the search goes up to body and
    // down into a, where a1 is the other "t".
    EXPECT_EQ(b->find_nearest_by_id(tool::ustring(u"t"), b1), a1);      // b1 skipped
    EXPECT_EQ(a1->find_nearest_by_id(tool::ustring(u"b1"), nullptr), b1);
    EXPECT_EQ(b2->find_nearest_by_id(tool::ustring(u"none"), nullptr), nullptr);
    EXPECT_EQ(b2->find_nearest_by_id(tool::ustring(), nullptr), nullptr);

    a->attributes.set(html::attr_for, tool::ustring(u"field"));
    // The same outward search, but by the value of "for". The answer is a, which is a div, so the
    // attribute makes the label and not the tag.
    EXPECT_EQ(b2->find_label_for(tool::ustring(u"field"), nullptr), a);
}

// --- Accessible names ---

// A behaviour that only answers an accessibility role.
class role_behavior : public html::ctl {
public:
    explicit role_behavior(int r) : role(r) {}
    tool::string name() const override { return tool::string("role"); }
    // The role travels as the behaviour's class number, so a test can give an element any role by
    // passing the number to the constructor.
    int class_number() const override { return role; }
    int role;
};

// Assigns the field instead of adding to it, so this behaviour takes the place of any the element
// had. Call it after the element is created.
void give_role(block* e, int role) {
    e->behaviors = new role_behavior(role);
}

TEST(AccessibleNames, NamesFollowTheAriaValuesThenTheRole) {
    test_support::empty_master_sheet no_master; // the roles come from the test's styles alone
    // The values also serve as labels in failure messages, where they are printed as numbers
    // counted from 0: a failure marked 3 is role_none.
    enum which {
        by_label,
        by_labelledby,
        by_property,
        role_none,
        role_text,
        button,
        label_for_id,
        text_parent,
        no_label
    };
    struct row {
        which kind;
        bool named;
        const char* name;
    };
    const row rows[] = {
        {by_label, true, "Close"},     {by_labelledby, true, "Heading"},
        {by_property, true, "Styled"}, {role_none, false, ""},
        {role_text, true, "own"},      {button, true, "OK"},
        {label_for_id, true, "Field"}, {text_parent, true, "Parent"},
        {no_label, false, ""},
    };
    // Each document holds the heading, the label and the parent paragraph, whichever row runs. A
    // row thus has to pick the right source of its name among others that are present, and
    // no_label has to pick none of them.
    for (const row& r : rows) {
        shown_document d;
        block* body = d.add(html::tag_body);
        add_text(d, html::tag_p, body, u"Heading")
            ->attributes.set(html::attr_id, tool::ustring(u"h"));
        block* label = add_text(d, html::tag_label, body, u"Field");
        label->attributes.set(html::attr_for, tool::ustring(u"field"));
        block* parent = add_text(d, html::tag_p, body, u"Parent");
        block* e = nullptr;
        switch (r.kind) {
        case by_label:
            e = d.add(html::tag_div, body);
            e->attributes.set(uint32_t(html::attribute_id_by_cstr("aria-label")),
                              tool::ustring(u"Close"));
            break;
        case by_labelledby:
            e = d.add(html::tag_div, body);
            e->attributes.set(uint32_t(html::attribute_id_by_cstr("aria-labelledby")),
                              tool::ustring(u"h"));
            break;
        case by_property: {
            e = d.add(html::tag_div, body);
            tool::handle<html::style> s(dom_test::shown_style());
            html::custom_property p;
            p.name_id = uint32_t(html::attribute_id_by_cstr("-aria-label"));
            p.value = tool::value::make_string(u"Styled");
            s->custom_properties.push(p);
            e->style = s;
            break;
        }
        case role_none:
            // Same tag and same text as in role_text below, but no role. The pair shows that an
            // element's own text becomes its name through its role and not by itself.
            e = add_text(d, html::tag_p, body, u"own");
            break;
        case role_text:
            e = add_text(d, html::tag_p, body, u"own");
            give_role(e, 38);
            break;
        case button:
            e = d.add(html::tag_button, body); // a widget: its text lies in its content
            add_text(d, html::tag_text, e, u"OK");
            give_role(e, 43);
            break;
        case label_for_id:
            e = d.add(html::tag_div, body, u"field");
            give_role(e, 42);
            break;
        case text_parent:
            // The span has no text of its own, so its name comes from the parent, whose role 38
            // lets its text count. In no_label the element has the same role 42 but its parent has
            // no role, and no name is found.
            e = d.add(html::tag_span, parent);
            give_role(e, 42);
            give_role(parent, 38);
            break;
        case no_label:
            e = d.add(html::tag_div, body);
            give_role(e, 42);
            break;
        }
        tool::ustring name;
        EXPECT_EQ(e->accessible_name(&d.view, name), r.named) << int(r.kind);
        // The name is compared only when one is expected; for the other rows the result alone is
        // checked.
        if (r.named) {
            EXPECT_EQ(dom_test::narrow(name), r.name) << int(r.kind);
        }
    }
}

TEST(AccessibleNames, DescriptionsAndDisplay) {
    shown_document d;
    block* body = d.add(html::tag_body);
    add_text(d, html::tag_p, body, u"Details")
        ->attributes.set(html::attr_id, tool::ustring(u"details"));
    block* described = d.add(html::tag_div, body);
    described->attributes.set(uint32_t(html::attribute_id_by_cstr("aria-describedby")),
                              tool::ustring(u"details"));
    block* direct = d.add(html::tag_div, body);
    direct->attributes.set(uint32_t(html::attribute_id_by_cstr("aria-description")),
                           tool::ustring(u"Direct"));
    block* plain = d.add(html::tag_div, body);
    block* menu = d.add(html::tag_menu, body); // its tag has no shown style here
    block* popup = d.add(html::tag_popup, body);
    block* hidden = d.add(html::tag_div, body);
    d.resolve(d.doc.ptr());
    // Put on after the document is resolved, in place of the style that hidden has by then. The
    // menu and the popup get no such style and must count as displayed.
    tool::handle<html::style> none(new html::style());
    none->rect.display = html::display_none;
    hidden->style = none;

    tool::ustring text;
    EXPECT_TRUE(described->accessible_description(&d.view, text));
    EXPECT_EQ(dom_test::narrow(text), "Details");
    EXPECT_TRUE(direct->accessible_description(&d.view, text));
    EXPECT_EQ(dom_test::narrow(text), "Direct");
    EXPECT_FALSE(plain->accessible_description(&d.view, text));

    EXPECT_TRUE(plain->is_displayed_for_accessibility(&d.view));
    EXPECT_FALSE(hidden->is_displayed_for_accessibility(&d.view));
    EXPECT_TRUE(menu->is_displayed_for_accessibility(&d.view));
    EXPECT_TRUE(popup->is_displayed_for_accessibility(&d.view));
}

// --- Broadcasts and delayed calls ---

// An element that writes down the behaviour events it hears.
class listening_block : public dom_test::test_block {
public:
    // Checks the target on each event as well as recording it, so an event about the wrong element
    // fails even if its code and reason are right. It answers false, so no listener claims the
    // event and the broadcast test can expect all three to hear it.
    bool on_behavior_event(html::view*, html::event_behavior& e) override {
        heard.push_back({e.code(), int(e.reason)});
        EXPECT_EQ(e.target.ptr(), expected_target);
        return false;
    }
    std::vector<std::pair<uint32_t, int>> heard;
    // Must be set before an event arrives. Left null, the check in the handler fails for any event
    // that has a target.
    block* expected_target = nullptr;
};

TEST(Broadcasts, AUiEventReachesTheSubtreeAndKeepsTheElementsStyles) {
    shown_document d;
    block* body = d.add(html::tag_body);
    std::vector<tool::handle<listening_block>> tree;
    for (int i = 0; i < 3; ++i)
        tree.push_back(new listening_block());
    body->append_child(tree[0].ptr());
    tree[0]->append_child(tree[1].ptr());
    tree[1]->append_child(tree[2].ptr());
    // The elements form a chain, 0 above 1 above 2, and all of them expect tree[0]: the event
    // names the element that posted the call, not the one that hears it.
    for (auto& e : tree)
        e->expected_target = tree[0].ptr();
    d.resolve(d.doc.ptr());
    // Kept only to compare addresses later. An equal address shows that the element kept its style
    // object and was not merely given an equal one.
    html::style* before = tree[0]->style.ptr();
    d.view.applies_updates = true; // the request really drops styles
    d.view.clear_calls();

    EXPECT_TRUE(tree[0]->post_async_call(&d.view, 3));
    EXPECT_EQ(d.view.count_of(line("post_call", tree[0].ptr()).c_str()), 1);
    EXPECT_TRUE(tree[2]->heard.empty()); // nothing before the view runs the call
    EXPECT_EQ(d.view.run_posted_calls(), 1);

    for (auto& e : tree)
        EXPECT_EQ(e->heard, (std::vector<std::pair<uint32_t, int>>{{18u, 3}}));
    EXPECT_EQ(d.view.count_of(line("request_element_update relayout", tree[0].ptr()).c_str()), 1);
    EXPECT_EQ(tree[0]->style.ptr(), before);
    EXPECT_EQ(d.view.updates.pending.size(), 1);
}

// --- View operations ---

// The recording view with the base view's behaviour-event dispatch.
class dispatching_view : public html::recording_view {
public:
    // The qualified name calls the version in view directly, without going through the recording
    // class's own. What that version then calls on the view is still recorded, which is how the
    // test sees the road an event took.
    bool dispatch_behavior_event(block* source, block* target, uint32_t code, int reason) override {
        return view::dispatch_behavior_event(source, target, code, reason);
    }
};

TEST(ViewOperations, PopupEventsArePostedAndOthersSentThenTheTargetHearsThem) {
    dispatching_view v;
    tool::handle<listening_block> target(new listening_block());
    target->expected_target = target.ptr();
    struct row {
        uint32_t code;
        const char* road;
    };
    // Codes 8 and 9 must take the posted road, 5 and 160 the direct one. In either case the target
    // hears the event, with its code and the reason 2 unchanged.
    const row rows[] = {{8, "post_event"},
                        {9, "post_event"},
                        {5, "send_behavior_event"},
                        {160, "send_behavior_event"}};
    for (const row& r : rows) {
        v.clear_calls();
        // The listener is shared by all rows, so its record is emptied each time; otherwise the
        // second row would find two entries where it expects one.
        target->heard.clear();
        v.dispatch_behavior_event(target.ptr(), target.ptr(), r.code, 2);
        ASSERT_EQ(v.calls.size(), 1) << r.code;
        EXPECT_EQ(v.calls[0], line(r.road, target.ptr())) << r.code;
        EXPECT_EQ(target->heard, (std::vector<std::pair<uint32_t, int>>{{r.code, 2}}));
    }
}

TEST(ViewOperations, PopupIndexesAreSearchedFromTheLast) {
    html::recording_view v;
    tool::handle<block> a(html::create_element(html::tag_div)),
        b(html::create_element(html::tag_div));
    // a is pushed twice, at 0 and 2, so the answer 2 shows the search running from the end. The
    // first field of each record is null, yet searching for null gives -1, so that field is not
    // what is matched.
    v.popups.push(html::popup_record{nullptr, a});
    v.popups.push(html::popup_record{nullptr, b});
    v.popups.push(html::popup_record{nullptr, a});
    // The open elements are a list of their own with their own numbering: b is at 1 among the
    // popups but at 0 here, and a is not here at all, which gives -1.
    v.open_elements.push(b);
    EXPECT_EQ(v.popup_index(a.ptr()), 2);
    EXPECT_EQ(v.popup_index(b.ptr()), 1);
    EXPECT_EQ(v.open_popup_index(b.ptr()), 0);
    EXPECT_EQ(v.open_popup_index(a.ptr()), -1);
    EXPECT_EQ(v.popup_index(nullptr), -1);
}

} // namespace
