// The style record's operations: merging by mask with the per-part copy rules, comparison by
// identity, the layout-equality, layout and border queries, copying and assignment, and the
// combination of behaviour lists.
#include "css/html_style.h"

#include "css/parse/css_name_pool.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace html;

// Copies into a std::string so that EXPECT_EQ compares characters. Given two const char* values,
// EXPECT_EQ would compare addresses, which the behaviour-list merge test uses on purpose.
std::string text_of(const tool::string& s) {
    return std::string(s.c_str());
}

// A node of a transformation chain that only has a name.
class named_filter : public image_filter {
public:
    explicit named_filter(const char* n) : name(n) {}
    // Compares this node's own name and does not follow next, so it says nothing about the rest of
    // the chain. For a filter of another class the cast yields null and the answer is false.
    bool equals(const image_filter& other) const override {
        auto o = dynamic_cast<const named_filter*>(&other);
        return o && o->name == name;
    }
    int kind() const override { return 0; }
    void apply(gool::image&) const override {}
    void write_text(html::ostream&) const override {}
    // Builds the new node from the name alone and does not pass next on, so code that copies a
    // chain has to link the clones itself.
    tool::handle<image_filter> clone() const override { return new named_filter(name.c_str()); }
    std::string name;
};

// Joins the names from the head onwards, so a chain a -> b reads "ab" and a null head gives "".
// The static_cast is unchecked: pass only chains whose nodes are all named_filter.
std::string chain_text(const image_filter* f) {
    std::string out;
    for (; f; f = f->next.ptr())
        out += static_cast<const named_filter*>(f)->name;
    return out;
}

// Makes one node per character, linked in reading order: "ab" gives a -> b. An empty string
// returns a null handle.
tool::handle<image_filter> chain(const char* names) {
    tool::handle<image_filter> head;
    image_filter* last = nullptr;
    for (const char* p = names; *p; ++p) {
        // A one-character C string. The node copies it into its own std::string, so the buffer may
        // die with the iteration.
        char n[2] = {*p, 0};
        tool::handle<image_filter> node(new named_filter(n));
        if (last)
            last->next = node;
        else
            head = node;
        // A raw pointer is enough here, because head or the previous node's next already holds the
        // node when the local handle goes away.
        last = node.ptr();
    }
    return head;
}

// A declared record that sets one field of each kind the masks select.
tool::handle<style> declared() {
    // The merge test recognises a copied field by these exact values, so each must differ from
    // what a new style holds. A value equal to the default would look copied under every mask.
    tool::handle<style> s(new style());
    s->chars.color = 0x0000FF;
    s->para.text_align = 2;
    s->rect.background_corner_colors[0] = 0x00FF00;
    s->rect.background.repeat = 1;
    s->rect.text_decoration = 1;
    s->rect.opacity = 128;
    s->rect.foreground.repeat = 2;
    s->rect.width = size_value::from_pixels(40);
    s->rect.display = display_block;
    s->actions.handlers[handler_click] = new tool::resource();
    s->transition = new transition_record();
    return s;
}

// Each flag says whether that group must hold the source's value after a merge into a new style,
// so a false flag also checks that the mask leaves the group alone. In the row that joins
// merge_rect with merge_rect_without_background, the background still arrives: the narrower mask
// does not take it away.
TEST(StyleRecord, MergeByMask) {
    tool::handle<style> source = declared();
    const struct {
        uint32_t mask;
        bool chars, para, background, rect, handlers, transition;
    } cases[] = {
        {merge_chars, true, false, false, false, false, false},
        {merge_para, false, true, false, false, false, false},
        {merge_rect_without_background, false, false, false, true, false, false},
        {merge_rect, false, false, true, true, false, false},
        {merge_rect | merge_rect_without_background, false, false, true, true, false, false},
        {merge_handlers, false, false, false, false, true, false},
        {merge_transition, false, false, false, false, false, true},
        {merge_all, true, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        tool::handle<style> target(new style());
        target->merge(source, c.mask);
        EXPECT_EQ(target->chars.color == 0x0000FFu, c.chars) << c.mask;
        EXPECT_EQ(target->para.text_align == 2, c.para) << c.mask;
        EXPECT_EQ(target->rect.background_corner_colors[0] == 0x00FF00u, c.background);
        EXPECT_EQ(target->rect.background.repeat == 1, c.background) << c.mask;
        // Text decoration and opacity follow the background column although they sit directly in
        // rect, so merge_rect_without_background skips them as well. The foreground goes with the
        // rest of rect.
        EXPECT_EQ(target->rect.text_decoration == 1, c.background) << c.mask;
        EXPECT_EQ(target->rect.opacity == 128u, c.background) << c.mask;
        EXPECT_EQ(target->rect.foreground.repeat == 2, c.rect) << c.mask;
        EXPECT_EQ(target->rect.width == size_value::from_pixels(40), c.rect) << c.mask;
        EXPECT_EQ(target->rect.display == display_block, c.rect) << c.mask;
        // Compares pointers: the target must share the source's resource, not hold a copy. The
        // source's slot is filled, so an empty slot in the target counts as not merged.
        EXPECT_EQ(target->actions.handlers[handler_click].ptr() ==
                      source->actions.handlers[handler_click].ptr(),
                  c.handlers)
            << c.mask;
        EXPECT_EQ(target->transition.ptr() == source->transition.ptr(), c.transition) << c.mask;
    }

    // Unset fields of the source leave the target's as they were.
    tool::handle<style> target(new style());
    target->chars.font_size = size_value::from_pixels(12);
    target->chars.font_style = 1;
    // The one field in this group that the source also sets, so the merge must turn 3 into 2 while
    // its neighbours keep their values.
    target->para.text_align = 3;
    target->rect.vertical_align = 16;
    target->rect.float_code = 1;
    target->rect.flow.keyword = 2;
    target->merge(source, merge_all);
    EXPECT_EQ(target->chars.font_size, size_value::from_pixels(12));
    EXPECT_EQ(target->chars.font_style, 1);
    EXPECT_EQ(target->para.text_align, 2);
    EXPECT_EQ(target->rect.vertical_align, 16);
    EXPECT_EQ(target->rect.float_code, 1);
    EXPECT_EQ(target->rect.flow.keyword, 2);
    // A null source is accepted and changes nothing, even with the whole mask.
    target->merge(nullptr, merge_all);
    EXPECT_EQ(target->rect.flow.keyword, 2);

    // float code and name travel together; so do the two words of flow.
    tool::handle<style> named(new style());
    // Only the name is set here, yet the merge also resets the target's float_code from 1 to
    // undefined. Copying just the set half would leave a code and a name from different rules. The
    // template text clears flow.keyword in the same way.
    named->rect.float_name = "side";
    named->rect.flow.template_text = "a|b";
    target->merge(named, merge_all);
    EXPECT_EQ(target->rect.float_code, UNDEFINED_INT);
    EXPECT_EQ(text_of(target->rect.float_name), "side");
    EXPECT_EQ(target->rect.flow.keyword, UNDEFINED_INT);
    EXPECT_EQ(target->rect.flow.kind(), 6);
}

TEST(StyleRecord, MergeCustomPropertiesOnlyWithTheWholeMask) {
    tool::handle<style> target(new style());
    target->custom_properties.push({7, tool::value::make_int(1)});
    target->custom_properties.push({8, tool::value::make_int(2)});
    tool::handle<style> source(new style());
    source->custom_properties.push({9, tool::value::make_int(30)});
    source->custom_properties.push({8, tool::value::make_int(20)});
    source->custom_properties.push({10, tool::value::make_int(40)});

    // One missing bit is enough to hold custom properties back, even a bit that has nothing to do
    // with them.
    target->merge(source, merge_all & ~merge_transition);
    EXPECT_EQ(target->custom_properties.size(), 2);

    // The target holds 7 and 8, the source 9, 8 and 10. Walking the source backwards, 10 is
    // appended at index 2, 8 overwrites the target's 2 with 20, and 9 is appended at index 3.
    target->merge(source, merge_all);
    ASSERT_EQ(target->custom_properties.size(), 4);
    EXPECT_EQ(target->find_custom_property(8).get_int(), 20); // the source's value
    EXPECT_EQ(target->find_custom_property(7).get_int(), 1);
    // New names are appended from the source's last entry to its first.
    EXPECT_EQ(target->custom_properties[2].name_id, 10u);
    EXPECT_EQ(target->custom_properties[3].name_id, 9u);
    // Merging again finds each name already present, so values are overwritten in place and the
    // list does not grow.
    target->merge(source, merge_all);
    EXPECT_EQ(target->custom_properties.size(), 4);
}

TEST(StyleRecord, MergeJoinsContinuedTransformations) {
    tool::handle<style> target(new style());
    target->rect.foreground.transformation = chain("ab");
    tool::handle<style> source(new style());
    source->rect.foreground.transformation = chain("c");

    // Works on a copy so that target still has its "ab" chain for the second half. Without the
    // continues flag, the source's chain replaces the old one.
    tool::handle<style> replaced(new style(*target));
    replaced->merge(source, merge_all);
    EXPECT_EQ(chain_text(replaced->rect.foreground.transformation), "c");

    source->rect.foreground.transformation_continues = 1;
    // This handle keeps the old chain alive after the merge, so its text can still be read and its
    // address compared with the new head.
    tool::handle<image_filter> original = target->rect.foreground.transformation;
    target->merge(source, merge_all);
    EXPECT_EQ(chain_text(target->rect.foreground.transformation), "abc");
    EXPECT_EQ(target->rect.foreground.transformation_continues, 1u);
    EXPECT_EQ(chain_text(original), "ab"); // the target's chain is copied, not extended
    EXPECT_NE(target->rect.foreground.transformation.ptr(), original.ptr());
}

TEST(StyleRecord, MergeCombinesBehaviourLists) {
    tool::handle<style> target(new style());
    target->rect.behavior = "a";
    tool::handle<style> source(new style());
    source->rect.behavior = "~ b";
    target->merge(source, merge_rect);
    EXPECT_EQ(text_of(target->rect.behavior), "a b");
    // Compares addresses on purpose: the combined list must be the pooled string. Because
    // differs() tells strings apart by identity, an unpooled result would make two equally merged
    // styles look different.
    EXPECT_EQ(target->rect.behavior.c_str(), css_name_pool::intern("a b").c_str());
}

// The attribute's "~" marks where the rules' list goes: "~ b" puts b after it, "b ~" before it,
// and a list without "~" replaces it. A "~" in the rules' own list stays at its outer end, so "a
// ~" with "~ b" gives "a b ~". When the rules' list is empty, the attribute's "~" is dropped.
TEST(StyleRecord, CombineBehaviourLists) {
    const struct {
        const char* rules;
        const char* attribute;
        const char* combined;
    } cases[] = {
        {"a", "", "a"},   {"a", "~ b", "a b"}, {"a ~", "~ b", "a b ~"},
        {"", "~ b", "b"}, {"a", "b ~", "b a"}, {"~ a", "b ~", "~ b a"},
        {"", "b ~", "b"}, {"a", "b", "b"},     {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(combine_behavior_lists(c.rules, c.attribute)), c.combined)
            << c.rules << " + " << c.attribute;
}

TEST(StyleRecord, DiffersByIdentity) {
    tool::handle<style> a(new style()), b(new style());
    EXPECT_FALSE(a->differs(*b));
    EXPECT_TRUE(a->equals_visually(*b));

    // Equal but separate strings differ; pooled ones do not.
    a->rect.behavior = tool::string("check");
    // Same characters in a separately built string, so the two styles count as different until
    // both take the pooled one.
    b->rect.behavior = tool::string("check");
    EXPECT_TRUE(a->differs(*b));
    a->rect.behavior = css_name_pool::intern("check");
    b->rect.behavior = css_name_pool::intern(tool::string("check"));
    EXPECT_FALSE(a->differs(*b));

    // Sizes compare by value, unlike strings: two separately made widths of one pixel are equal.
    b->rect.width = size_value::from_pixels(1);
    EXPECT_TRUE(a->differs(*b));
    a->rect.width = size_value::from_pixels(1);
    EXPECT_FALSE(a->differs(*b));

    // Handler slots count too.
    a->actions.handlers[handler_timer] = new tool::resource();
    EXPECT_TRUE(a->differs(*b));
    // The slots match once both hold the same resource object.
    b->actions.handlers[handler_timer] = a->actions.handlers[handler_timer];
    EXPECT_FALSE(a->differs(*b));

    // Custom properties, the transition record and the name do not.
    a->custom_properties.push({1, tool::value::make_int(1)});
    // Styles that differ only in these still answer false, so code that depends on them must
    // compare them separately.
    a->transition = new transition_record();
    EXPECT_FALSE(a->differs(*b));
}

TEST(StyleRecord, CopyAssignAndExtension) {
    tool::handle<style> s = declared();
    s->name = "named";
    s->hash = 1234;
    s->custom_properties.push({5, tool::value::make_int(5)});
    style* important = s->ensure_extension(true);
    // Passing true creates the extension on first use and returns the same one afterwards. Passing
    // false only looks it up, and gives null if there is none.
    ASSERT_NE(important, nullptr);
    EXPECT_EQ(s->ensure_extension(true), important);
    EXPECT_EQ(s->ensure_extension(false), important);

    // The copy constructor takes the fields and the name but starts without hash, custom
    // properties, transition and extension. assign() below does carry the hash, the custom
    // properties and the transition.
    tool::handle<style> copy(new style(*s));
    // The original has an extension and the copy has none, so this also shows that differs() does
    // not look at extensions.
    EXPECT_FALSE(copy->differs(*s));
    EXPECT_EQ(text_of(copy->name), "named");
    EXPECT_EQ(copy->hash, 0u);
    EXPECT_TRUE(copy->custom_properties.is_empty());
    EXPECT_TRUE(copy->transition.is_null());
    EXPECT_EQ(copy->ensure_extension(false), nullptr);

    tool::handle<style> own = style::null_style();
    EXPECT_EQ(own->is_null, 1);
    // Created before assign(), while the source has an extension too, so the later pointer check
    // shows that the target keeps its own.
    style* own_important = own->ensure_extension(true);
    own->assign(*s);
    EXPECT_EQ(own->is_null, 1); // the flags stay
    EXPECT_EQ(own->hash, 1234u);
    EXPECT_EQ(own->custom_properties.size(), 1);
    EXPECT_EQ(own->transition.ptr(), s->transition.ptr());
    EXPECT_EQ(own->ensure_extension(false), own_important);
    EXPECT_FALSE(own->differs(*s));
}

TEST(StyleRecord, LayoutEqualityIgnoresPaintFields) {
    const struct {
        const char* what;
        // The table stores plain function pointers, so the lambdas in it cannot capture anything.
        void (*change)(style&);
        bool equal;
    } cases[] = {
        {"font_style unset vs 0", [](style& s) { s.chars.font_style = 0; }, true},
        {"text_align unset vs 1", [](style& s) { s.para.text_align = 1; }, true},
        {"clear unset vs 0", [](style& s) { s.rect.clear = 0; }, true},
        {"colour", [](style& s) { s.chars.color = 0x123456; }, true},
        {"border colour", [](style& s) { s.rect.border_color[0] = 0x123456; }, true},
        {"outline", [](style& s) { s.rect.outline_style = border_solid; }, true},
        {"background", [](style& s) { s.rect.background_corner_colors[1] = 1; }, true},
        {"font family by text", [](style& s) { s.chars.font_family = tool::string("x"); }, false},
        {"padding", [](style& s) { s.rect.padding[2] = size_value::from_pixels(3); }, false},
        {"display", [](style& s) { s.rect.display = display_block; }, false},
        {"text_align 2", [](style& s) { s.para.text_align = 2; }, false},
        {"flow kind", [](style& s) { s.rect.flow.template_text = tool::string("a"); }, false},
        {"content", [](style& s) { s.rect.content = tool::ustring(u"x"); }, false},
    };
    for (const auto& c : cases) {
        // Both styles are new for each row and only b is changed, so the answer depends on that
        // one field. The first rows show that an unset field equals its written default, such as
        // text_align 1.
        style a, b;
        c.change(b);
        EXPECT_EQ(a.equals_visually(b), c.equal) << c.what;
    }
    // Texts compare by their characters here.
    style a, b;
    // Two unpooled strings with the same text are equal here, whereas differs() would tell them
    // apart.
    a.chars.font_family = tool::string("Verdana");
    b.chars.font_family = tool::string("Verdana");
    EXPECT_TRUE(a.equals_visually(b));
}

TEST(StyleRecord, AffectsLayoutAndTransformsText) {
    const struct {
        const char* what;
        void (*set)(style&);
        bool layout;
        bool text;
    } cases[] = {
        {"nothing", [](style&) {}, false, false},
        {"color", [](style& s) { s.chars.color = 1; }, false, false},
        {"left", [](style& s) { s.rect.left = size_value::from_pixels(1); }, false, false},
        {"left and right",
         [](style& s) {
             // One offset alone does not count as layout, as the "left" row shows, but the
             // opposite pair does. The same holds for top with bottom.
             s.rect.left = size_value::from_pixels(1);
             s.rect.right = size_value::from_pixels(1);
         },
         true, false},
        {"top and bottom",
         [](style& s) {
             s.rect.top = size_value::from_pixels(1);
             s.rect.bottom = size_value::from_pixels(1);
         },
         true, false},
        {"font size", [](style& s) { s.chars.font_size = size_value::from_pixels(9); }, true,
         false},
        {"text-transform", [](style& s) { s.chars.text_transform = 2; }, true, true},
        {"text-transform none", [](style& s) { s.chars.text_transform = 0; }, false, false},
        {"text-transform inherit", [](style& s) { s.chars.text_transform = INHERIT_INT; }, false,
         false},
        {"content", [](style& s) { s.rect.content = tool::ustring(u"x"); }, true, true},
        {"margin", [](style& s) { s.rect.margin[3] = size_value::from_pixels(1); }, true, false},
        {"overflow", [](style& s) { s.rect.overflow_y = overflow_auto; }, true, false},
        {"visibility", [](style& s) { s.rect.visibility = 2; }, true, false},
        {"max-height", [](style& s) { s.rect.max_height = size_value::from_pixels(1); }, true,
         false},
    };
    for (const auto& c : cases) {
        style s;
        c.set(s);
        EXPECT_EQ(s.affects_layout(), c.layout) << c.what;
        // Text counts as transformed for content or a real text-transform value. None (0) and
        // inherit do not count.
        EXPECT_EQ(s.transforms_text(), c.text) << c.what;
    }
}

TEST(StyleRecord, BorderAndOverflowQueries) {
    const struct {
        int32_t border_style;
        size_value width;
        uint32_t color;
        // The side flag needs a set style other than none and a width that is not zero; an unset
        // width passes. The border flag is narrower: a solid side with an unset or ordinary colour
        // fails it, while a dotted, dashed or transparent one passes.
        bool side;
        bool border;
    } borders[] = {
        {border_solid, size_value(), NO_COLOR, true, false},
        {border_dotted, size_value(), NO_COLOR, true, true},
        {border_solid, size_value(), TRANSPARENT_COLOR, true, true},
        {border_solid, size_value(), 0x0000FF, true, false},
        {border_dashed, size_value(), 0x0000FF, true, true},
        {border_solid, size_value::from_pixels(0), NO_COLOR, false, false},
        {border_none, size_value::from_pixels(2), NO_COLOR, false, false},
        {UNDEFINED_INT, size_value::from_pixels(2), NO_COLOR, false, false},
    };
    for (const auto& c : borders) {
        style s;
        s.rect.border_style[side_right] = c.border_style;
        s.rect.border_width[side_right] = c.width;
        s.rect.border_color[side_right] = c.color;
        EXPECT_EQ(s.rect.has_border_side(side_right), c.side) << c.border_style;
        EXPECT_EQ(s.has_border(side_right), c.border) << c.border_style << " " << c.color;
        // Only the right side was set, so a query that ignored its side argument would fail here.
        EXPECT_FALSE(s.has_border(side_left));
    }

    const struct {
        int32_t x, y, largest;
    } overflows[] = {
        {UNDEFINED_INT, overflow_scroll, overflow_scroll},
        {overflow_hidden, overflow_auto, overflow_auto},
        {UNDEFINED_INT, UNDEFINED_INT, UNDEFINED_INT},
        {overflow_hidden_scroll, UNDEFINED_INT, overflow_hidden_scroll},
    };
    for (const auto& c : overflows) {
        rect_style r;
        r.overflow_x = c.x;
        r.overflow_y = c.y;
        // An unset axis gives way to a set one, hidden gives way to auto, and two unset axes stay
        // undefined.
        EXPECT_EQ(r.max_overflow(), c.largest) << c.x << " " << c.y;
    }
    // opacity 0xFFFFFFFF is unset, 255 is opaque.
    style s;
    EXPECT_EQ(s.rect.opacity, UNDEFINED_OPACITY);
}

} // namespace
