// Lays out and paints random documents: markup whose "style" attributes set the layout and text
// properties, parsed into a tree, each element styled from its attribute, laid out in a view at
// several client sizes and painted into a small image, then changed (attributes, styles,
// children, text) and laid out and painted again.
#include "css/html_style.h"
#include "css/parse/css_parser.h"
#include "css/parse/css_value_lists.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "fuzz/fuzz_documents.h"
#include "graphics/font.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "layout/box/layer_list.h"
#include "layout/layout_dump.h"
#include "layout/scroll/html_scroll_geometry.h"
#include "tests/support/recording_view.h"
#include "view/html_event.h"

#include <cstddef>
#include <cstdint>

namespace {

// Applies "name: value; ..." declarations to the record through the property dispatcher.
void apply_style_text(html::style& record, const tool::ustring& text, html::document* doc) {
    const char16_t* p = text.c_str();
    const char16_t* end = p + text.length();
    while (p < end) {
        const char16_t* colon = p;
        while (colon < end && *colon != u':' && *colon != u';')
            ++colon;
        if (colon >= end) break;
        if (*colon == u';') {
            p = colon + 1;
            continue;
        }
        tool::string name;
        for (const char16_t* c = p; c < colon; ++c)
            if (*c > u' ' && *c < 0x7F) name += char(*c);
        const char16_t* stop = colon + 1;
        while (stop < end && *stop != u';')
            ++stop;
        css_parser parser(tool::slice<char16_t>(colon + 1, int(stop - colon - 1)), doc,
                          "fuzz:style", "", 1);
        (void)html::parse_and_apply_declaration(record, parser, name, nullptr);
        p = stop < end ? stop + 1 : end;
    }
}

// The font stands in for the cascade's: a few faces (the test face, a Latin face that shapes
// Arabic and Hebrew and falls back for CJK, a CJK face) at a few sizes, chosen by the declared
// family and size, so that the process-wide font cache stays small.
gool::font* pick_font(const html::style& s) {
    static const char* const families[] = {"Vantle Test Box", "DejaVu Sans", "WenQuanYi Micro Hei"};
    static const int32_t sizes[] = {150, 75, 9, 300, 1200};
    uint32_t f = uint32_t(s.chars.font_family.length());
    uint32_t z = uint32_t(s.chars.font_size.primary.is_undefined() ? 0 : 1 + (f & 3));
    return gool::font_cache::get(families[f % 3], sizes[z % 5], s.chars.font_weight > 500, false);
}

// Every element of the tree gets the record of its tag's defaults, displayed as a block unless
// they say otherwise (as the master style sheet would have it), with its style attribute
// applied, the way the cascade would give it.
void style_tree(html::view* v, html::block* root, html::document* doc) {
    tool::array<html::block*> pending;
    pending.push(root);
    while (!pending.is_empty()) {
        html::block* e = pending.last();
        pending.pop();
        tool::handle<html::style> own(new html::style(*e->get_style(nullptr)));
        if (own->rect.display == html::UNDEFINED_INT) own->rect.display = html::display_block;
        tool::ustring text;
        if (e->attributes.get(html::attr_style, text)) apply_style_text(*own, text, doc);
        own->font = pick_font(*own);
        e->style = own;
        e->ensure_layout_manager(v, own);
        for (int i = 0; i < e->children.size(); ++i)
            if (html::block* child = e->children[i].ptr()) pending.push(child);
    }
}

// Lays the document out, then paints it into a small image from an offset that the mode
// chooses, so that clipping, culling and the text painters run on every tree.
void lay_out(html::view* v, html::document* doc, int width, int height) {
    doc->layout_at(v, width, height);
    tool::string text = html::layout_dump(doc);
    (void)text;
    gool::dib_surface surface(&fuzz_documents::blank_image(64, 48), false);
    doc->draw(v, surface, gool::point(-(width & 31), -(height & 15)));
}

// Layers, scrolling, hit tests and caret geometry: every positioned element goes into its
// positioning container's list, the lists paint into a small image, containers take SCROLL
// events, pans and scroll positions from the input's bytes, and hit tests, position queries and
// caret steps run at points the bytes choose, extreme ones among them.
void probe_layers_and_positions(html::view* v, html::document* doc, const uint8_t* bytes,
                                int length) {
    tool::array<tool::handle<html::block>> all;
    tool::array<html::block*> pending;
    pending.push(doc);
    while (!pending.is_empty() && all.size() < 4096) {
        html::block* e = pending.last();
        pending.pop();
        all.push(tool::handle<html::block>(e));
        for (int i = 0; i < e->children.size(); ++i)
            if (html::block* child = e->children[i].ptr()) pending.push(child);
    }
    for (const tool::handle<html::block>& e : all)
        if (e.ptr() != doc && e->is_positioned(v))
            if (html::block* owner = e->positioning_container(v))
                html::layer_list::insert(v, owner, e.ptr());
    auto byte_at = [&](int i) {
        return length > 0 ? int(bytes[uint32_t(i) % uint32_t(length)]) : 0;
    };
    auto coordinate = [&](int i) {
        static const int32_t extremes[] = {INT32_MIN, -1, 0, INT32_MAX, 1 << 28, -(1 << 28)};
        int b = byte_at(i);
        return b < 6 ? extremes[b] : (b - 128) * 7;
    };
    {
        gool::dib_surface surface(&fuzz_documents::blank_image(64, 64), false);
        for (const tool::handle<html::block>& e : all)
            if (e->layers && !e->layers->is_empty()) {
                e->layers->draw_pass(surface, v, e.ptr(), false, gool::point(coordinate(1), 0));
                e->layers->draw_pass(surface, v, e.ptr(), true, gool::point(0, coordinate(2)));
                e->layers->draw_all(surface, v, e.ptr());
            }
    }
    for (int k = 0; k < all.size() && k < 64; ++k) {
        html::block* e = all[k].ptr();
        gool::point p(coordinate(k * 3), coordinate(k * 3 + 1));
        (void)e->hit_test(v, p.x, p.y);
        html::bookmark b = e->position_at(v, p);
        gool::rect r;
        if (html::block* container = e->as_container()) {
            auto* c = static_cast<html::block_container*>(container);
            c->set_scroll_position(p, (byte_at(k) & 1) != 0);
            html::event_scroll scroll(c, uint32_t(byte_at(k + 5) % 10), (byte_at(k) & 2) != 0,
                                      coordinate(k + 7));
            (void)c->on_scroll(v, scroll);
            html::event_gesture_pos pan(c, html::GESTURE_PAN, 0, 0);
            pan.delta_x = coordinate(k + 2);
            pan.delta_y = coordinate(k + 4);
            pan.time_delta = uint32_t(byte_at(k + 6));
            (void)c->on_gesture(v, pan);
            html::scroll_geometry g;
            (void)c->query_behaviors_geometry(v, g);
        }
        if (!e->is_para()) continue;
        auto* para = static_cast<html::para*>(e);
        for (int step = 0; step < 8 && !b.is_null(); ++step) {
            bool moved = (byte_at(k + step) & 1) ? para->next_caret_position(b)
                                                 : para->prev_caret_position(b);
            if (!moved || b.is_null()) break;
            if (b.element.ptr() == para) (void)para->caret_rect(v, b, r);
        }
        html::bookmark start, end;
        (void)para->word_range_at(v, html::bookmark(para, byte_at(k)), start, end);
        (void)para->caret_rect(v, html::bookmark(para, coordinate(k)), r);
        (void)para->view_rect(v);
        (void)para->local_box_rect(v);
        (void)para->line_rect_of(v, html::bookmark(para, byte_at(k + 1)));
        (void)para->text_x_range(v);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 16384) return 0;
    uint8_t mode = data[0];
    const uint8_t* bytes = data + 1;
    int length = int(size - 1);
    // No style sheets: each element is styled from its own "style" attribute below.
    fuzz_documents::parsed_document parsed("file:///fuzz/layout.htm", bytes, length, false);
    html::recording_view& view = parsed.view;
    tool::handle<html::document>& doc = parsed.doc;
    style_tree(&view, doc.ptr(), doc.ptr());
    const int sizes[][2] = {{800, 600}, {1, 1}, {0, 0}, {100000, 30}, {37, 100000}};
    for (int i = 0; i < 3; ++i) {
        const int* s = sizes[(mode + i) % 5];
        lay_out(&view, doc.ptr(), s[0], s[1]);
    }

    // Changes: a restyle of every element, an attribute, a relayout request, a moved child and
    // a slot emptied during layout.
    html::block* first = doc->child_count() > 0 ? doc->children[0].ptr() : nullptr;
    if (first) {
        first->set_attribute(html::attr_style, tool::ustring(u"width: 50%; margin: -3px 1*"));
        doc->invalidate_style(true);
        style_tree(&view, doc.ptr(), doc.ptr());
        if (mode & 1) first->request_relayout(&view, (mode & 2) != 0);
        if (first->child_count() > 1) {
            tool::handle<html::block> moved = first->children[0];
            if (html::block::remove_from_parent(moved.ptr(), false))
                (void)html::block::insert_child(doc.ptr(), doc->child_count(), moved.ptr());
        }
        if (mode & 4) {
            html::block* taken = doc->clear_child_at(0);
            style_tree(&view, doc.ptr(), doc.ptr());
            lay_out(&view, doc.ptr(), 640, 480);
            if (taken) static_cast<tool::resource*>(taken)->release();
        }
    }
    // The moves dropped the styles above them: the stand-in cascade runs again.
    style_tree(&view, doc.ptr(), doc.ptr());
    lay_out(&view, doc.ptr(), (mode & 8) ? 300 : 5, 200);

    // The first paragraph's text replaced by mixed directions, breaks and spaces, then laid
    // out again.
    if (mode & 16) {
        html::block* p = doc.ptr();
        while (p && !p->is_para())
            p = p->child_count() > 0 ? p->children[0].ptr() : nullptr;
        if (p) {
            static const char16_t text[] =
                u"ab \u05D0\u05D1 \u0627\u0644 \u4E00\u00AD\r\nx\u200F\u2009y";
            (void)p->set_text(&view, html::wchars(text, int(sizeof(text) / 2 - 1)));
            style_tree(&view, doc.ptr(), doc.ptr());
            lay_out(&view, doc.ptr(), 60, 200);
        }
    }

    probe_layers_and_positions(&view, doc.ptr(), bytes, length);
    return 0;
}
