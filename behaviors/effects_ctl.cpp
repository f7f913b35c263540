// The effects family: the magnifier with its mouse tracker and timer, the reflection drawn into
// the bottom padding, the resizer's handles and drag, and the marquee's settings, hover zones
// and steps; and the family's registrar.
#include "behaviors/effects_ctl.h"

#include "core/tool_symbol_atoms.h"
#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "dom/html_state.h"
#include "graphics/gool_dib.h"
#include "graphics/gool_surface.h"
#include "graphics/image_draw.h"
#include "graphics/image_surfaces.h"
#include "view/html_event.h"
#include "view/html_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace html {

using tool::clamp_double;

namespace {

// Looks the name up and narrows the result to the 32-bit id type that the attribute calls here
// take.
uint32_t attribute(const char* name) {
    return uint32_t(attribute_id_by_cstr(name));
}

tool::value pixels(int n) {
    return tool::value::make_length(n, tool::unit_px);
}

// The mouse in the element's coordinates (its content box's top-left at 0, 0).
gool::point local_point(view* v, block* element, const event_mouse& e) {
    gool::rect content = element->content_rect_in_view(v);
    gool::point p = e.view_position();
    return gool::point(p.x - content.left, p.y - content.top);
}

// A setting that is not given matches no word, so callers reach their default by testing the other
// words first.
bool setting_is(block* element, const char* name, const char16_t* word) {
    tool::ustring text;
    return element->attr_or_style_value(name, text) && text == tool::ustring(word);
}

} // namespace

// --- Magnifier ---

void magnifier_ctl::attach(view* v, block* element) {
    builtin_ctl::attach(v, element);
    if (!v || !element) return;
    // "radius" is only the default for the two axis radii. The lower clamp of 0.1 on those keeps
    // the ratios in track from dividing by zero.
    const double radius = attribute_number(element, attribute("radius"), 200.0);
    radius_x = clamp_double(attribute_number(element, attribute("radius-x"), radius), 0.1, 1000.0);
    radius_y = clamp_double(attribute_number(element, attribute("radius-y"), radius), 0.1, 1000.0);
    // The distance at which magnification ends is the diagonal of the two radii: with the default
    // 200 and 200 it is about 282.8, not 200.
    reach = std::sqrt(radius_x * radius_x + radius_y * radius_y);
    magnification =
        clamp_double(attribute_number(element, attribute("magnification"), 2.0), 1.0, 10.0);
    // The step is the change of factor per animation step. Going from 1.0 to 2.0 by 0.15 takes
    // seven steps, the last one cut short at the target.
    step = clamp_double(attribute_number(element, attribute("magnification-step"), 0.15), 0.1, 2.0);
    tool::ustring selector;
    // Without a selector there is neither a tracker nor an item, and the element behaves as if it
    // had no magnifier.
    if (!element->attributes.get(attribute("magnify"), selector) || selector.is_empty()) return;
    tracker = new magnifier_tracker(this, element);
    v->append_view_handler(tracker.ptr());
    // The items are chosen once, here. Elements that begin to match the selector later are not
    // magnified until the next attach.
    tool::array<tool::handle<block>> found;
    select_all(found, element, tool::wchars(selector.c_str(), selector.length()));
    for (tool::handle<block>& b : found) {
        item it;
        it.element = b;
        items.push(it);
    }
}

// Takes the unmagnified sizes once, at the first tracked mouse move, because every later size is
// computed from them. Measuring again while an item is enlarged would make the enlargement
// compound.
void magnifier_ctl::measure_items() {
    if (measured) return;
    measured = true;
    for (item& it : items) {
        it.base_width = it.element->content_size.width;
        it.base_height = it.element->content_size.height;
    }
}

magnifier_ctl::~magnifier_ctl() {
    // The view's handler list may still hold the tracker after this object is gone, so its pointer
    // back has to be cleared.
    if (tracker) tracker->magnifier = nullptr;
}

void magnifier_ctl::detach(view* v, block* element) {
    // The local handle keeps the tracker alive through its removal from the view. Its pointer back
    // is cleared first, so a detach of the tracker during the removal leaves this object alone.
    tool::handle<magnifier_tracker> kept = tracker;
    if (kept) {
        kept->magnifier = nullptr;
        if (v) v->remove_view_handler(kept.ptr());
    }
    tracker = nullptr;
    builtin_ctl::detach(v, element);
}

// Sets the factor each item should reach for this mouse position and returns how many are not
// there yet. Nothing is resized here; step_factors does that.
int magnifier_ctl::track(view* v, const gool::point& mouse) {
    measure_items();
    // Ratios stretch the axis of the smaller radius so that the distance measure is round.
    const double stretch_x = radius_x < radius_y ? radius_y / radius_x : 1.0;
    // With radii 100 and 200 horizontal distances count double, so the effect ends at about 112
    // pixels sideways and 224 pixels up or down.
    const double stretch_y = radius_y < radius_x ? radius_x / radius_y : 1.0;
    int count = 0;
    for (int i = items.size() - 1; i >= 0; --i) {
        item& it = items[i];
        gool::rect r = it.element->box_rect_in_view(v);
        // The distance is to the nearest edge of the box and is zero inside it, so an item under
        // the mouse gets the full magnification.
        double dx = std::max({0, r.left - mouse.x, mouse.x - r.right}) * stretch_x;
        double dy = std::max({0, r.top - mouse.y, mouse.y - r.bottom}) * stretch_y;
        double d = std::sqrt(dx * dx + dy * dy);
        // The factor falls linearly with distance. With magnification 2.0 it is 2.0 at distance 0,
        // 1.5 at half the reach and 1.0 from the reach on, without a jump at the border.
        it.target = d >= reach ? 1.0 : 1.0 + (magnification - 1.0) * (1.0 - d / reach);
        if (it.factor != it.target) ++count;
    }
    return count;
}

// Sends all items back towards their normal size, and like track only sets targets and counts the
// items that still have to move.
int magnifier_ctl::let_go() {
    int count = 0;
    for (item& it : items) {
        it.target = 1.0;
        if (it.factor != 1.0) ++count;
    }
    return count;
}

tool::ustring magnifier_ctl::factor_text(double factor) {
    char text[32];
    // Rounds down to quarters, so that style rules can match a few fixed values. The 0.1 lets a
    // factor just below a quarter count as that quarter: 1.48 gives "1.50", while 1.45 gives
    // "1.25" and 1.15 gives "1.00".
    std::snprintf(text, sizeof text, "%.2f", std::floor(factor * 4 + 0.1) / 4);
    return tool::ustring(text);
}

// Moves each factor one step towards its target and resizes the items to suit. The result is still
// true for the step in which the last item arrives; the call after that finds nothing to move and
// returns false.
bool magnifier_ctl::step_factors(view* v, block* element) {
    if (!v || !element) return false;
    static const uint32_t magnified = attribute("magnified");
    // The area gathers the boxes before and after the resizing, so that places the items have left
    // are repainted too.
    gool::rect area;
    for (item& it : items)
        area.unite(it.element->box_rect_in_view(v));
    changing = 0;
    for (item& it : items) {
        if (it.factor == it.target) continue;
        ++changing;
        // Cutting the step at the target makes the factor land on it exactly, which the equality
        // tests here and in track depend on.
        if (it.factor < it.target)
            it.factor = std::min(it.factor + step, it.target);
        else
            it.factor = std::max(it.factor - step, it.target);
        // At normal size the attribute is removed rather than set to "1.00", so its mere presence
        // tells a magnified item.
        if (it.factor == 1.0)
            (void)it.element->remove_attribute(magnified);
        else
            (void)it.element->set_attribute(magnified, factor_text(it.factor));
        // Computed from the base size, not the current one, so the truncation does not add up over
        // the steps: a base of 48 at factor 1.15 gives 55.
        int width = int(it.base_width * it.factor);
        int height = int(it.base_height * it.factor);
        // With no maximal size the fallback comes back.
        const int max_width = it.element->get_max_width(v, false, INT32_MAX);
        const int max_height = it.element->get_max_height(v, false, INT32_MAX);
        // A maximum of zero or less is ignored; otherwise an item stops growing at its own limit
        // although its factor goes on.
        if (max_width > 0) width = std::min(width, max_width);
        if (max_height > 0) height = std::min(height, max_height);
        it.element->set_style_property(tool::string("width"), pixels(width));
        it.element->set_style_property(tool::string("height"), pixels(height));
    }
    // The parent is laid out again because a changed item moves its siblings. The update must run
    // before the boxes are read a second time, or the area would hold the old positions twice.
    v->request_element_update(element->parent ? element->parent : element, true);
    v->update_now();
    for (item& it : items)
        area.unite(it.element->box_rect_in_view(v));
    v->invalidate(area);
    v->update_now();
    return changing > 0;
}

bool magnifier_ctl::on_timer(view* v, block* element, uint32_t timer_id, int kind) {
    if (timer_id != 1 && kind != 1) return false;
    return step_factors(v, element);
}

// The view's list hears each event of the road once per phase and the leaves of every hover
// change: a move counts in its bubbling phase, a leave only when the mouse left the view (no
// element receives it).
bool magnifier_tracker::on_mouse(view* v, block* element, event_mouse& e) {
    // The magnifier is null once it has been detached or destroyed, while the view may still be
    // calling this handler.
    if (!magnifier || !v || (e.event_code & SINKING)) return false;
    int count = 0;
    switch (e.plain_code()) {
    case MOUSE_MOVE:
        count = magnifier->track(v, e.view_position());
        break;
    case MOUSE_LEAVE:
        if (element) return false;
        count = magnifier->let_go();
        break;
    default:
        return false;
    }
    // A count of zero means that all factors are at their targets, so mouse moves out of reach
    // start no timer.
    if (count) {
        // The handle keeps the element alive while the step below updates the view. That first
        // step is made at once, without waiting for the timer.
        tool::handle<block> keep = target;
        v->start_element_timer(target.ptr(), 1, 1, 0, 1);
        (void)magnifier->step_factors(v, target.ptr());
    }
    return false;
}

void magnifier_tracker::detach(view* v, block* element) {
    // Cuts the link from the tracker's side. The magnifier drops its handle as well, so its own
    // detach later finds no tracker to remove.
    if (magnifier) {
        tool::handle<magnifier_tracker> keep(this);
        magnifier_ctl* owner = magnifier;
        magnifier = nullptr;
        owner->tracker = nullptr;
    }
    ctl::detach(v, element);
}

// --- Reflection ---

void reflection_ctl::attach(view* v, block* element) {
    builtin_ctl::attach(v, element);
    // The reflection is painted below the content box; detach takes the flag away again.
    if (element) element->flags |= flag_paints_beyond_box;
}

void reflection_ctl::detach(view* v, block* element) {
    if (element) element->flags &= ~uint32_t(flag_paints_beyond_box);
    builtin_ctl::detach(v, element);
}

// Turns an opacity into a factor for a multiplication followed by a shift of 8 bits: 0.5 gives
// 128, and 1.0 gives 256, cut to 255. The negated comparison sends NaN to 0 along with negative
// values.
int reflection_ctl::opacity_factor(double opacity) {
    double scaled = std::trunc(opacity * 256);
    if (!(scaled > 0)) return 0;
    return scaled > 255 ? 255 : int(scaled);
}

namespace {

double setting_number(block* element, const char* name, double default_value) {
    tool::ustring text;
    if (!element->attr_or_style_value(name, text)) return default_value;
    return number_or(text, default_value);
}

} // namespace

bool reflection_ctl::draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) {
    if (!element) return false;
    const int a0 = opacity_factor(setting_number(element, "-reflection-opacity-start", 0.5));
    const int a1 = opacity_factor(setting_number(element, "-reflection-opacity-end", 0.0));
    const int blur = int(setting_number(element, "-reflection-blur-radius", 0));
    // r is the content box on the surface; the band is its lowest h rows, h at most the
    // bottom padding.
    const gool::point at(r.left, r.top);
    const int content_height = element->content_size.height;
    // Content 300 high over a bottom padding of 40 gives a band of 40 rows, showing content rows
    // 260 to 299. Without bottom padding there is no reflection.
    const int h = std::min(content_height, element->paddings.bottom);
    const int left = at.x - element->paddings.left;
    const int width =
        element->content_size.width + element->paddings.left + element->paddings.right;
    if (h <= 0 || width <= 0) return false;
    tool::handle<gool::dib32> band(new gool::dib32(width, h));
    if (!band->is_valid()) return false;
    // Starts the fourth byte of all pixels at 255, the value that the fading loop below leaves
    // unchanged.
    band->fill_rect(gool::rect(0, 0, width - 1, h - 1), 0xFF000000);
    {
        // The painter lives only in this block, so it is finished with the band before the rows
        // are changed directly.
        gool::dib_surface painter(band.ptr(), true);
        painter.set_origin(left, at.y + content_height - h);
        gool::rect border_box;
        element->draw_background(v, painter, at, border_box, false);
        element->draw_content(v, painter, at);
    }
    tool::array<uint8_t> row;
    row.set_size(width * 4);
    // Turns the band upside down in place by swapping rows from both ends, so that the content's
    // lowest row comes first, next to the content. With 5 rows it swaps 0 with 4 and 1 with 3, and
    // row 2 stays.
    for (int i = 0; i < h - 1 - i; ++i) {
        uint8_t* top = band->row(i);
        uint8_t* bottom = band->row(h - 1 - i);
        std::memcpy(row.head(), top, size_t(width) * 4);
        std::memcpy(top, bottom, size_t(width) * 4);
        std::memcpy(bottom, row.head(), size_t(width) * 4);
    }
    for (int y = 0; y < h; ++y) {
        const int f = row_factor(a0, a1, y, h);
        uint8_t* p = band->row(y);
        // Scales the byte's distance from 255. A 255 stays 255 for any factor; a 0 becomes 128
        // with factor 128 and 255 with factor 0.
        for (int x = 0; x < width; ++x, p += 4)
            p[3] = uint8_t(255 - (((255 - p[3]) * f) >> 8));
    }
    band->drop_derived();
    // Has to follow the fading, since the colours are multiplied by the final fourth byte.
    gool::premultiply(*band);
    if (blur) gool::dib32::reflect_blur(*band, blur, blur);
    // The target starts at the row just below the content. As h is at most the bottom padding, the
    // band stays inside that padding.
    gool::rect area(left, at.y + content_height, left + width - 1, at.y + content_height + h - 1);
    (void)gool::blit_dib_to_dc(&s, band.ptr(), area, gool::rect(0, 0, width - 1, h - 1));
    return false;
}

// --- Resizer ---

namespace {

// One row per handle; the row's index is also the index into handles and the value kept in active.
// The two flags tell which sizes a drag of the handle sets.
struct handle_row {
    int anchor;
    int32_t cursor;
    bool width;
    bool height;
};

const handle_row handle_rows[resizer_ctl::handle_count] = {
    {7, 5, false, false}, {8, 8, false, false}, {9, 6, false, false}, {6, 7, true, false},
    {3, 5, true, true},   {2, 8, false, true},  {1, 6, false, false}, {4, 7, false, false},
};

} // namespace

void resizer_ctl::build_handles(block* element) {
    // The border box relative to the content's top-left corner, with inclusive right and bottom
    // edges. Content 100 wide with padding 5 and border 1 on both sides runs from -6 to 105.
    gool::rect box(
        -element->paddings.left - element->borders.left,
        -element->paddings.top - element->borders.top,
        element->content_size.width - 1 + element->paddings.right + element->borders.right,
        element->content_size.height - 1 + element->paddings.bottom + element->borders.bottom);
    for (int i = 0; i < handle_count; ++i) {
        gool::rect square(0, 0, 7, 7);
        square.align_to_point(handle_rows[i].anchor, box.anchor_point(handle_rows[i].anchor));
        handles[i] = square;
    }
    built = true;
}

// Finds nothing before the first painting, since only draw_foreground builds the handles. Where
// handles overlap on a small element, the one with the lower index wins.
int resizer_ctl::handle_at(const gool::point& p) const {
    if (!built) return -1;
    for (int i = 0; i < handle_count; ++i)
        if (handles[i].contains(p)) return i;
    return -1;
}

bool resizer_ctl::draw_foreground(view* v, block* element, gool::surface& s, const gool::rect& r) {
    if (!element) return false;
    // The element's own foreground goes first so that the handles lie on top of it.
    element->draw_foreground(v, s, r, true);
    // Rebuilt at every painting, so the handles follow the element's size after a drag.
    build_handles(element);
    // r starts at the border box, while the handles are relative to the content box, so border and
    // padding are added.
    const gool::point at(r.left + element->borders.left + element->paddings.left,
                         r.top + element->borders.top + element->paddings.top);
    for (const gool::rect& h : handles) {
        gool::rect drawn = h + at;
        s.draw_3d_rect(drawn.left, drawn.top, drawn.right, drawn.bottom, 0, 0, 0x0000FF00);
    }
    // The foreground layer is drawn above, once: the element need not draw it again.
    return true;
}

bool resizer_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!v || !element || (e.code() & SINKING)) return false;
    const bool dragging = active != int32_t(0x80000000);
    const gool::point p = local_point(v, element, e);
    // During a drag the held handle counts as the one under the mouse, so the cursor stays the
    // same when the mouse runs ahead of the layout.
    const int under = dragging ? active : handle_at(p);
    const uint32_t code = e.plain_code();
    if ((code == MOUSE_MOVE || code == MOUSE_CHECK) && under >= 0)
        e.cursor = handle_rows[under].cursor;
    if (!dragging) {
        if (code != MOUSE_DOWN || under < 0) return false;
        active = under;
        grab_x = p.x - handles[under].left;
        grab_y = p.y - handles[under].top;
        // With the capture, moves and the release still arrive when the mouse leaves the element.
        // The release branch below gives it back and clears active together.
        v->set_capture_grab(element);
        return true;
    }
    if (code == MOUSE_UP) {
        v->set_capture(nullptr);
        active = int32_t(0x80000000);
        return true;
    }
    if (code != MOUSE_MOVE) return false;
    const handle_row& row = handle_rows[active];
    // The handles with neither flag can be pressed and hold the capture until the release, but
    // they change no size.
    if (!row.width && !row.height) return false;
    if (row.width) element->set_style_property(tool::string("width"), pixels(p.x + grab_x));
    if (row.height) element->set_style_property(tool::string("height"), pixels(p.y + grab_y));
    v->request_element_update(element, true);
    return true;
}

// --- Marquee ---

void marquee_ctl::attach(view* v, block* e) {
    builtin_ctl::attach(v, e);
    // Kept so that the posted start task can tell whether the marquee is still attached to its
    // element.
    element = e;
    if (!e) return;
    if (setting_is(e, "-marquee", u"horizontal")) {
        horizontal = true;
    } else if (setting_is(e, "-marquee", u"vertical")) {
        horizontal = false;
    } else {
        // Without an explicit axis the marquee is vertical only if overflow-y is given and not
        // visible and the flow is neither 2 nor 3.
        tool::handle<style> s = e->get_style(v);
        const int32_t flow = s ? s->rect.flow.keyword : UNDEFINED_INT;
        const int32_t overflow_y = s ? s->rect.overflow_y : UNDEFINED_INT;
        horizontal = flow == 2 || flow == 3 ||
                     !(overflow_y != UNDEFINED_INT && overflow_y != overflow_visible);
    }
    forward = !setting_is(e, "-marquee-direction", u"reverse");
    speed = setting_is(e, "-marquee-speed", u"slow")   ? 1
            : setting_is(e, "-marquee-speed", u"fast") ? 3
                                                       : 2;
    tool::ustring count;
    // "infinite" or no setting leaves the default count. A text that is not a number gives 0, and
    // draw_content then does not start the marquee.
    if (e->attr_or_style_value("-marquee-play-count", count) && !count.is_empty() &&
        count != tool::ustring(u"infinite"))
        play_count = int32_t(number_or(count, 0.0));
    if (setting_is(e, "-marquee-style", u"scroll"))
        style_code = 0;
    else if (setting_is(e, "-marquee-style", u"slide"))
        style_code = 1;
    else if (setting_is(e, "-marquee-style", u"alternate"))
        style_code = 2;
    // The moving axis is made scrollable, because step moves the content through the scroll
    // position.
    e->set_style_attribute(tool::string(horizontal ? "overflow-x" : "overflow-y"),
                           tool::ustring(u"hidden-scroll"));
}

void marquee_ctl::detach(view* v, block* e) {
    // A start task still waiting compares this with its target and then does nothing.
    element = nullptr;
    builtin_ctl::detach(v, e);
}

namespace {

// Starts the marquee's animator on its element once the current event is over.
class marquee_start_task : public task {
public:
    marquee_start_task(view* v, marquee_ctl* m, block* e) : owner(v), marquee(m), target(e) {}
    void run() override {
        // By the time the task runs, the element may have left the view or lost the marquee. The
        // view pointer is compared before it is used.
        if (target->get_view() == owner && marquee->element.ptr() == target.ptr())
            (void)owner->add_animation(target.ptr(), marquee.ptr(), nullptr, nullptr);
    }
    view* owner;
    tool::handle<marquee_ctl> marquee;
    tool::handle<block> target;
};

} // namespace

bool marquee_ctl::draw_content(view* v, block* e, gool::surface& s, const gool::rect& r) {
    (void)s;
    (void)r;
    // Painting is what starts the marquee, so a running animator has to be recognised here, or
    // each painted step would post another start.
    if (!v || !element || !e || e->animator.ptr() == static_cast<block_animator*>(this) ||
        play_count == 0)
        return false;
    // A marquee that has made its passes is not started again: the start would end at its
    // first step, whose end repaints the element, whose paint would start it again, for ever.
    if (direction_override == 255 && passes >= pass_limit()) return false;
    tool::handle<task> start(new marquee_start_task(v, this, e));
    (void)v->post_task(start.ptr(), false);
    return false;
}

// Each step moves by one pixel, so the speed lies in the interval alone: the shorter it is, the
// faster the marquee.
uint32_t marquee_ctl::interval_of(int32_t speed) {
    switch (speed) {
    case 1:
        return 51;
    case 2:
        return 31;
    case 3:
        return 15;
    default:
        return 0;
    }
}

// Moves the scroll position by one pixel and returns the interval until the next step. Running
// past an end counts as a pass, and then the style decides whether to wrap or turn.
uint32_t marquee_ctl::step(view* v, block* e, uint32_t now) {
    (void)now;
    if (!e) return 0;
    // In the hover zones that hold the marquee still, the interval is returned without moving, so
    // the animation stays alive for when the mouse moves on.
    if (speed_override == 0) return 51;
    const gool::point at = e->scroll_position();
    const int pos = horizontal ? at.x : at.y;
    const int size = horizontal ? e->content_size.width : e->content_size.height;
    const gool::size laid_out = e->intrinsic_size();
    const int extent = horizontal ? laid_out.width : laid_out.height;
    const bool ahead = direction_override != 255 ? direction_override == 1 : forward;
    const int32_t style = style_code == undefined ? 0 : style_code;
    int next = pos;
    int32_t done = passes;
    if (ahead) {
        // With a box of 200 and content of 500, scroll goes on to 500, when the content has left
        // completely, and slide to 300, when its end is in view. Both then jump to -200, so that
        // the content enters from the far side. Alternate turns round past 300.
        next = pos + 1;
        if (style == 0 && next > extent) {
            ++done;
            next = -size;
        } else if (style == 1 && next > extent - size) {
            ++done;
            next = -size;
        } else if (style == 2 && next > extent - size) {
            ++done;
            forward = !forward;
        }
    } else {
        // The mirror of the forward case: with the same sizes, scroll wraps after -200 and slide
        // after 0, both to 500, and alternate turns round past 0.
        next = pos - 1;
        if (style == 0 && next < -size) {
            ++done;
            next = extent;
        } else if (style == 1 && next < 0) {
            ++done;
            next = extent;
        } else if (style == 2 && next < 0) {
            ++done;
            forward = !forward;
        }
    }
    passes = done;
    // The limit is not applied while the mouse steers, so a marquee can be moved by hover after
    // its last pass. When it stops, the new position is not set and the content stays where the
    // previous step left it.
    if (direction_override == 255 && passes >= pass_limit()) {
        if (v) v->stop_animation(e);
        return 0;
    }
    e->set_scroll_position(horizontal ? gool::point(next, at.y) : gool::point(at.x, next), true);
    if (v) v->refresh_element(e);
    return interval_of(speed_override != undefined ? speed_override : speed);
}

// The eight zones run along the moving axis: the first three go back, fastest at the edge, the
// middle two stand still, and the last three go ahead, fastest at the other edge. Positions
// outside them stand still.
void marquee_ctl::zone_overrides(int zone, uint8_t& direction, int32_t& speed) {
    static const struct {
        uint8_t direction;
        int32_t speed;
    } zones[8] = {{0, 3}, {0, 2}, {0, 1}, {0, 0}, {0, 0}, {1, 1}, {1, 2}, {1, 3}};
    if (zone < 0 || zone > 7) {
        direction = 1;
        speed = 0;
        return;
    }
    direction = zones[zone].direction;
    speed = zones[zone].speed;
}

bool marquee_ctl::on_mouse(view* v, block* e, event_mouse& ev) {
    if (!v || !e) return false;
    switch (ev.plain_code()) {
    case MOUSE_MOVE: {
        const gool::point p = local_point(v, e, ev);
        const int size = horizontal ? e->content_size.width : e->content_size.height;
        const int along = horizontal ? p.x : p.y;
        // In a box of 400, position 130 falls in zone 2, which goes back slowly. The product is
        // taken in 64 bits so it cannot overflow, and an empty box gives -1 instead of a division
        // by zero.
        const int zone = size > 0 ? int(int64_t(along) * 8 / size) : -1;
        // Negative positions are tested separately because the division truncates towards zero and
        // would put a position just before the box into zone 0.
        zone_overrides(along < 0 ? -1 : zone, direction_override, speed_override);
        break;
    }
    case MOUSE_LEAVE:
        // 255 and undefined mean no override, so the marquee goes back to its own direction, speed
        // and pass limit.
        direction_override = 255;
        speed_override = undefined;
        break;
    default:
        break;
    }
    return false;
}

void register_effect_behaviors() {
    register_builtin<reflection_ctl>(builtin_behavior::reflection);
    register_builtin<magnifier_ctl>(builtin_behavior::magnifier);
    register_builtin<resizer_ctl>(builtin_behavior::resizer);
    register_builtin<marquee_ctl>(builtin_behavior::marquee);
}

} // namespace html
