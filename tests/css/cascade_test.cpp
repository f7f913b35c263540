// The cascade: lazy resolution with the parent first, the sibling share and what stops it, the
// order of the sources, inherit markers, behaviour lists, mapping, popups, decorations, fonts,
// and the interning table under it.
#include "css/html_style.h"

#include "css/cascade/html_style_set.h"
#include "css/cascade/style_sources.h"
#include "dom/html_tags.h"
#include "graphics/font.h"
#include "tests/css/cascade_fixture.h"
#include "view/html_view.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace {

using css_test::shown_page;

// Colour values keep red in the low byte and blue in the third, the reverse of CSS hex notation:
// `#ff0000` parses to 0x000000FF and `#0000ff` to 0x00FF0000. Copying a CSS triple as a number
// would swap red and blue.
const uint32_t red = 0x000000FF;
const uint32_t green = 0x0000FF00;
const uint32_t blue = 0x00FF0000;

// The extra text goes straight after "<li", so an attribute has to bring its own leading space: "
// title=t" gives "<li title=t>". Items count from 1, so the 50th is children[49]; with fewer than
// 50 items the extra text goes unused.
std::string list_of(int count, const char* extra_at_50 = "") {
    std::string markup = "<ul id=u>";
    for (int i = 1; i <= count; ++i)
        markup += std::string("<li") + (i == 50 ? extra_at_50 : "") + ">x</li>";
    return markup + "</ul>";
}

// Only the child is asked for its style; the parent resolves on the way, because the child's green
// comes from it by inheritance while the weight 700 comes from the child's own rule.
TEST(CssCascade, ResolvesTheParentFirstAndAnswersAResolvedElementAsItIs) {
    shown_page page;
    page.load("<div id=p><p id=c>text</p></div>", "div { color: #00ff00 } p { font-weight: 700 }");
    html::block* p = page.by_id(u"p");
    html::block* c = page.by_id(u"c");
    ASSERT_TRUE(p && c);
    ASSERT_TRUE(p->is_style_unresolved());
    tool::handle<html::style> s = page.style_of(c);
    EXPECT_FALSE(p->is_style_unresolved());
    EXPECT_EQ(s->chars.color, green);
    EXPECT_EQ(s->chars.font_weight, 700);
    // Equal pointers alone would not show that nothing was computed, since interning can hand a
    // second computation the same record. An unchanged count of the view's bind_prototype calls
    // shows that the second request is answered from the element.
    const int applied = page.view.count_of("bind_prototype");
    EXPECT_EQ(page.style_of(c).ptr(), s.ptr());
    EXPECT_EQ(page.view.count_of("bind_prototype"), applied);
}

// The check is on addresses, not on equal values: 100 items with the same tag, attributes and
// matching rules must end with one record between them.
TEST(CssCascade, LikeSiblingsShareOneRecord) {
    shown_page page;
    page.load(list_of(100), "li { color: #ff0000 }");
    html::block* ul = page.by_id(u"u");
    ASSERT_EQ(ul->children.size(), 100);
    html::style* first = page.style_of(ul->children[0].ptr()).ptr();
    for (int i = 1; i < 100; ++i)
        EXPECT_EQ(page.style_of(ul->children[i].ptr()).ptr(), first) << i;
    EXPECT_EQ(first->chars.color, red);
    // The is_null mark is false on a record that elements may share; the records private to one
    // element have it true, as RecordsOfTheirOwnStayPrivate checks.
    EXPECT_FALSE(first->is_null);
}

// A record carrying custom properties, with a colour that the others share.
tool::handle<html::style>
tinted(std::initializer_list<std::pair<const char*, const char16_t*>> set) {
    // Each call makes a fresh scratch record and leaves the caller its only handle. That is what
    // lets intern_adopting receive it as a temporary that nobody else holds.
    tool::handle<html::style> s(new html::style());
    s->chars.color = red;
    for (const auto& entry : set) {
        html::custom_property p;
        // Properties are stored under a numeric name id, and the same text has to give the same id
        // on each lookup: the tests look "-tint" up again separately and search the interned
        // record with that id.
        p.name_id = uint32_t(html::attribute_id_by_cstr(entry.first));
        p.value = tool::value::make_string(entry.second);
        s->custom_properties.push(p);
    }
    return s;
}

TEST(CssCascade, InternedRecordsWithCustomPropertiesAreSharedOnlyWithEqualOnes) {
    html::style_cache cache;
    const uint32_t tint = uint32_t(html::attribute_id_by_cstr("-tint"));
    // The scratch record is passed as a temporary, so no handle to it stays behind in the test. On
    // the next line an equal scratch record yields the entry already in the table instead of a new
    // one.
    tool::handle<html::style> warm = cache.intern_adopting(tinted({{"-tint", u"warm"}}));
    EXPECT_EQ(cache.intern_adopting(tinted({{"-tint", u"warm"}})).ptr(), warm.ptr());
    EXPECT_TRUE(warm->find_custom_property(tint) == tool::value::make_string(u"warm"));
    // Another value, one more name, none at all: each a record of its own.
    tool::handle<html::style> cold = cache.intern_adopting(tinted({{"-tint", u"cold"}}));
    tool::handle<html::style> edged =
        cache.intern_adopting(tinted({{"-tint", u"warm"}, {"-edge", u"thin"}}));
    tool::handle<html::style> plain = cache.intern_adopting(tinted({}));
    EXPECT_NE(cold.ptr(), warm.ptr());
    EXPECT_NE(edged.ptr(), warm.ptr());
    EXPECT_NE(plain.ptr(), warm.ptr());
    EXPECT_TRUE(cold->find_custom_property(tint) == tool::value::make_string(u"cold"));
    EXPECT_EQ(edged->custom_properties.size(), 2);
    EXPECT_TRUE(plain->custom_properties.is_empty());
    // A scratch record held elsewhere is copied, its custom properties with it.
    tool::handle<html::style> held = tinted({{"-tint", u"dim"}});
    // With handles still outside the table, the scratch record could be changed through them after
    // interning. The result therefore has to be a different object, and interning the held record
    // again by reference has to find that copy.
    tool::handle<html::style> holder = held;
    tool::handle<html::style> copy = cache.intern_adopting(held);
    EXPECT_NE(copy.ptr(), held.ptr());
    EXPECT_TRUE(copy->find_custom_property(tint) == tool::value::make_string(u"dim"));
    EXPECT_EQ(cache.intern(*held).ptr(), copy.ptr());
    // The five entries are warm, cold, edged, plain and the copy of dim. The second warm record
    // and the last lookup of dim found entries already there and added none.
    EXPECT_EQ(cache.size(), 5);
}

TEST(CssCascade, AnAttributeOfItsOwnMakesAnElementComputeItsStyle) {
    shown_page page;
    page.load(list_of(100, " title=t"), "li { color: #ff0000 } li[title] { color: #0000ff }");
    html::block* ul = page.by_id(u"u");
    html::style* first = page.style_of(ul->children[0].ptr()).ptr();
    // Only three of the 100 items are resolved, and in this order: the blue record of the 50th
    // exists before the 51st asks for its own. Taking over that neighbour's record would turn the
    // 51st blue.
    tool::handle<html::style> fiftieth = page.style_of(ul->children[49].ptr());
    EXPECT_EQ(fiftieth->chars.color, blue);
    // The 51st differs from the 50th in its attributes: it computes, and interning gives it the
    // record of the others.
    EXPECT_EQ(page.style_of(ul->children[50].ptr()).ptr(), first);
}

// The three items have the same tag and attributes, so only their place tells them apart. The
// first resolves first and is blue; if its record were passed on, the second and third would be
// blue instead of red.
TEST(CssCascade, APositionDependentRuleStopsTheShare) {
    shown_page page;
    page.load(list_of(3), "li { color: #ff0000 } li:nth-child(1) { color: #0000ff }");
    html::block* ul = page.by_id(u"u");
    EXPECT_EQ(page.style_of(ul->children[0].ptr())->chars.color, blue);
    EXPECT_EQ(page.style_of(ul->children[1].ptr())->chars.color, red);
    EXPECT_EQ(page.style_of(ul->children[2].ptr())->chars.color, red);
}

TEST(CssCascade, RecordsOfTheirOwnStayPrivate) {
    shown_page page;
    page.load("<div id=a></div><div id=b></div><div id=c style='-x: 1;'></div>"
              "<div id=d style='-x: 1;'></div>",
              "div { color: #ff0000 }");
    // An empty run-time style adds no value, yet its presence alone gives the element a record of
    // its own. It is attached before any style is asked for, so the first resolution already sees
    // it.
    page.by_id(u"b")->runtime_style = new html::style();
    tool::handle<html::style> a = page.style_of(u"a");
    tool::handle<html::style> b = page.style_of(u"b");
    EXPECT_NE(a.ptr(), b.ptr());
    EXPECT_TRUE(b->is_null);
    // differs compares contents, not identity: a and b are two objects with the same values. The
    // test needs both checks, as a private record may equal a shared one in all it declares.
    EXPECT_FALSE(b->differs(*a));
    tool::handle<html::style> c = page.style_of(u"c");
    tool::handle<html::style> d = page.style_of(u"d");
    // The two style attributes have the same text, and still c and d get separate records. A
    // custom property declared on the element keeps its record out of the sharing, although the
    // interning table itself can share equal records with custom properties.
    EXPECT_TRUE(c->is_null);
    EXPECT_NE(c.ptr(), d.ptr());
}

// One row of the sharing cases: the markup, the sheet, and an element given the hover state
// before styles resolve (none when null).
struct share_row {
    const char* name;
    const char* markup;
    const char* sheet;
    // This is an element id without the leading '#', looked up in the row's markup after loading,
    // so a row that sets it needs an element with that id.
    const char16_t* hovered;
};

// Elements come out in document order, the given block first, then each child with its subtree. A
// parent thus precedes its children and a sibling those after it; empty child slots are skipped.
void collect_elements(html::block* b, tool::array<html::block*>& out) {
    out.push(b);
    for (int i = 0; i < b->children.size(); ++i)
        if (html::block* child = b->children[i].ptr()) collect_elements(child, out);
}

// Elements alike but for their id, inline style, state or place among their siblings take the
// records they would compute on their own, whichever sibling (or cell above) resolved first.
TEST(CssCascade, ElementsThatMustNotShareComputeTheirOwnRecords) {
    // The rows carry no expected values, since each element's own computation is the reference. In
    // "nth-child", items 1, 3 and 5 are blue and item 3 is also bold, so 1 and 5 may share, 2 and
    // 4 may share, and 3 stands alone. In "striped rows, first cells bold", cell 3 is blue and
    // bold, 4 only blue, 1 and 5 only bold, and 2 and 6 neither, so neither the cell beside nor
    // the cell above can always be copied.
    const share_row rows[] = {
        {"ids", "<ul><li id=a>x</li><li id=b>x</li><li id=c>x</li></ul>",
         "li { color: #ff0000 } #b { color: #0000ff }", nullptr},
        {"inline styles",
         "<ul><li id=a>x</li><li id=b style='color: #0000ff'>x</li><li id=c>x</li>"
         "<li id=d style='color: #00ff00'>x</li></ul>",
         "li { color: #ff0000 }", nullptr},
        {"hover", "<ul><li id=a>x</li><li id=b>x</li><li id=c>x</li></ul>",
         "li { color: #ff0000 } li:hover { color: #0000ff }", u"b"},
        {"empty", "<ul><li id=a>x</li><li id=b></li><li id=c>x</li><li id=d></li></ul>",
         "li { color: #ff0000 } li:empty { color: #0000ff }", nullptr},
        {"children", "<div><p id=a><b>x</b></p><p id=b>x</p><p id=c><b>x</b><i>y</i></p></div>",
         "p:has-child { color: #0000ff } p:has-children { color: #00ff00 }", nullptr},
        {"empty blocks",
         "<section><div><p>x</p></div><div></div><div><p>x</p><p>y</p></div><div></div>"
         "<div><p>z</p></div></section>",
         "div:empty { color: #0000ff } div:has-children { color: #00ff00 } "
         "div:has-child { font-weight: 700 }",
         nullptr},
        {"first and last child", "<ul><li id=a>x</li><li id=b>x</li><li id=c>x</li></ul>",
         "li:first-child { color: #0000ff } li:last-child { color: #00ff00 }", nullptr},
        {"nth-child", "<ul><li>1</li><li>2</li><li>3</li><li>4</li><li>5</li></ul>",
         "li:nth-child(odd) { color: #0000ff } li:nth-child(3n) { font-weight: 700 }", nullptr},
        {"nth-last-child", "<ul><li>1</li><li>2</li><li>3</li><li>4</li></ul>",
         "li:nth-last-child(2) { color: #0000ff }", nullptr},
        {"adjacent sibling", "<div><h1>t</h1><p>a</p><p>b</p><h2>u</h2><p>c</p></div>",
         "h1 + p { color: #0000ff } h2 + p { color: #00ff00 }", nullptr},
        {"only of type", "<div><p>a</p><i>b</i></div><div><p>a</p><p>b</p></div>",
         "p:only-of-type { color: #0000ff }", nullptr},
        {"negated structure", "<ul><li>1</li><li>2</li><li>3</li></ul>",
         "li:not(:first-child) { color: #0000ff }", nullptr},
        {"alternating tags",
         "<dl><dt>a</dt><dd>1</dd><dt>b</dt><dd>2</dd><dt id=c>c</dt><dd>3</dd><dt>d</dt></dl>",
         "dt { color: #ff0000 } dd { color: #0000ff } #c { font-weight: 700 }", nullptr},
        {"striped rows",
         "<table><tr><td>1</td><td>2</td></tr><tr><td>3</td><td>4</td></tr>"
         "<tr><td>5</td><td>6</td></tr><tr><td>7</td><td>8</td></tr></table>",
         "tr:nth-child(even) td { color: #0000ff }", nullptr},
        {"striped rows, first cells bold",
         "<table><tr><td>1</td><td>2</td></tr><tr><td>3</td><td>4</td></tr>"
         "<tr><td>5</td><td>6</td></tr></table>",
         "tr:nth-child(even) td { color: #0000ff } td:first-child { font-weight: 700 }", nullptr},
        {"cells under a hovered row",
         "<table><tr><td>1</td><td>2</td></tr><tr id=h><td>3</td><td>4</td></tr>"
         "<tr><td>5</td><td>6</td></tr></table>",
         "tr:hover td { color: #0000ff }", u"h"},
    };
    for (const share_row& row : rows) {
        shown_page page;
        page.load(row.markup, row.sheet);
        // The state word is written directly, which drops no style. That is enough here because no
        // style has been resolved yet; set after the first loop, the hover would not reach the
        // records already made.
        if (row.hovered) page.by_id(row.hovered)->state.set(html::STATE_HOVER);
        tool::array<html::block*> elements;
        collect_elements(page.doc.ptr(), elements);
        // All elements resolve in document order before anything is compared, so each has had the
        // chance to take a record from an earlier one. The second loop then only reads the
        // results.
        for (html::block* e : elements)
            (void)page.style_of(e);
        for (html::block* e : elements) {
            // The document heads the list because the collection starts from it; it is resolved
            // like the rest but not compared.
            if (e == page.doc.ptr()) continue;
            tool::handle<html::style> own(new html::style());
            // compute_style fills a scratch record directly and so bypasses the share and the
            // interning. Comparing it with the record that style_of left in e->style exposes a
            // record wrongly taken from another element.
            e->compute_style(&page.view, page.doc.ptr(), *own);
            EXPECT_FALSE(own->differs(*e->style))
                << row.name << ": element " << e->index << " of tag " << e->tag;
        }
    }
}

// Rules whose compounds left of the subject name ancestors' tags, ids and classes: the filter
// of the element's ancestors passes over the rules they cannot accept and no other.
TEST(CssCascade, RulesNamingAncestorsMatchAsTheirAncestorsAre) {
    // The subject is p#t inside div.c inside div#outer, whose class attribute has two spaces
    // between a and b. ".b p" must match in spite of the doubled space, and ".A p" must not, as
    // class names keep their case. In "h1 + div p" the h1 is a sibling of an ancestor, not an
    // ancestor, so a filter that demanded every named tag among the ancestors would wrongly drop
    // the rule.
    const struct {
        const char* sheet;
        uint32_t expected;
    } rows[] = {
        {".a p { color: #0000ff }", blue},         {".b p { color: #0000ff }", blue},
        {".zz p { color: #0000ff }", red},         {"#outer .c p { color: #0000ff }", blue},
        {"#inner .c p { color: #0000ff }", red},   {"div > div p { color: #0000ff }", blue},
        {"body > p { color: #0000ff }", red},      {"div.c > p { color: #0000ff }", blue},
        {"div.d p { color: #0000ff }", red},       {"h1 + div p { color: #0000ff }", blue},
        {"h2 + div p { color: #0000ff }", red},    {"ul p { color: #0000ff }", red},
        {".A p { color: #0000ff }", red},          {"div.a.b div p { color: #0000ff }", blue},
        {"div.a.x div p { color: #0000ff }", red},
    };
    for (const auto& row : rows) {
        shown_page page;
        // The plain p rule gives a known red when the row's rule fails to match. Each row's
        // selector is more specific and comes later, so blue appears exactly when it matches.
        page.load("<div id=outer class='a  b'><h1>t</h1><div class=c><p id=t>x</p></div></div>",
                  (std::string("p { color: #ff0000 } ") + row.sheet).c_str());
        EXPECT_EQ(page.style_of(u"t")->chars.color, row.expected) << row.sheet;
    }
    // A class given to an ancestor later counts when the element is styled again.
    shown_page page;
    page.load("<div id=d><p id=t>x</p></div>", "p { color: #ff0000 } .late p { color: #0000ff }");
    EXPECT_EQ(page.style_of(u"t")->chars.color, red);
    page.by_id(u"d")->set_attribute(html::attr_class, tool::ustring(u"late"));
    // The element keeps its resolved record until it is dropped, so the request that follows
    // computes again. That computation has to see the ancestor's present classes, not those from
    // the first time.
    page.by_id(u"t")->drop_style(true, 0x0FFFFFFF);
    EXPECT_EQ(page.style_of(u"t")->chars.color, blue);
}

// A parent whose record is its own (its style attribute declares a custom property) is
// computed again as its class changes: its children, styled again, inherit the new values.
TEST(CssCascade, ChildrenFollowAParentRecordComputedAgainInPlace) {
    shown_page page;
    page.load("<div id=p style='-x: 1'><div id=c>x</div><div id=d>y</div></div>",
              ".r { color: #ff0000 } .g { color: #00ff00 } .b { color: #0000ff }");
    html::block* p = page.by_id(u"p");
    // The parent's colour goes red, green, blue and back to red. In each round the parent is
    // dropped and resolved before the children are dropped, so they inherit from its new record;
    // the return to red checks a value that has been used before.
    for (const char16_t* name : {u"r", u"g", u"b", u"r"}) {
        p->set_attribute(html::attr_class, tool::ustring(name));
        p->drop_style(true, 0x0FFFFFFF);
        tool::handle<html::style> own = page.style_of(p);
        for (const char16_t* id : {u"c", u"d"}) {
            // Each child is dropped explicitly, because resolving the parent again is not what
            // makes a resolved child compute. With no colour rule of its own, the child must then
            // show the parent's current colour.
            page.by_id(id)->drop_style(true, 0x0FFFFFFF);
            EXPECT_EQ(page.style_of(id)->chars.color, own->chars.color)
                << css_test::narrow(tool::ustring(name));
        }
    }
}

// One row of the cascade order: the sources present, the colour that wins.
struct order_row {
    const char* name;
    const char* markup;
    const char* master;
    const char* sheet;
    // When set, the element gets the colour red as a run-time style, so in such a row red means
    // that the run-time style won.
    bool runtime;
    uint32_t expected;
};

// After the first row, each row sets one source against the next stronger one, with a different
// colour for each. Together they fix the order from weakest to strongest: inherited,
// presentational attribute, master rule, document rule, style attribute, run-time style, important
// document rule, important master rule. Importance turns the two sheets round: a plain document
// rule beats a master rule, but an important master rule beats an important document rule.
TEST(CssCascade, SourcesApplyInCascadeOrder) {
    const order_row rows[] = {
        {"inherited", "<div style='color:#ff0000'><p id=e>x</p></div>", "", "", false, red},
        {"presentational over inherited",
         "<div style='color:#ff0000'><font id=e color=#00ff00>x</font></div>", "", "", false,
         green},
        {"master rule over presentational", "<font id=e color=#00ff00>x</font>",
         "font { color: #0000ff }", "", false, blue},
        {"document rule over master rule", "<p id=e>x</p>", "p { color: #ff0000 }",
         "p { color: #0000ff }", false, blue},
        {"style attribute over document rule", "<p id=e style='color:#00ff00'>x</p>", "",
         "p { color: #0000ff }", false, green},
        {"run-time style over style attribute", "<p id=e style='color:#00ff00'>x</p>", "", "", true,
         red},
        {"important document rule over run-time style", "<p id=e>x</p>", "",
         "p { color: #0000ff !important }", true, blue},
        {"important master rule over important document rule", "<p id=e>x</p>",
         "p { color: #00ff00 !important }", "p { color: #0000ff !important }", true, green},
    };
    for (const order_row& row : rows) {
        // The master text goes to the constructor so that it is in force before the markup and
        // sheet are parsed; the page puts the built-in sheet back when the loop turn ends.
        shown_page page("file:///t.htm", row.master);
        page.load(row.markup, row.sheet);
        html::block* e = page.by_id(u"e");
        ASSERT_TRUE(e) << row.name;
        if (row.runtime) e->set_style_attribute("color", u"#ff0000");
        EXPECT_EQ(page.style_of(e)->chars.color, row.expected) << row.name;
    }
}

TEST(CssCascade, TagDefaultsGiveWayToInheritanceOnlyInTheBoxPart) {
    shown_page page;
    page.load("<div id=p style='color:#ff0000'><b id=e>x</b></div>");
    html::block* e = page.by_id(u"e");
    // Tag defaults are kept per tag outside the page, so the change outlives this test. The old
    // default is held here and put back at the end; otherwise later tests would find blue b
    // elements with a z-index of 3.
    tool::handle<html::style> saved = html::tag_default_style(e->tag);
    tool::handle<html::style> tag(new html::style());
    tag->chars.color = blue;
    tag->rect.z_index = 3;
    ASSERT_TRUE(html::set_tag_default_style(e->tag, tag.ptr()));
    tool::handle<html::style> s = page.style_of(e);
    // The tag's blue wins over the red inherited from the div, and its z-index arrives as well, so
    // here the default supplies both the character part and the box part.
    EXPECT_EQ(s->chars.color, blue);
    EXPECT_EQ(s->rect.z_index, 3);
    EXPECT_TRUE(html::set_tag_default_style(e->tag, saved.ptr()));
}

// Borders and display do not inherit by themselves in CSS, so the child can only have them through
// its markers. The shorthand `border-left: inherit` has to reach width, colour and style alike.
TEST(CssCascade, InheritMarkersTakeTheParentsValues) {
    shown_page page;
    page.load("<div id=p><div id=c>x</div></div>",
              "#p { border-left: 3px solid #ff0000; display: block; font-family: Serif; "
              "font-style: italic } "
              "#c { border-left: inherit; display: inherit; font-family: inherit; "
              "font-style: inherit }");
    tool::handle<html::style> p = page.style_of(u"p");
    tool::handle<html::style> c = page.style_of(u"c");
    EXPECT_EQ(c->rect.border_width[html::side_left], p->rect.border_width[html::side_left]);
    EXPECT_EQ(p->rect.border_color[html::side_left], red);
    EXPECT_EQ(c->rect.border_color[html::side_left], red);
    EXPECT_EQ(c->rect.border_style[html::side_left], html::border_solid);
    EXPECT_EQ(c->rect.display, html::display_block);
    // Comparing the c_str() results compares addresses, not text: the child must hold the parent's
    // own string. Strings count by identity when records are interned, so a copy with equal text
    // would lead to a separate record.
    EXPECT_EQ(c->chars.font_family.c_str(), p->chars.font_family.c_str());
    EXPECT_EQ(c->chars.font_style, p->chars.font_style);
}

// A "~" in the attribute marks where the list from the rules goes: with "a" from the sheet, "~ b"
// gives "a b" and "b ~" gives "b a". Without it the attribute's list replaces the other.
TEST(CssCascade, BehaviourListsOfTheAttributeCombineWithTheRules) {
    const struct {
        const char* attribute;
        const char* expected;
    } rows[] = {
        {"behavior: ~ b", "a b"},
        {"behavior: b ~", "b a"},
        {"behavior: b", "b"},
    };
    for (const auto& row : rows) {
        shown_page page;
        page.load(std::string("<p id=e style='") + row.attribute + "'>x</p>", "p { behavior: a }");
        EXPECT_STREQ(page.style_of(u"e")->rect.behavior.c_str(), row.expected) << row.attribute;
    }
}

// An automatic left or right margin ends as a flex length of 100, while a fixed margin beside it
// keeps its unit and value.
TEST(CssCascade, AutomaticHorizontalMarginsBecomeFlexShares) {
    shown_page page;
    page.load("<p id=e>x</p>", "p { margin-left: auto; margin-right: 2px }");
    tool::handle<html::style> s = page.style_of(u"e");
    EXPECT_EQ(s->rect.margin[html::side_left].primary, html::length_value(html::unit_flex, 100));
    EXPECT_EQ(s->rect.margin[html::side_right].primary, html::length_value(html::unit_px, 2));
}

// display: inline outside a paragraph becomes block whichever source gives it: a sheet, the
// style attribute or a run-time style; inside a paragraph it stays.
TEST(CssCascade, InlineOutsideAParagraphEndsAsBlock) {
    shown_page page;
    page.load("<ul><li id=sheet>a</li><li id=attr style='display: inline'>b</li>"
              "<li id=runtime>c</li></ul><p>x <span id=span>y</span></p>",
              "li#sheet { display: inline }");
    page.by_id(u"runtime")->set_style_attribute("display", u"inline");
    // Each item takes inline from a different source, so the change to block has to come after all
    // three are applied. Done earlier, it would miss the run-time style.
    for (const char16_t* id : {u"sheet", u"attr", u"runtime"})
        EXPECT_EQ(page.style_of(id)->rect.display, html::display_block)
            << css_test::narrow(tool::ustring(id));
    EXPECT_EQ(page.style_of(u"span")->rect.display, html::display_inline);
}

// A rule with a pseudo-element styles no element; the same rule without it does.
TEST(CssCascade, PseudoElementRulesMatchNoElement) {
    shown_page page;
    page.load("<p id=e class=a>Note</p>",
              ".a::after { content: ':'; z-index: 3 } p::before { z-index: 4 } "
              ".a { z-index: 2 }");
    tool::handle<html::style> s = page.style_of(u"e");
    // The value 2 comes from the plain .a rule. A pseudo-element rule wrongly applied to the
    // element would bring its z-index of 3 or 4, or leave a content text behind.
    EXPECT_EQ(s->rect.z_index, 2);
    EXPECT_TRUE(s->rect.content.is_empty());
}

// A calc() width in the style attribute compiles anew at every computation; the expressions of
// equal text are one object, so the element's record is the same record each time.
TEST(CssCascade, EqualCalcExpressionsGiveOneRecord) {
    shown_page page;
    page.load("<div id=a style='width: calc(50%)'>x</div><div id=b style='width: calc(50%)'>y"
              "</div><div id=c style='width: calc(40%)'>z</div>",
              "p { color: red }");
    tool::handle<html::style> a = page.style_of(u"a");
    // The calc pointer of a length is meaningful only with this unit, so the test stops here if
    // the width was not compiled to an expression.
    ASSERT_EQ(a->rect.width.primary.unit, html::unit_calc);
    // The handle a keeps the first record alive through the drop. An equal address afterwards
    // therefore means the same record, not a new one placed in freed memory.
    page.by_id(u"a")->drop_style(true, 0x0FFFFFFF);
    EXPECT_EQ(page.style_of(u"a").ptr(), a.ptr());
    EXPECT_EQ(page.style_of(u"b")->rect.width.primary.calc, a->rect.width.primary.calc);
    EXPECT_NE(page.style_of(u"c")->rect.width.primary.calc, a->rect.width.primary.calc);
}

// The mapping moves width, style and colour together. For #a the 3px left border ends on the
// right, and the left, which gets the right side's unset value, is undefined. For #b the top
// border ends on the right and the top is left undefined.
TEST(CssCascade, MappingSwapsAndRotatesBorders) {
    shown_page page;
    page.load("<p id=a>x</p><p id=b>x</p>",
              "#a { mapping: left-to-right(border); border-left: 3px solid #ff0000 } "
              "#b { mapping: top-to-right(border); border-top: 2px dotted #0000ff }");
    tool::handle<html::style> a = page.style_of(u"a");
    EXPECT_EQ(a->rect.border_width[html::side_right].primary, html::length_value(html::unit_px, 3));
    EXPECT_TRUE(a->rect.border_width[html::side_left].is_undefined());
    EXPECT_EQ(a->rect.border_color[html::side_right], red);
    tool::handle<html::style> b = page.style_of(u"b");
    EXPECT_EQ(b->rect.border_width[html::side_right].primary, html::length_value(html::unit_px, 2));
    EXPECT_EQ(b->rect.border_style[html::side_right], html::border_dotted);
    EXPECT_EQ(b->rect.border_color[html::side_right], blue);
    EXPECT_TRUE(b->rect.border_width[html::side_top].is_undefined());
}

TEST(CssCascade, APopupTakesItsOwnersFontUnlessItsRulesSetOne) {
    shown_page page;
    page.load("<p id=o>x</p><div id=p>x</div><div id=q class=sized>x</div>",
              "#o { font-size: 14pt; font-family: Serif } .sized { font-size: 9pt }");
    html::block* owner = page.by_id(u"o");
    // Both the popup state and the view's record of owner and popup are in place before any style
    // is asked for. The owner is a sibling in the markup, so its font cannot reach the popup by
    // plain inheritance.
    for (const char16_t* id : {u"p", u"q"}) {
        html::block* popup = page.by_id(id);
        popup->state.set(html::STATE_POPUP);
        page.view.popups.push(html::popup_record{owner, popup});
    }
    // Point sizes are stored in thousandths: 14pt becomes 14000 and 9pt becomes 9000. The second
    // popup's own rule wins over the owner's 14pt.
    EXPECT_EQ(page.style_of(u"p")->chars.font_size.primary,
              html::length_value(html::unit_pt, 14000));
    EXPECT_EQ(page.style_of(u"p")->chars.font_family.c_str(),
              page.style_of(owner)->chars.font_family.c_str());
    EXPECT_EQ(page.style_of(u"q")->chars.font_size.primary,
              html::length_value(html::unit_pt, 9000));
}

TEST(CssCascade, ABlockInsideUnderlinedTextIsUnderlined) {
    shown_page page;
    page.load("<div id=s><div id=b>x</div></div>",
              "#s { text-decoration: underline } #b { display: block }");
    tool::handle<html::style> s = page.style_of(u"s");
    // Without this check the comparison below would also hold if both records had no decoration
    // set.
    ASSERT_NE(s->rect.text_decoration, html::UNDEFINED_INT);
    EXPECT_EQ(page.style_of(u"b")->rect.text_decoration, s->rect.text_decoration);
}

TEST(CssCascade, TheFontOfAStyleIsCachedWithItsWeightAndSlant) {
    shown_page page;
    page.load("<p id=a>x</p><p id=b>x</p>",
              "#a { font: bold italic 12pt Serif } #b { font-weight: 400 }");
    tool::handle<html::style> a = page.style_of(u"a");
    gool::font* f = page.view.get_font(*a);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->bold());
    EXPECT_TRUE(f->italic());
    // Font sizes are in tenths of a point, unlike the thousandths in the style record: 12pt is 120
    // here, and the base size of 100 below is 10pt.
    EXPECT_EQ(f->size(), 120);
    // The second request returns the same font object, so callers asking again with the same style
    // get the cached one.
    EXPECT_EQ(page.view.get_font(*a), f);
    gool::font* plain = page.view.get_font(*page.style_of(u"b"));
    EXPECT_FALSE(plain->bold());
    EXPECT_FALSE(plain->italic());
    // The view's base record gives the family and the size.
    EXPECT_EQ(plain->family(), page.view.base_style()->chars.font_family);
    EXPECT_EQ(plain->size(), 100);
}

TEST(CssCascade, StyleSourcesAreReportedInOrder) {
    shown_page page;
    page.load("<p id=e class=k style='color: red'>x</p>", "p { z-index: 1 } .k { z-index: 2 }");
    html::block* e = page.by_id(u"e");
    e->set_style_attribute("width", u"3px");
    // Each callback appends its piece and a '|' to one string, so a single comparison checks the
    // order, the number of calls and the texts. Rules are heard first, from the weaker p to the
    // stronger .k, then the style attribute, then the run-time style.
    struct observer : html::style_def::callback {
        void rule_merged(const html::css_selector& rule) override {
            heard += css_test::narrow(rule.source_text) + "|";
        }
        void style_attribute(const tool::ustring& text, const html::style& declared) override {
            heard += "attribute " + css_test::narrow(text) + "|";
            EXPECT_NE(declared.chars.color, html::NO_COLOR);
        }
        void runtime_style(const html::style& declared) override {
            heard += "runtime|";
            EXPECT_FALSE(declared.rect.width.is_undefined());
        }
        std::string heard;
    } o;
    e->collect_style_sources(o);
    EXPECT_EQ(o.heard, "p|.k|attribute color: red|runtime|");
}

// --- The interning table ---

TEST(CssInterning, EqualRecordsShareAndADifferenceMakesAnEntry) {
    html::style_cache cache;
    // These records live on the stack, so the table can only keep copies of them; intern takes
    // them by reference and leaves them to the test.
    html::style a, b, c, d;
    a.chars.color = red;
    b.chars.color = red;
    c.chars.color = blue;
    d.chars.color = red;
    // Any resource will do as the handler, since only its identity matters here; a style object
    // serves because it is one.
    tool::handle<tool::resource> handler(new html::style());
    d.actions.handlers[html::handler_click] = handler;

    tool::handle<html::style> ia = cache.intern(a);
    EXPECT_EQ(cache.intern(b).ptr(), ia.ptr());
    EXPECT_EQ(cache.intern(a).ptr(), ia.ptr());
    EXPECT_EQ(cache.size(), 1);
    EXPECT_NE(cache.intern(c).ptr(), ia.ptr());
    EXPECT_EQ(cache.size(), 2);
    // The handler slots do not enter the hash: same bucket, a second entry.
    EXPECT_EQ(d.hash_value(), a.hash_value());
    tool::handle<html::style> id = cache.intern(d);
    EXPECT_NE(id.ptr(), ia.ptr());
    EXPECT_EQ(cache.size(), 3);
    // The bucket is the hash modulo the bucket count, so a and d must meet in it, and only the
    // full comparison can tell them apart. The check asks for at least two entries because c may
    // fall into the same bucket.
    const int bucket = int(a.hash_value() % uint32_t(html::style_cache::bucket_count));
    EXPECT_GE(cache.buckets[bucket].size(), 2);
    EXPECT_EQ(cache.intern(d).ptr(), id.ptr());
    EXPECT_EQ(cache.size(), 3);
    // The interned copies carry their hash and none of the scratch record's tail.
    EXPECT_EQ(ia->hash, a.hash_value());
    EXPECT_FALSE(ia->is_null);
}

// Two strings built separately from "x" have equal text but are different objects, so the records
// stay apart. Assigning a's string to c shares the object, and c finds a's entry. Code that wants
// records shared has to pass strings on, not rebuild them.
TEST(CssInterning, StringsTakePartByIdentity) {
    html::style_cache cache;
    html::style a, b;
    a.rect.behavior = tool::string("x");
    b.rect.behavior = tool::string("x");
    EXPECT_NE(cache.intern(a).ptr(), cache.intern(b).ptr());
    html::style c;
    c.rect.behavior = a.rect.behavior;
    EXPECT_EQ(cache.intern(c).ptr(), cache.intern(a).ptr());
}

// Clearing one half of the pair sets the other, so after the first change exactly one of them is
// set throughout. Clearing the focus bit, which is not part of the pair, leaves it alone. includes
// asks for all the given bits: collapsed alone does not include collapsed with focus.
TEST(CssStateWord, HelpersKeepTheExpandedPairExclusive) {
    html::element_state s;
    s.set(html::STATE_EXPANDED);
    s.set_collapsed();
    EXPECT_TRUE(s.has(html::STATE_COLLAPSED));
    EXPECT_FALSE(s.has(html::STATE_EXPANDED));
    s.clear(html::STATE_COLLAPSED);
    EXPECT_TRUE(s.has(html::STATE_EXPANDED));
    s.clear(html::STATE_EXPANDED);
    EXPECT_TRUE(s.has(html::STATE_COLLAPSED));
    s.clear(html::STATE_FOCUS);
    EXPECT_TRUE(s.has(html::STATE_COLLAPSED));
    EXPECT_TRUE(s.includes(html::element_state(html::STATE_COLLAPSED)));
    EXPECT_FALSE(s.includes(html::element_state(html::STATE_COLLAPSED | html::STATE_FOCUS)));
}

} // namespace
