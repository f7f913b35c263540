// Rich style records: interning, merges by part mask, the word hash, the sheet's rule counter,
// the font-name pools and the default styles of the rich tags.
#include "richdoc/rich_style.h"

#include "css/cascade/rich_document_services.h"
#include "dom/html_tags.h"
#include "richdoc/default_styles.h"
#include "richdoc/rich_nodes.h"
#include "richdoc/style_pool.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using rubric::style;
using tool::handle;

// Interning compares records by content: two separately built but equal styles must give one
// shared pointer, which lets later code compare styles by address.
TEST(RichStyles, EqualRecordsInternToOne) {
    rubric::style_sheet sheet;
    style a, b;
    a.chars.color = b.chars.color = 0x123456;
    a.box.margins[rubric::side_top].set_pixels(4);
    b.box.margins[rubric::side_top].set_pixels(4);
    handle<style> first = sheet.intern_style(a);
    handle<style> second = sheet.intern_style(b);
    EXPECT_EQ(first.ptr(), second.ptr());
    // The sheet hands out a record of its own, not the caller's object, so a style on the stack
    // can be interned.
    EXPECT_NE(first.ptr(), &a);

    // A copy takes the cached hash along, and writing a field directly doesn't refresh it. The
    // merge below drops the cached value, so that c is looked up by its new color and not by the
    // hash of b.
    style c(b);
    c.chars.color = 0x654321;
    c.merge(nullptr, rubric::part_all); // a null source changes nothing but the cached hash
    EXPECT_NE(sheet.intern_style(c).ptr(), first.ptr());
    // Three records were interned, but the first two share one entry.
    EXPECT_EQ(sheet.style_count(), 2);
}

TEST(RichStyles, FamilyCaseInternsSeparately) {
    rubric::style_sheet sheet;
    style lower, upper;
    lower.chars.font_family = rubric::font_name_pool().intern("verdana");
    upper.chars.font_family = rubric::font_name_pool().intern("Verdana");
    // The c_str comparisons in this test are between pointers, not text: they ask whether two
    // names share one stored representation.
    EXPECT_NE(lower.chars.font_family.c_str(), upper.chars.font_family.c_str());
    // Both spellings leave the same remainder modulo 36, so the pool has to tell them apart by
    // more than that remainder.
    EXPECT_EQ(rubric::font_name_traits::hash("verdana") % 36,
              rubric::font_name_traits::hash("Verdana") % 36);
    EXPECT_NE(sheet.intern_style(lower).ptr(), sheet.intern_style(upper).ptr());
    // The pool gives the same representation for an equal name.
    EXPECT_EQ(rubric::font_name_pool().intern("verdana").c_str(), lower.chars.font_family.c_str());
    EXPECT_EQ(rubric::intern_font_name("verdana").c_str(), lower.chars.font_family.c_str());
    // The system pool stores its own copy, so pointers from the two pools never stand for the same
    // name and must not be compared to test equality.
    EXPECT_NE(rubric::system_font_name_pool().intern("verdana").c_str(),
              lower.chars.font_family.c_str());
}

TEST(RichStyles, MergeByPartMask) {
    // The source sets a field in each group of the record, so every mask shows both what it copies
    // and what it leaves alone.
    style source;
    source.box.background_colors[0] = 0x00FF00;
    source.box.border_widths[rubric::side_left].set_pixels(2);
    source.box.paddings[rubric::side_right].set_pixels(3);
    source.box.margins[rubric::side_bottom].set_pixels(5);
    source.box.width.set_pixels(99);
    source.chars.font_weight = 700;
    source.para.list_style_type = 4;

    struct {
        uint32_t mask;
        uint32_t background;
        int32_t weight;
        int32_t list_type;
        bool box_copied;
    } cases[] = {
        {rubric::part_box_without_background, 0x0000FF, rubric::undefined_code,
         rubric::undefined_code, true},
        {rubric::part_box, 0x00FF00, rubric::undefined_code, rubric::undefined_code, true},
        {rubric::part_character, 0x0000FF, 700, rubric::undefined_code, false},
        {rubric::part_character | rubric::part_paragraph, 0x0000FF, 700, 4, false},
        {rubric::part_all, 0x00FF00, 700, 4, true},
    };
    for (const auto& c : cases) {
        style target;
        // The target starts with its own background and font style, so that a kept value can be
        // told from a copied one.
        target.box.background_colors[0] = 0x0000FF;
        target.chars.font_style = 1;
        // For example, part_box replaces the background with 0x00FF00 and copies border, padding
        // and margin, but leaves weight and list type unset. With part_box_without_background the
        // target keeps 0x0000FF.
        target.merge(&source, c.mask);
        EXPECT_EQ(target.box.background_colors[0], c.background) << c.mask;
        EXPECT_EQ(target.chars.font_weight, c.weight) << c.mask;
        EXPECT_EQ(target.para.list_style_type, c.list_type) << c.mask;
        EXPECT_EQ(target.box.border_widths[rubric::side_left] == source.box.border_widths[0],
                  c.box_copied)
            << c.mask;
        EXPECT_EQ(target.box.paddings[rubric::side_right].is_undefined(), !c.box_copied);
        EXPECT_EQ(target.box.margins[rubric::side_bottom].is_undefined(), !c.box_copied);
        EXPECT_TRUE(target.box.width.is_undefined()); // sizes are never merged
        EXPECT_EQ(target.chars.font_style, 1);        // unset source fields leave the target
    }
}

TEST(RichStyles, WordHash) {
    // A length of zero gives 0 without reading the null pointer.
    EXPECT_EQ(style::hash(nullptr, 0), 0u);
    for (uint32_t w : {0u, 1u, 0xDEADBEEFu}) {
        // For a single word the hash is this sum, taken in unsigned 32-bit arithmetic, where
        // overflow wraps around by definition.
        uint32_t expected = 0x9E3779B9u + 64u + tool::hash_uint(w);
        EXPECT_EQ(style::hash(&w, 1), expected) << w;
    }
    style s;
    // Computing the hash also stores it in the record, which the cached_hash check below confirms.
    uint32_t h = s.record_hash();
    EXPECT_NE(h, 0u);
    EXPECT_EQ(s.cached_hash(), h);
    style copy(s);
    EXPECT_EQ(copy.cached_hash(), h);
    copy.chars.color = 1;
    // Merging the record into itself leaves its fields as they are but discards the cached hash.
    // Without this, record_hash could return the value copied from s, despite the new color.
    copy.merge(&copy, rubric::part_character);
    EXPECT_NE(copy.record_hash(), h);
}

TEST(RichStyles, RuleCounterRestartsAfterClear) {
    rubric::style_sheet sheet;
    handle<style> declarations(new style());
    for (int i = 0; i < 3; ++i)
        sheet.add_rule("test", new rubric::style_rule(), declarations);
    // Numbering starts at 1, so the third rule has sequence 3.
    EXPECT_EQ(sheet.rules()[2]->sequence, 3);
    style s;
    handle<style> interned = sheet.intern_style(s);
    sheet.clear();
    EXPECT_EQ(sheet.rule_counter(), 0);
    EXPECT_EQ(sheet.rules().size(), 0);
    EXPECT_EQ(sheet.style_count(), 0);
    // A count of 1 shows that the sheet has given up its reference and that this handle alone
    // keeps the record alive.
    EXPECT_EQ(interned->ref_count(), 1); // a node's reference outlives the clear
    // The handle keeps the rule readable here after it has been passed to add_rule.
    handle<rubric::style_rule> next(new rubric::style_rule());
    sheet.add_rule("test", next, declarations);
    EXPECT_EQ(next->sequence, 1);
    // The old record is still alive, so a new one can't reuse its address. Differing pointers
    // therefore prove that clear emptied the intern table.
    EXPECT_NE(sheet.intern_style(s).ptr(), interned.ptr());
}

TEST(RichStyles, EmptyStyleIsShared) {
    ASSERT_NE(style::empty_style(), nullptr);
    handle<rubric::node> n(new rubric::paragraph());
    EXPECT_EQ(n->style_record(), style::empty_style());
    // A new node already points at the shared empty style, so the pointer alone doesn't tell
    // whether its style has been resolved; this flag does.
    EXPECT_TRUE(n->style_unresolved());
    EXPECT_EQ(n->style_of(nullptr), style::empty_style()); // no document: stays unresolved
}

// A null value leaves the attribute out, while an empty string sets it to empty. The two are
// different inputs for the default style of a link.
html::attribute_list href(const char16_t* value) {
    html::attribute_list list;
    if (value) list.set(html::attr_href, value);
    return list;
}

TEST(RichDefaultStyles, LinksAndCells) {
    html::attribute_list none;
    const style* plain_a = rubric::default_style_for_tag(rubric::rich_a, none);
    EXPECT_EQ(plain_a->chars.text_decoration, 2);
    // An empty href counts as no link: the same record comes back as for an anchor without the
    // attribute.
    EXPECT_EQ(rubric::default_style_for_tag(rubric::rich_a, href(u"")), plain_a);
    const style* link = rubric::default_style_for_tag(rubric::rich_a, href(u"http://x/"));
    EXPECT_NE(link, plain_a);
    // Blue sits in the highest of the three color bytes, so this is blue and not red.
    EXPECT_EQ(link->chars.color, 0xFF0000u);
    EXPECT_EQ(link->chars.text_decoration, 1);

    const style* th = rubric::default_style_for_tag(rubric::rich_th, none);
    const style* td = rubric::default_style_for_tag(rubric::rich_td, none);
    EXPECT_EQ(th->chars.font_weight, 700);
    EXPECT_EQ(th->chars.text_align, 2);
    EXPECT_EQ(td->chars.font_weight, rubric::undefined_code);
    EXPECT_EQ(td->chars.text_align, 0);
    EXPECT_EQ(td->box.vertical_align, 0x20);
    EXPECT_EQ(td->box.border_colors[rubric::side_top], 0xFF000010u);

    const style* cells = rubric::default_style_for_tag(rubric::rich_cells, none);
    // Codes above rich_cells, which is 76, all share its record, while a negative code falls back
    // to the unknown tag. Any integer can therefore be passed in.
    EXPECT_EQ(rubric::default_style_for_tag(77, none), cells);
    EXPECT_EQ(rubric::default_style_for_tag(500, none), cells);
    EXPECT_EQ(rubric::default_style_for_tag(-3, none),
              rubric::default_style_for_tag(rubric::rich_unknown, none));
    style nothing;
    // The shared fallback record sets nothing, so such a tag adds no formatting of its own.
    EXPECT_TRUE(cells->same_parts(nothing));
}

TEST(RichDefaultStyles, TagTable) {
    html::attribute_list none;
    auto of = [&](uint32_t tag) { return rubric::default_style_for_tag(int32_t(tag), none); };
    EXPECT_EQ(of(rubric::rich_b)->chars.font_weight, 700);
    EXPECT_EQ(of(rubric::rich_cite)->chars.font_style, 1);
    EXPECT_STREQ(of(rubric::rich_kbd)->chars.font_family.c_str(), "monospace");
    // The line above compares text; this one compares pointers, which shows that the default name
    // comes from the font-name pool.
    EXPECT_EQ(of(rubric::rich_kbd)->chars.font_family.c_str(),
              rubric::font_name_pool().intern("monospace").c_str());
    EXPECT_EQ(of(rubric::rich_del)->chars.text_decoration, 8);
    EXPECT_EQ(of(rubric::rich_sub)->chars.font_size.primary.unit, html::unit_em);
    EXPECT_EQ(of(rubric::rich_sub)->chars.font_size.primary.value, 750);
    EXPECT_EQ(of(rubric::rich_pre)->chars.white_space, 2);
    EXPECT_EQ(of(rubric::rich_pre)->box.paddings[rubric::side_left].primary.unit, html::unit_pt);
    EXPECT_EQ(of(rubric::rich_pre)->box.border_styles[rubric::side_bottom], 1);
    EXPECT_EQ(of(rubric::rich_ol)->para.list_style_type, 4);
    EXPECT_EQ(of(rubric::rich_table)->box.paddings[rubric::side_top],
              of(rubric::rich_table)->box.border_spacing);
    EXPECT_EQ(of(rubric::rich_body)->box.paddings[rubric::side_right].primary.value, 10);
    EXPECT_EQ(of(rubric::rich_legend)->chars.color, 0xFF00000Fu);
    // A div has no defaults of its own, so its record equals a freshly constructed style.
    EXPECT_TRUE(of(rubric::rich_div)->same_parts(rubric::style()));
}

// Two threads asking the defaults at once see one table.
TEST(RichDefaultStyles, FilledOnceAcrossThreads) {
    html::attribute_list none;
    // Each thread writes only its own row, so the array needs no lock. It is read after both
    // joins, which make the writes visible here.
    const style* seen[2][4] = {};
    // The lambda captures locals by reference, so both threads must be joined before this function
    // returns.
    auto ask = [&](int t) {
        seen[t][0] = rubric::default_style_for_tag(rubric::rich_h1, none);
        seen[t][1] = rubric::default_style_for_tag(rubric::rich_p, none);
        seen[t][2] = rubric::default_style_for_tag(rubric::rich_a, href(u"#x"));
        handle<rubric::node> n(new rubric::paragraph());
        seen[t][3] = rubric::default_style_for_tag(int32_t(n->tag), none);
    };
    std::thread one(ask, 0), two(ask, 1);
    one.join();
    two.join();
    // Equal pointers, not just equal contents, show that both threads were given the same records.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(seen[0][i], seen[1][i]);
}

} // namespace
