// The state word with its pairs and derived bits, the typed element readers, attribute
// replacement with its notifications, and the visibility tests.
#include "dom/html_element.h"

#include "core/tool_utf.h"
#include "css/cascade/html_style_set.h"
#include "dom/html_document.h"
#include "dom_fixtures.h"
#include "view/html_ctl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dom_test::shown_style;
using dom_test::test_block;
using html::block;
using html::element_state;
using html::para;

// Setting one half of the collapsed/expanded pair clears the other, so after each call bits()
// equals exactly the flag set last. The comparisons use the whole word, which also proves that no
// further bit slips in.
TEST(StateWord, ExclusivePairsHoldAlsoInOneMask) {
    element_state s;
    s.set(html::STATE_COLLAPSED);
    s.set(html::STATE_EXPANDED);
    EXPECT_EQ(s.bits(), html::STATE_EXPANDED);
    s.set(html::STATE_COLLAPSED);
    EXPECT_EQ(s.bits(), html::STATE_COLLAPSED);
    // With both halves in one mask there is no last one to go by, so the pair has a fixed winner:
    // expanded stays and collapsed is dropped. Hover belongs to no pair and passes through.
    element_state both;
    both.set(html::STATE_EXPANDED | html::STATE_COLLAPSED | html::STATE_HOVER);
    EXPECT_EQ(both.bits(), html::STATE_EXPANDED | html::STATE_HOVER);

    element_state tab;
    tab.set(html::STATE_NO_TAB_STOP);
    tab.set(html::STATE_TAB_STOP);
    EXPECT_EQ(tab.bits(), html::STATE_TAB_STOP);
    // The tab-stop pair follows the same scheme: in a shared mask the tab stop wins over its
    // opposite. Set alone, as two lines further down, the opposite still replaces it.
    tab.set(html::STATE_TAB_STOP | html::STATE_NO_TAB_STOP);
    EXPECT_EQ(tab.bits(), html::STATE_TAB_STOP);
    tab.set(html::STATE_NO_TAB_STOP);
    EXPECT_EQ(tab.bits(), html::STATE_NO_TAB_STOP);

    // The has-child flag is worked out from the children by get_state, so set() drops it, while
    // the link flag in the same mask is kept.
    element_state high;
    high.set(html::STATE_HAS_CHILD | html::STATE_LINK); // the high word is never stored
    EXPECT_EQ(high.bits(), html::STATE_LINK);
}

TEST(StateWord, DirectionBitsExcludeEachOther) {
    element_state s;
    s.set_ltr();
    EXPECT_EQ(s.bits(), html::STATE_IS_LTR);
    s.set_rtl(true);
    EXPECT_EQ(s.bits(), html::STATE_IS_RTL);
    // Passing false does more than withhold the rtl bit: the ltr bit stored a line earlier goes as
    // well, and the word ends at 0, meaning no direction known.
    s.set_ltr();
    s.set_rtl(false);
    EXPECT_EQ(s.bits(), 0u);
}

// The whole text has to be a number. "2x" starts with a digit yet gives the undefined value
// instead of 2, and a minus sign is accepted, so -1 is a defined index.
TEST(Readers, TabIndexTexts) {
    struct row {
        const char16_t* text;
        int expected;
    };
    const row rows[] = {{u"3", 3},
                        {u"0", 0},
                        {u"-1", -1},
                        {u"x", int(html::UNDEFINED_TABINDEX)},
                        {u"2x", int(html::UNDEFINED_TABINDEX)}};
    for (const row& r : rows) {
        // Each row gets an element of its own, so no attribute or state from an earlier row can
        // influence the answer.
        tool::handle<block> e(new para(html::tag_span));
        e->attributes.set(html::attr_tabindex, tool::ustring(r.text));
        EXPECT_EQ(e->get_tabindex(), r.expected) << tool::string(r.text).c_str();
    }
}

// Without a usable attribute the index can still come from three other sources: the tab-stop state
// bit, a focusable behaviour or a focus handler in the style. Each of them gives 0. The behaviour
// and the style are tried on new elements, because the state bit set on the first one would
// already answer 0.
TEST(Readers, TabIndexWithoutTheAttribute) {
    tool::handle<block> e(new para(html::tag_span));
    EXPECT_EQ(e->get_tabindex(), html::UNDEFINED_TABINDEX);
    e->attributes.set(html::attr_tabindex, tool::ustring()); // empty counts as absent
    EXPECT_EQ(e->get_tabindex(), html::UNDEFINED_TABINDEX);
    e->state.set(html::STATE_TAB_STOP);
    EXPECT_EQ(e->get_tabindex(), 0);

    // A behaviour that declares the element focusable makes it index 0.
    struct focusable : html::ctl {
        tool::string name() const override { return tool::string("focusable"); }
        int class_number() const override { return 1; }
        bool is_focusable(block*) override { return true; }
    };
    tool::handle<block> f(new para(html::tag_span));
    f->behaviors = new focusable();
    EXPECT_EQ(f->get_tabindex(), 0);

    // So does a style with a focus handler.
    tool::handle<block> g(new para(html::tag_span));
    tool::handle<html::style> s(shown_style());
    // The handler is an empty style object. Its presence in the focus slot is enough to make the
    // element index 0; nothing in it is run here.
    s->actions.handlers[html::handler_focus_on] = new html::style(); // any compiled handler
    g->style = s;
    EXPECT_EQ(g->get_tabindex(), 0);
}

// Every defined tab index, negative ones included, makes a tab stop; an undefined one (absent
// or not a number) does not, and "disabled" overrides them all.
TEST(Readers, TabStops) {
    const struct {
        const char16_t* tabindex; // null: no attribute
        bool disabled;
        bool tab_stop;
    } cases[] = {
        {u"2", false, true},  {u"0", false, true},     {u"-1", false, true}, {u"-32", false, true},
        {u"x", false, false}, {nullptr, false, false}, {u"-1", true, false}, {u"0", true, false},
    };
    for (const auto& c : cases) {
        tool::handle<block> e(new para(html::tag_span));
        // A null text leaves the attribute off altogether, which is the "absent" case of the
        // table.
        if (c.tabindex) e->attributes.set(html::attr_tabindex, tool::ustring(c.tabindex));
        // The attribute is set with an empty value: being present is enough to disable the
        // element, unlike tabindex, where an empty value counts as absent.
        if (c.disabled) e->attributes.set(html::attr_disabled, tool::ustring());
        // The label is built with a check for null, since the row without an attribute has no text
        // to convert.
        std::string label = c.tabindex ? tool::to_utf8(tool::ustring(c.tabindex)).c_str() : "none";
        EXPECT_EQ(e->is_tab_stop(), c.tab_stop) << label << (c.disabled ? " disabled" : "");
        // For enabled elements the derived focusable bit must agree with is_tab_stop(). The rows
        // with "disabled" claim something about the tab stop only, so they skip this comparison.
        if (!c.disabled) {
            EXPECT_EQ(bool(e->get_state(false) & html::STATE_FOCUSABLE), c.tab_stop) << label;
        }
    }
}

// The reader answers 1 for rtl, 0 for ltr and 255 for no direction. Letter case is ignored but
// white space is not trimmed, so "RTL" gives 1 while "rtl " and " rtl" give 255.
TEST(Readers, DirAttribute) {
    struct row {
        const char16_t* text;
        int expected;
    };
    const row rows[] = {{u"rtl", 1},    {u"RTL", 1}, {u"Ltr", 0},   {u"rtl ", 255},
                        {u" rtl", 255}, {u"", 255},  {u"auto", 255}};
    for (const row& r : rows) {
        tool::handle<block> e(new para(0));
        e->attributes.set(html::attr_dir, tool::ustring(r.text));
        EXPECT_EQ(e->get_dir_attribute(), r.expected) << tool::string(r.text).c_str();
    }
    // A missing attribute answers the same 255 as an empty or unknown text, so callers can't tell
    // these cases apart by the result.
    tool::handle<block> none(new para(0));
    EXPECT_EQ(none->get_dir_attribute(), 255);
}

TEST(Readers, IdLinkAndLanguage) {
    tool::handle<test_block> outer(new test_block());
    tool::handle<block> inner(new para(html::tag_a));
    // The inner element has to be in the tree before its language is read, because the value can
    // come from an ancestor.
    outer->append_child(inner);
    EXPECT_TRUE(inner->get_id().is_empty());
    inner->attributes.set(html::attr_id, tool::ustring(u"top"));
    inner->attributes.set(html::attr_href, tool::ustring(u"#x"));
    EXPECT_TRUE(inner->get_id() == u"top");
    EXPECT_TRUE(inner->link_target() == u"#x");
    tool::ustring lang;
    inner->get_lang(lang);
    EXPECT_TRUE(lang.is_empty());
    // The language is looked up from the element outwards: "fr" on the outer element is inherited
    // until the inner one has its own "de", which then wins. The result string is reused between
    // calls, so each call must replace the former content.
    outer->attributes.set(html::attr_lang, tool::ustring(u"fr"));
    inner->get_lang(lang);
    EXPECT_TRUE(lang == u"fr");
    inner->attributes.set(html::attr_lang, tool::ustring(u"de"));
    inner->get_lang(lang);
    EXPECT_TRUE(lang == u"de");
}

// The argument of get_state chooses between the deep form, which takes disabled and read-only from
// ancestors, and the shallow form, which looks at the element alone. A disabled element is not
// focusable, so in the deep form the inherited bit also removes the focusable one.
TEST(DerivedState, DisabledInheritsOnlyInTheDeepFormAndClearsFocusable) {
    tool::handle<test_block> parent(new test_block());
    tool::handle<block> child(new para(html::tag_span));
    parent->append_child(child);
    // Tab index 0 makes the child focusable by itself, which gives the inherited disabled bit
    // something to take away.
    child->attributes.set(html::attr_tabindex, tool::ustring(u"0"));
    EXPECT_TRUE(child->get_state(true) & html::STATE_FOCUSABLE);
    parent->state.set(html::STATE_DISABLED);
    uint64_t deep = child->get_state(true);
    uint64_t shallow = child->get_state(false);
    EXPECT_TRUE(deep & html::STATE_DISABLED);
    EXPECT_FALSE(deep & html::STATE_FOCUSABLE);
    EXPECT_FALSE(shallow & html::STATE_DISABLED);
    EXPECT_TRUE(shallow & html::STATE_FOCUSABLE);
    EXPECT_FALSE(child->state.has(html::STATE_DISABLED)); // the stored word is unchanged
    // The read-only bit is set on the parent alone, so a true answer from is_readonly() shows that
    // it looks at ancestors, as the deep form does.
    parent->state.set(html::STATE_READONLY);
    EXPECT_TRUE(child->get_state(true) & html::STATE_READONLY);
    EXPECT_TRUE(child->is_readonly());
}

// The two child flags exclude each other: one child gives HAS_CHILD only, and three children give
// HAS_CHILDREN only. With no child neither is set and the element reports itself empty.
TEST(DerivedState, ChildCountEmptinessAnimationAndDocumentBits) {
    tool::handle<test_block> e(new test_block());
    uint64_t s = e->get_state(false);
    EXPECT_TRUE(s & html::STATE_EMPTY);
    EXPECT_FALSE(s & (html::STATE_HAS_CHILD | html::STATE_HAS_CHILDREN));
    EXPECT_FALSE(s & html::STATE_IS_DOCUMENT);
    // A new child without any text of its own is enough to end the emptiness of its parent.
    e->append_child(new para(0));
    s = e->get_state(false);
    EXPECT_TRUE(s & html::STATE_HAS_CHILD);
    EXPECT_FALSE(s & html::STATE_HAS_CHILDREN);
    EXPECT_FALSE(s & html::STATE_EMPTY);
    e->append_child(new para(0));
    e->append_child(new para(0));
    s = e->get_state(false);
    EXPECT_TRUE(s & html::STATE_HAS_CHILDREN);
    EXPECT_FALSE(s & html::STATE_HAS_CHILD);
    EXPECT_FALSE(s & html::STATE_ANIMATING);
    e->animator = new html::style(); // any running animator
    EXPECT_TRUE(e->get_state(false) & html::STATE_ANIMATING);

    // The document bit depends on the kind of object: it is there although nothing has been parsed
    // into this document.
    tool::handle<block> d(new html::document("file:///d.htm"));
    EXPECT_TRUE(d->get_state(false) & html::STATE_IS_DOCUMENT);
}

TEST(DerivedState, TheFirstBehaviourThatAnswersDecidesEmptiness) {
    struct says : html::ctl {
        explicit says(int a) : answer(a) {}
        tool::string name() const override { return tool::string("says"); }
        int class_number() const override { return 1; }
        bool is_empty(block*, bool& empty) override {
            // A negative answer means the behaviour declines: it returns false and leaves the out
            // parameter alone. Otherwise it returns true and reports 1 as empty and 0 as not
            // empty.
            if (answer < 0) return false;
            empty = answer == 1;
            return true;
        }
        int answer;
    };
    tool::handle<block> e(new para(0));
    // The text makes the element non-empty by its own content, so a later "empty" can only come
    // from a behaviour.
    e->append_char(u'x');
    EXPECT_FALSE(e->is_empty());
    // The chain is tried in order: the first behaviour declines, the second says empty and settles
    // it, and the third, which would say not empty, no longer counts. Were the last answer to win,
    // the result would be false.
    tool::handle<html::ctl> first(new says(-1));
    first->next = new says(1);
    first->next->next = new says(0);
    e->behaviors = first;
    EXPECT_TRUE(e->is_empty());
}

// Records the notifications that set_attributes sends.
class notified : public para {
public:
    notified() : para(html::tag_span) {}
    bool on_attribute_set(uint32_t id, const tool::ustring& value) override {
        log += "+" + std::to_string(id) + "=" + dom_test::narrow(value) + " ";
        return false;
    }
    bool on_attribute_removed(uint32_t id) override {
        log += "-" + std::to_string(id) + " ";
        return false;
    }
    // Entries are kept in the order of the calls, each ending in a space: "-2 " for a removed id
    // 2, "+26=x " for id 26 set to "x".
    std::string log;
};

// Replacement happens in two rounds, first all old attributes out, then all new ones in. In both
// rounds the attribute added later is reported first: class (2) before id (5), then alt (26)
// before title (52).
TEST(Attributes, SetAttributesNotifiesEveryRemovalThenEverySetFromTheLast) {
    tool::handle<notified> e(new notified());
    e->attributes.set(html::attr_id, tool::ustring(u"a"));
    e->attributes.set(html::attr_class, tool::ustring(u"b"));
    html::attribute_list fresh;
    fresh.set(html::attr_title, tool::ustring(u"t"));
    fresh.set(html::attr_alt, tool::ustring(u"x"));
    // The number only serves as a marker. Finding it again on the element shows that the list's
    // cached hash is taken over along with the attributes.
    fresh.set_cached_hash(42);
    e->set_attributes(fresh);
    EXPECT_EQ(e->log, "-2 -5 +26=x +52=t ");
    EXPECT_EQ(e->attributes.cached_hash(), 42u);
    EXPECT_FALSE(e->attributes.contains(html::attr_id));

    tool::handle<notified> copy(new notified());
    copy->copy_attributes(e);
    EXPECT_EQ(copy->log, ""); // copying sends nothing
    EXPECT_FALSE(copy->attributes.differs(e->attributes));
}

TEST(Visibility, DisplayedHiddenAndVisibleWalks) {
    tool::handle<test_block> parent(new test_block());
    tool::handle<block> child(new para(html::tag_span));
    parent->append_child(child);
    // Without a cascade a resolved record leaves display unset: not displayed.
    EXPECT_FALSE(child->is_displayed());
    EXPECT_TRUE(child->is_hidden());

    // Both elements need a shown style, since the visibility walk also looks at the ancestors.
    parent->style = shown_style();
    child->style = shown_style();
    EXPECT_TRUE(child->is_displayed());
    EXPECT_FALSE(child->is_hidden());
    EXPECT_TRUE(child->is_visible());
    EXPECT_TRUE(child->is_visible_resolving(nullptr));

    tool::handle<html::style> none(new html::style());
    none->rect.display = html::display_none;
    // The child's own style still shows it, so the false answers below come from the parent:
    // display none hides everything beneath it.
    parent->style = none;
    EXPECT_FALSE(child->is_visible());
    EXPECT_FALSE(child->is_visible_resolving(nullptr));
    parent->state.set(html::STATE_POPUP); // a popup shows whatever its style says
    EXPECT_TRUE(child->is_visible());

    tool::handle<html::style> transparent(shown_style());
    transparent->rect.opacity = 0;
    child->style = transparent;
    // Displayed and hidden are not opposites: with opacity 0 the element is neither displayed nor
    // hidden. Code that needs one of these must not use the negation of the other.
    EXPECT_FALSE(child->is_displayed());
    EXPECT_FALSE(child->is_hidden()); // opacity 0 is not taken out of rendering
    child->animator = new html::style();
    EXPECT_TRUE(child->is_displayed()); // an animator keeps it shown

    // This element has neither a style nor a parent. is_visible() does not resolve a style for it,
    // so a missing one counts as not visible.
    tool::handle<block> unresolved(new para(0));
    EXPECT_FALSE(unresolved->is_visible()); // the walk without resolving
}

// The scope within which the view asks the sheets about a state change is the highest
// ancestor in the element's run of one style-set name: a rule that needs an element above it
// does not count, one inside it does.
TEST(StatesAffectStyle, ScopeIsTheHighestAncestorOfTheSameStyleSet) {
    html::recording_view v;
    tool::handle<html::style_set> set(new html::style_set());
    // Both rules end at the leaf but need different ancestors: the hover rule needs .top, the
    // focus rule needs .mid. That difference lets the answers below reveal where the scope ends.
    html::selector_list rules;
    ASSERT_TRUE(
        html::parse_selector_list(html::wchars(u".top .leaf:hover, .mid .leaf:focus"), rules));
    // The comma-separated list yields one selector per part, and each becomes a rule of its own.
    // The style bodies stay empty, because the question is only whether a rule depends on the
    // state.
    for (const tool::handle<html::css_selector>& rule : rules)
        set->add_rule("A", rule.ptr(), new html::style());
    v.styles = set.ptr();
    tool::handle<test_block> top(new test_block()), middle(new test_block());
    tool::handle<block> leaf(new para(0));
    top->attributes.set(html::attr_class, tool::ustring(u"top"));
    middle->attributes.set(html::attr_class, tool::ustring(u"mid"));
    leaf->attributes.set(html::attr_class, tool::ustring(u"leaf"));
    top->append_child(middle);
    middle->append_child(leaf);
    auto named = [](const char* name) {
        html::style* s = shown_style();
        s->para.style_set_name = tool::string(name);
        return s;
    };
    // The run of "menu" goes from the leaf up to the middle element and stops below top, so middle
    // is the scope. Hover fails because .top lies outside, focus succeeds because .mid is the
    // scope element itself, and checked occurs in no rule.
    top->style = named("other");
    middle->style = named("menu");
    leaf->style = named("menu");
    EXPECT_FALSE(v.states_affect_style(leaf, false, html::STATE_HOVER)); // .top is outside
    EXPECT_TRUE(v.states_affect_style(leaf, false, html::STATE_FOCUS));
    EXPECT_FALSE(v.states_affect_style(leaf, false, html::STATE_CHECKED));

    // Middle still has the name "menu", so the run now ends at the leaf. The .mid that the focus
    // rule needs is outside, and the answer turns false.
    leaf->style = named("lonely"); // the leaf alone is the scope
    EXPECT_FALSE(v.states_affect_style(leaf, false, html::STATE_FOCUS));

    // Without a name the search is not limited to a part of the tree, so the hover rule finds .top
    // as well and both states matter.
    leaf->style = shown_style(); // no style-set name: no scope
    EXPECT_TRUE(v.states_affect_style(leaf, false, html::STATE_HOVER));
    EXPECT_TRUE(v.states_affect_style(leaf, false, html::STATE_FOCUS));
}

} // namespace
