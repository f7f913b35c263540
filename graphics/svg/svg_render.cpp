// What the SVG reader does with the values it read: the presentation record and its element
// frames, the viewport of "svg", the shapes drawn at their end tags, gradients and their stops.
#include "graphics/svg/svg_parser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace agg_svg {

namespace {

template <class T>
void append_bytes(std::vector<uint8_t>& bytes, const T& value) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}

// Copies the bytes out instead of casting the pointer, because a value can start at any offset,
// for instance after a gradient id of 5 characters. T has to be trivially copyable and the same
// type that append_bytes stored at this position.
template <class T>
T read_bytes(const std::vector<uint8_t>& bytes, size_t position) {
    T value;
    std::memcpy(&value, bytes.data() + position, sizeof value);
    return value;
}

// The alpha of a colour scaled by an opacity, rounded.
agg::int8u scaled_alpha(agg::int8u alpha, double opacity) {
    // Adding 0.5 before truncating rounds to the nearest: 255 * 0.5 is 127.5, which becomes 128.
    // The clamp comes before the narrowing cast, so an opacity above 1 ends at 255 at most and a
    // negative one at 0, with no wrapping round.
    return agg::int8u(std::max(0.0, std::min(255.0, std::trunc(alpha * opacity + 0.5))));
}

} // namespace

// Keeps a pointer to the canvas, which therefore has to outlive the record. The user transform
// starts as the identity and lives in the canvas, unlike the other saved fields, which are members
// here.
attribute_record::attribute_record(agg2d& target) : canvas(&target) {
    canvas->set_user_transform(agg::trans_affine());
}

// Notes where saved_ ends now, so the entries added while this frame is on top are the ones
// pop_frame will put back.
void attribute_record::push_frame(bool frame_in_defs) {
    frames_.push_back({saved_.size(), 0, frame_in_defs});
}

// Has to be called before the field is changed, since it stores the current value for pop_frame.
// With no frame open nothing is stored and the change stays.
void attribute_record::save(field f) {
    if (frames_.empty()) return;
    frame& top = frames_.back();
    uint32_t bit = uint32_t(1) << f;
    // The first save of a field in a frame is the one that counts. If an element sets its fill
    // twice, a second entry would hold the element's own first value, and pop_frame, which goes
    // forward, would end on that one instead of the parent's.
    if (top.saved_bits & bit) return;
    top.saved_bits |= bit;
    saved_.push_back({int(f), value_bytes_.size()});
    switch (f) {
    case FIELD_FILL_KIND:
        append_bytes(value_bytes_, fill_kind);
        break;
    case FIELD_FILL_COLOR:
        append_bytes(value_bytes_, fill_color);
        break;
    case FIELD_FILL_GRADIENT:
    // An id has no fixed length, so its size goes in front of its characters, and write_back reads
    // the two in the same order.
    case FIELD_STROKE_GRADIENT: {
        const std::string& text = f == FIELD_FILL_GRADIENT ? fill_gradient : stroke_gradient;
        append_bytes(value_bytes_, text.size());
        value_bytes_.insert(value_bytes_.end(), text.begin(), text.end());
        break;
    }
    case FIELD_FILL_RULE:
        append_bytes(value_bytes_, fill_rule);
        break;
    case FIELD_FILL_OPACITY:
        append_bytes(value_bytes_, fill_opacity);
        break;
    case FIELD_STROKE_KIND:
        append_bytes(value_bytes_, stroke_kind);
        break;
    case FIELD_STROKE_COLOR:
        append_bytes(value_bytes_, stroke_color);
        break;
    case FIELD_STROKE_OPACITY:
        append_bytes(value_bytes_, stroke_opacity);
        break;
    case FIELD_STROKE_WIDTH:
        append_bytes(value_bytes_, stroke_width);
        break;
    case FIELD_LINE_CAP:
        append_bytes(value_bytes_, line_cap);
        break;
    case FIELD_LINE_JOIN:
        append_bytes(value_bytes_, line_join);
        break;
    case FIELD_MITER_LIMIT:
        append_bytes(value_bytes_, miter_limit);
        break;
    case FIELD_OPACITY:
        append_bytes(value_bytes_, opacity);
        break;
    case FIELD_CURRENT_COLOR:
        append_bytes(value_bytes_, current_color);
        break;
    case FIELD_USER_TRANSFORM: {
        double m[6];
        canvas->user_transform().store_to(m);
        append_bytes(value_bytes_, m);
        break;
    }
    case FIELD_COUNT:
        break;
    }
}

// The mirror of the switch in save: a case must read the type and order that save wrote, so a new
// field needs a case in both. The stored bytes stay in place until pop_frame drops them.
void attribute_record::write_back(const saved_value& saved) {
    const std::vector<uint8_t>& b = value_bytes_;
    size_t at = saved.position;
    switch (saved.field) {
    case FIELD_FILL_KIND:
        fill_kind = read_bytes<int>(b, at);
        break;
    case FIELD_FILL_COLOR:
        fill_color = read_bytes<agg2d::color>(b, at);
        break;
    case FIELD_FILL_GRADIENT:
    case FIELD_STROKE_GRADIENT: {
        size_t n = read_bytes<size_t>(b, at);
        const char* text = reinterpret_cast<const char*>(b.data() + at + sizeof n);
        (saved.field == FIELD_FILL_GRADIENT ? fill_gradient : stroke_gradient).assign(text, n);
        break;
    }
    case FIELD_FILL_RULE:
        fill_rule = read_bytes<int>(b, at);
        break;
    case FIELD_FILL_OPACITY:
        fill_opacity = read_bytes<double>(b, at);
        break;
    case FIELD_STROKE_KIND:
        stroke_kind = read_bytes<int>(b, at);
        break;
    case FIELD_STROKE_COLOR:
        stroke_color = read_bytes<agg2d::color>(b, at);
        break;
    case FIELD_STROKE_OPACITY:
        stroke_opacity = read_bytes<double>(b, at);
        break;
    case FIELD_STROKE_WIDTH:
        stroke_width = read_bytes<double>(b, at);
        break;
    case FIELD_LINE_CAP:
        line_cap = read_bytes<int>(b, at);
        break;
    case FIELD_LINE_JOIN:
        line_join = read_bytes<int>(b, at);
        break;
    case FIELD_MITER_LIMIT:
        miter_limit = read_bytes<double>(b, at);
        break;
    case FIELD_OPACITY:
        opacity = read_bytes<double>(b, at);
        break;
    case FIELD_CURRENT_COLOR:
        current_color = read_bytes<agg2d::color>(b, at);
        break;
    case FIELD_USER_TRANSFORM: {
        double m[6];
        std::memcpy(m, b.data() + at, sizeof m);
        agg::trans_affine t;
        t.load_from(m);
        canvas->set_user_transform(t);
        break;
    }
    default:
        break;
    }
}

// Undoes what the element changed and closes its frame; with no frame open it does nothing. Inner
// elements must be popped before outer ones. A field is stored at most once per frame, so the
// order of the loop does not affect the result.
void attribute_record::pop_frame() {
    if (frames_.empty()) return;
    const frame& top = frames_.back();
    for (size_t i = top.first_saved; i < saved_.size(); ++i)
        write_back(saved_[i]);
    // A frame that saved nothing has first_saved equal to saved_.size(), where the index below
    // would be out of range. The bytes are cut first, because their new end is read from an entry
    // that the second resize removes.
    if (top.first_saved < saved_.size()) {
        value_bytes_.resize(saved_[top.first_saved].position);
        saved_.resize(top.first_saved);
    }
    frames_.pop_back();
}

// Does the work that needs the attributes but must come before the children: a gradient is set up
// for its stops, and svg sets the viewport for its content. Shapes wait for end_element.
void parser::end_start_tag() {
    switch (code_) {
    case ELEMENT_LINEAR_GRADIENT:
        if (!building_) break;
        building_->kind = 0;
        // Attributes of different elements share a slot: SLOT_X serves x, x1 and cx, so the
        // attribute passed along tells which one is meant. The last argument stands for an
        // attribute that is not given, so a gradient without coordinates runs from (0, 0) to (1,
        // 0).
        building_->x1 = geometry(SLOT_X, ATTR_X1, 0);
        building_->y1 = geometry(SLOT_Y, ATTR_Y1, 0);
        building_->x2 = geometry(SLOT_X2, ATTR_X2, 1);
        building_->y2 = geometry(SLOT_Y2, ATTR_Y2, 0);
        // Registered before its stops are read; add_stop goes on filling the same object through
        // building_. Without an id no paint could name the gradient, so it is not registered.
        if (!id_.empty()) gradients_.set(id_, building_);
        break;
    case ELEMENT_RADIAL_GRADIENT:
        if (!building_) break;
        building_->kind = 1;
        building_->cx = geometry(SLOT_X, ATTR_CX, 0.5);
        building_->cy = geometry(SLOT_Y, ATTR_CY, 0.5);
        building_->r = geometry(SLOT_RX, ATTR_R, 0.5);
        // cx and cy have to be set before this, because they are the fallback for the focal point.
        building_->fx = geometry(SLOT_X2, ATTR_FX, building_->cx);
        building_->fy = geometry(SLOT_Y2, ATTR_FY, building_->cy);
        if (!id_.empty()) gradients_.set(id_, building_);
        break;
    case ELEMENT_SVG:
        set_viewport();
        break;
    default:
        break;
    }
}

// Draws or finishes the element, then clears the state it left. The drawing has to come first,
// since it reads the seen_ flags and the paints in record_ that the lines after the switch reset.
void parser::end_element() {
    switch (code_) {
    case ELEMENT_CIRCLE:
        draw_circle();
        break;
    case ELEMENT_ELLIPSE:
        draw_ellipse();
        break;
    case ELEMENT_LINE:
        draw_line();
        break;
    case ELEMENT_LINEAR_GRADIENT:
    case ELEMENT_RADIAL_GRADIENT:
        building_ = nullptr;
        break;
    case ELEMENT_PATH:
        draw_shape();
        break;
    case ELEMENT_POLYGON:
        canvas_.close_polygon();
        draw_shape();
        break;
    case ELEMENT_POLYLINE:
        draw_shape();
        break;
    case ELEMENT_RECT:
        draw_rect();
        break;
    case ELEMENT_STOP:
        add_stop();
        break;
    default:
        break;
    }
    code_ = ELEMENT_UNKNOWN;
    seen_ = 0;
    align_ = 5;
    slice_ = 0;
    record_.pop_frame();
}

// The first svg element to arrive counts as the outermost one. A negative size throws, while a
// zero width, height or viewBox side returns with the canvas mapping as it was.
void parser::set_viewport() {
    if (!root_viewport_set_) {
        root_viewport_set_ = true;
        // An outermost svg element that declares its size is scaled into the buffer; one that
        // declares none draws in the buffer's own pixels.
        if (seen(ATTR_VIEW_BOX) || seen(ATTR_WIDTH) || seen(ATTR_HEIGHT)) {
            set_root_viewport();
            return;
        }
    }
    double x = geometry(SLOT_X, ATTR_X, 0);
    double y = geometry(SLOT_Y, ATTR_Y, 0);
    double width = geometry(SLOT_WIDTH, ATTR_WIDTH, canvas_.buffer_width());
    double height = geometry(SLOT_HEIGHT, ATTR_HEIGHT, canvas_.buffer_height());
    if (width < 0 || height < 0) throw render_logic_exception();
    if (width == 0 || height == 0) return;
    // Without a viewBox the world and target rectangles are equal, so units keep their size. With
    // viewBox 0 0 100 50 on an svg of 200 x 100 at x 10, y 0, world (0, 0, 100, 50) goes to (10,
    // 0, 210, 100), a scale of 2.
    double world[4] = {x, y, x + width, y + height};
    if (seen(ATTR_VIEW_BOX)) {
        if (view_box_[2] < 0 || view_box_[3] < 0) throw render_logic_exception();
        if (view_box_[2] == 0 || view_box_[3] == 0) return;
        world[0] = view_box_[0];
        world[1] = view_box_[1];
        world[2] = view_box_[0] + view_box_[2];
        world[3] = view_box_[1] + view_box_[3];
    }
    canvas_.viewport(world[0], world[1], world[2], world[3], x, y, x + width, y + height, align_,
                     slice_);
}

void parser::set_root_viewport() {
    // The outermost svg element fills the drawing: its viewBox, else its own width and height
    // (300 x 150 for the one not given), scaled into the buffer.
    double world[4] = {0, 0, geometry(SLOT_WIDTH, ATTR_WIDTH, 300),
                       geometry(SLOT_HEIGHT, ATTR_HEIGHT, 150)};
    // Tested before the viewBox replaces these values, so a negative width or height is refused
    // even when a viewBox is given.
    if (world[2] < 0 || world[3] < 0) throw render_logic_exception();
    if (seen(ATTR_VIEW_BOX)) {
        if (view_box_[2] < 0 || view_box_[3] < 0) throw render_logic_exception();
        world[0] = view_box_[0];
        world[1] = view_box_[1];
        world[2] = view_box_[0] + view_box_[2];
        world[3] = view_box_[1] + view_box_[3];
    }
    // An empty world rectangle cannot be scaled to the buffer, so the mapping stays as it was. The
    // comparison also catches a size lost in rounding, as 1e20 + 1 equals 1e20.
    if (world[2] <= world[0] || world[3] <= world[1]) return;
    canvas_.viewport(world[0], world[1], world[2], world[3], 0, 0, canvas_.buffer_width(),
                     canvas_.buffer_height(), align_, slice_);
}

void parser::draw_circle() {
    // This test is what allows the slot to be read directly below. A missing or negative radius is
    // an error, while a zero one draws nothing.
    if (!seen(ATTR_R)) throw render_logic_exception();
    double r = geometry_[SLOT_RX];
    if (r < 0) throw render_logic_exception();
    if (r == 0) return;
    // Drops what an earlier element left in the path, which draw_shape would otherwise paint as
    // well.
    canvas_.reset_path();
    canvas_.add_ellipse(agg2d::CCW, geometry(SLOT_X, ATTR_CX, 0), geometry(SLOT_Y, ATTR_CY, 0), r,
                        r);
    draw_shape();
}

void parser::draw_ellipse() {
    // Both radii are required here; one does not stand in for the other as it does in draw_rect.
    if (!seen(ATTR_RX) || !seen(ATTR_RY)) throw render_logic_exception();
    double rx = geometry_[SLOT_RX], ry = geometry_[SLOT_RY];
    if (rx < 0 || ry < 0) throw render_logic_exception();
    if (rx == 0 || ry == 0) return;
    canvas_.reset_path();
    canvas_.add_ellipse(agg2d::CCW, geometry(SLOT_X, ATTR_CX, 0), geometry(SLOT_Y, ATTR_CY, 0), rx,
                        ry);
    draw_shape();
}

void parser::draw_line() {
    canvas_.reset_path();
    canvas_.move_to(geometry(SLOT_X, ATTR_X1, 0), geometry(SLOT_Y, ATTR_Y1, 0));
    canvas_.line_to(geometry(SLOT_X2, ATTR_X2, 0), geometry(SLOT_Y2, ATTR_Y2, 0));
    draw_shape();
}

void parser::draw_rect() {
    if (!seen(ATTR_WIDTH) || !seen(ATTR_HEIGHT)) throw render_logic_exception();
    double w = geometry_[SLOT_WIDTH], h = geometry_[SLOT_HEIGHT];
    if (w < 0 || h < 0) throw render_logic_exception();
    if (w == 0 || h == 0) return;
    double x = geometry(SLOT_X, ATTR_X, 0), y = geometry(SLOT_Y, ATTR_Y, 0);
    canvas_.reset_path();
    if (!seen(ATTR_RX) && !seen(ATTR_RY)) {
        canvas_.add_rectangle(x, y, x + w, y + h);
        draw_shape();
        return;
    }
    // A single radius serves for both axes. Each is then cut to half its side on its own: a 100 x
    // 10 rect with rx 8 gets ry 8 too, which becomes 5 while rx stays 8.
    double rx = seen(ATTR_RX) ? geometry_[SLOT_RX] : geometry_[SLOT_RY];
    double ry = seen(ATTR_RY) ? geometry_[SLOT_RY] : geometry_[SLOT_RX];
    if (rx < 0 || ry < 0) throw render_logic_exception();
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    canvas_.add_rounded_rect(x, y, x + w, y + h, rx, ry, rx, ry, rx, ry, rx, ry);
    draw_shape();
}

void parser::add_stop() {
    // Comes before the test of building_, so a stop without an offset is an error even outside a
    // gradient, where a complete stop is ignored.
    if (!seen(ATTR_OFFSET)) throw render_logic_exception();
    if (!building_) return;
    agg2d::color c = stop_color_;
    // The opacity goes into the alpha of a copy: 255 with opacity 0.25 gives 63.75, rounded to 64.
    // The offset is clamped to 0..1, so 1.5 counts as 1.
    c.a = scaled_alpha(c.a, stop_opacity_);
    building_->add_stop(std::max(0.0, std::min(1.0, stop_offset_)), c);
}

// Looks the gradient up at drawing time. On false the canvas paint is left as it was, so the
// caller must skip the drawing or it would use an earlier paint. The opacity is passed separately,
// because the colour table belongs to the gradient and may serve several shapes.
bool parser::apply_gradient(agg2d::paint_role_e role, const std::string& id, double opacity) {
    int index = gradients_.index_of(id);
    if (index < 0) return false;
    gradient* g = gradients_.value(index);
    const agg2d::color* table = g->table();
    if (!table) return false;
    if (g->kind == 0)
        canvas_.linear_gradient_table(role, table, g->matrix, g->spread, g->units, g->x1, g->y1,
                                      g->x2, g->y2, opacity);
    else
        canvas_.radial_gradient_table(role, table, g->matrix, g->spread, g->units, g->cx, g->cy,
                                      g->r, g->fx, g->fy, opacity);
    return true;
}

// Curves are flattened, and strokes outlined, in steps of a fraction of a pixel: past this
// extent on the screen that would not end in reasonable time, and nothing of such a shape
// but a straight edge could fall on a bitmap anyway.
constexpr double max_curved_extent = 1e7;
// Curves and strokes are computed in world units, where products of coordinates beyond this
// overflow the doubles and the subdivision never meets its tolerance.
constexpr double max_curved_coordinate = 1e100;

// Tells whether the canvas path can be flattened, or outlined when stroke is true, within the two
// limits above. A fill with straight edges only passes at any size.
bool parser::within_flattening_bounds(bool stroke) const {
    agg::path_storage& path = canvas_.path();
    const agg::trans_affine& m = canvas_.transform();
    bool curved = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool first = true;
    double world = 0;
    for (unsigned i = 0, n = path.total_vertices(); i < n; ++i) {
        double x, y;
        unsigned cmd = path.vertex(i, &x, &y);
        // Commands that carry no point, such as a polygon's close, must not widen the box. Control
        // points do count: a Bezier curve stays inside the hull of its control points, also after
        // an affine transform, so the box holds the curve as well.
        if (!agg::is_vertex(cmd)) continue;
        curved |= agg::is_curve(cmd);
        world = std::max(world, std::max(std::fabs(x), std::fabs(y)));
        m.transform(&x, &y);
        if (first) {
            x1 = x2 = x;
            y1 = y2 = y;
            first = false;
        }
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
    }
    // Written as a negated <= so that a NaN width or length is refused too.
    if (stroke && !(canvas_.world_to_screen_length(record_.stroke_width) <= max_curved_extent &&
                    std::fabs(record_.stroke_width) <= max_curved_coordinate))
        return false;
    // Outlining multiplies coordinates even for straight edges, so a straight path beyond the
    // limit is treated as curved and then fails the world test below.
    if (stroke) curved |= world > max_curved_coordinate;
    if (!curved) return true;
    // The extent is a size, not a position: a curve from x = 2e7 to 2e7 + 1000 passes, one from 0
    // to 2e7 does not.
    return world <= max_curved_coordinate && x2 - x1 <= max_curved_extent &&
           y2 - y1 <= max_curved_extent;
}

// Fills, then strokes, the canvas path with the record's paints. A paint naming no gradient
// that can paint (an unknown id, a gradient without stops) paints nothing. Shapes inside
// "defs" are not drawn.
void parser::draw_shape() {
    if (record_.in_defs()) return;
    const attribute_record& r = record_;
    // Fill and stroke are checked separately, so a stroke too wide to outline still leaves the
    // fill.
    if (r.fill_kind != attribute_record::PAINT_NONE && within_flattening_bounds(false)) {
        canvas_.set_even_odd(r.fill_rule == 1);
        bool paint = true;
        if (r.fill_kind == attribute_record::PAINT_GRADIENT) {
            paint = apply_gradient(agg2d::FILL_PAINT, r.fill_gradient, r.opacity * r.fill_opacity);
        } else {
            // A kind that is neither none, gradient nor plain colour takes current_color as it
            // stands now. Both opacities are multiplied in: 255 * 0.5 * 0.5 is 63.75, rounded to
            // 64.
            agg2d::color c =
                r.fill_kind == attribute_record::PAINT_COLOR ? r.fill_color : r.current_color;
            c.a = scaled_alpha(c.a, r.opacity * r.fill_opacity);
            canvas_.fill_color(c);
        }
        if (paint) canvas_.draw_path(agg2d::FILL_ONLY);
    }
    if (r.stroke_kind != attribute_record::PAINT_NONE && within_flattening_bounds(true)) {
        // The outline of a stroke can overlap itself, and the even-odd rule would leave holes
        // there. This also undoes the rule set for the fill.
        canvas_.set_even_odd(false);
        canvas_.line_width(r.stroke_width);
        // The reader keeps only the canvas's own cap and join codes, which it always takes.
        static_cast<void>(canvas_.set_line_cap(r.line_cap));
        static_cast<void>(canvas_.set_line_join(r.line_join));
        canvas_.set_miter_limit(r.miter_limit);
        bool paint = true;
        if (r.stroke_kind == attribute_record::PAINT_GRADIENT) {
            paint =
                apply_gradient(agg2d::LINE_PAINT, r.stroke_gradient, r.opacity * r.stroke_opacity);
        } else {
            agg2d::color c =
                r.stroke_kind == attribute_record::PAINT_COLOR ? r.stroke_color : r.current_color;
            c.a = scaled_alpha(c.a, r.opacity * r.stroke_opacity);
            canvas_.line_color(c);
        }
        if (paint) canvas_.draw_path(agg2d::STROKE_ONLY);
    }
}

} // namespace agg_svg
