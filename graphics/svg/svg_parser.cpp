// The SVG reader's parse loop and attribute handling: the element, attribute and keyword
// tables, and what each attribute's value does to the element state or the presentation record.
#include "graphics/svg/svg_parser.h"

#include "css/values/color_parser.h"

#include <algorithm>
#include <cstring>

namespace agg_svg {

namespace {

// Reads the document in one pass: parse() pulls tokens from the scanner, turns names into codes
// through these tables and acts on each at once. begin_element() pushes a frame on record_ and
// clears what belongs to one element; the attributes then fill record_, geometry_, the canvas path
// or the gradient in building_, and end_start_tag() and end_element() run after them. seen_ holds
// one bit per attribute code, telling which values belong to the current element. Attributes and
// style declarations share handle_attribute(), so for a presentation value the one read last wins.
const keyword_table::row element_rows[] = {
    {"circle", ELEMENT_CIRCLE},
    {"defs", ELEMENT_DEFS},
    {"ellipse", ELEMENT_ELLIPSE},
    {"g", ELEMENT_G},
    {"image", ELEMENT_IMAGE},
    {"line", ELEMENT_LINE},
    {"linearGradient", ELEMENT_LINEAR_GRADIENT},
    {"path", ELEMENT_PATH},
    {"polygon", ELEMENT_POLYGON},
    {"polyline", ELEMENT_POLYLINE},
    {"radialGradient", ELEMENT_RADIAL_GRADIENT},
    {"rect", ELEMENT_RECT},
    {"stop", ELEMENT_STOP},
    {"svg", ELEMENT_SVG},
    {"text", ELEMENT_TEXT},
    {"title", ELEMENT_TITLE},
};

// The codes are also bit numbers in seen_, so they must stay below 64, and those from "x" to "y2"
// index geometry_slots, so they must stay 1 to 15.
const keyword_table::row attribute_rows[] = {
    {"id", ATTR_ID},
    {"x", ATTR_X},
    {"y", ATTR_Y},
    {"width", ATTR_WIDTH},
    {"height", ATTR_HEIGHT},
    {"rx", ATTR_RX},
    {"ry", ATTR_RY},
    {"cx", ATTR_CX},
    {"cy", ATTR_CY},
    {"r", ATTR_R},
    {"fx", ATTR_FX},
    {"fy", ATTR_FY},
    {"x1", ATTR_X1},
    {"y1", ATTR_Y1},
    {"x2", ATTR_X2},
    {"y2", ATTR_Y2},
    {"d", ATTR_D},
    {"points", ATTR_POINTS},
    {"viewBox", ATTR_VIEW_BOX},
    {"preserveAspectRatio", ATTR_PRESERVE_ASPECT_RATIO},
    {"transform", ATTR_TRANSFORM},
    {"style", ATTR_STYLE},
    {"color", ATTR_COLOR},
    {"fill", ATTR_FILL},
    {"fill-rule", ATTR_FILL_RULE},
    {"stroke", ATTR_STROKE},
    {"stroke-dasharray", ATTR_STROKE_DASHARRAY},
    {"stroke-dashoffset", ATTR_STROKE_DASHOFFSET},
    {"stroke-linecap", ATTR_STROKE_LINECAP},
    {"stroke-linejoin", ATTR_STROKE_LINEJOIN},
    {"stroke-miterlimit", ATTR_STROKE_MITERLIMIT},
    {"stroke-width", ATTR_STROKE_WIDTH},
    {"opacity", ATTR_OPACITY},
    {"stroke-opacity", ATTR_STROKE_OPACITY},
    {"fill-opacity", ATTR_FILL_OPACITY},
    {"gradientUnits", ATTR_GRADIENT_UNITS},
    {"gradientTransform", ATTR_GRADIENT_TRANSFORM},
    {"spreadMethod", ATTR_SPREAD_METHOD},
    {"offset", ATTR_OFFSET},
    {"stop-color", ATTR_STOP_COLOR},
    {"stop-opacity", ATTR_STOP_OPACITY},
};

// One table serves several attributes, so numbers repeat: "meet", "nonzero", "butt" and "miter"
// are all 0. "round" is 2 for both caps and joins, which is why "bevel" is 3. The alignments start
// at 1, leaving 0 for "none".
const keyword_table::row keyword_rows[] = {
    {"xMinYMin", 1}, {"xMidYMin", 2}, {"xMaxYMin", 3}, {"xMinYMid", 4}, {"xMidYMid", 5},
    {"xMaxYMid", 6}, {"xMinYMax", 7}, {"xMidYMax", 8}, {"xMaxYMax", 9}, {"meet", 0},
    {"slice", 1},    {"nonzero", 0},  {"evenodd", 1},  {"butt", 0},     {"square", 1},
    {"round", 2},    {"miter", 0},    {"bevel", 3},
};

// The words each keyword attribute accepts from the keyword table.
struct keyword_words {
    // An unused place in words is null and is skipped by the check.
    int code;
    const char* words[3];
};
// Needed because the shared table alone cannot tell whose word it is: "butt" would otherwise pass
// as a fill rule and be stored as 0.
const keyword_words keyword_attributes[] = {
    {ATTR_FILL_RULE, {"nonzero", "evenodd", nullptr}},
    {ATTR_STROKE_LINECAP, {"butt", "square", "round"}},
    {ATTR_STROKE_LINEJOIN, {"miter", "round", "bevel"}},
};

// Compares the whole slice, case included. Values are passed with a length because a style
// declaration is a piece of a longer text with no 0 byte after it.
bool equals(const char* value, size_t length, const char* word) {
    size_t n = std::strlen(word);
    return length == n && std::memcmp(value, word, n) == 0;
}

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Moves both ends inwards; a text of white space alone ends with start equal to end, which
// parse_style() tests for.
void trim(const char*& start, const char*& end) {
    while (start < end && is_white(*start))
        ++start;
    while (end > start && is_white(end[-1]))
        --end;
}

} // namespace

// Keeps a reference to the canvas and hands it to the record too, so the canvas must outlive the
// parser.
parser::parser(agg2d& canvas) : canvas_(canvas), record_(canvas), gradients_(32) {
    elements_.fill(element_rows, sizeof element_rows / sizeof element_rows[0]);
    attributes_.fill(attribute_rows, sizeof attribute_rows / sizeof attribute_rows[0]);
    keywords_.fill(keyword_rows, sizeof keyword_rows / sizeof keyword_rows[0]);
    canvas_.set_user_transform(agg::trans_affine());
}

void parser::parse(const char* bytes, size_t length) {
    canvas_.reset_path();
    canvas_.set_user_transform(agg::trans_affine());
    code_ = ELEMENT_UNKNOWN;
    seen_ = 0;
    align_ = 5;
    slice_ = 0;
    id_.clear();
    // Declared outside the try block so that the handler can still ask for its position.
    markup_scanner scanner(bytes, length);
    try {
        for (;;) {
            switch (scanner.next()) {
            // Malformed markup arrives here too, so it ends the parse quietly and keeps what was
            // drawn; only value errors leave as exceptions.
            case markup_scanner::TOKEN_END:
                return;
            case markup_scanner::TOKEN_ELEMENT_START: {
                const std::string& name = scanner.tag_name();
                int code = elements_.find(name.data(), name.size());
                // An unknown tag also begins an element and gets its own frame, so values set on
                // it are scoped as on a known one.
                begin_element(code < 0 ? ELEMENT_UNKNOWN : code);
                break;
            }
            case markup_scanner::TOKEN_ATTRIBUTE:
                parse_attribute(scanner.attribute_name(), scanner.attribute_value());
                break;
            case markup_scanner::TOKEN_START_TAG_END:
                end_start_tag();
                break;
            case markup_scanner::TOKEN_ELEMENT_END:
                end_element();
                break;
            }
        }
    } catch (exception& e) {
        // The scanner has already read the whole attribute or tag, so the offset lies after the
        // faulty text, not at its start. Catching by reference and rethrowing with a bare throw
        // keeps the offset and the derived type.
        e.set_offset(scanner.position());
        throw;
    }
}

void parser::begin_element(int code) {
    // Must be worked out before the push: in_defs() looks at the top frame, which is still the
    // parent's, and this is how the state reaches nested elements.
    bool in_defs = record_.in_defs() || code == ELEMENT_DEFS;
    code_ = code;
    // Clearing the bits is enough to drop the previous element's geometry: geometry() returns the
    // fallback for a code that was not seen, whatever its slot still holds.
    seen_ = 0;
    align_ = 5;
    slice_ = 0;
    // Every element starts without an id and without a path, so that a gradient without an id
    // is not stored under an earlier element's and a shape without data draws nothing.
    id_.clear();
    canvas_.reset_path();
    // A stop that leaves out its offset, colour or opacity gets these defaults and not those of
    // the stop before it.
    stop_offset_ = 0;
    stop_color_ = agg2d::color(0, 0, 0, 255);
    stop_opacity_ = 1.0;
    // The frame must be there before the first attribute is handled, as the record saves old
    // values in the top frame.
    record_.push_frame(in_defs);
    // Only a gradient element replaces building_; starting a child such as "stop" leaves it in
    // place.
    if (code == ELEMENT_LINEAR_GRADIENT || code == ELEMENT_RADIAL_GRADIENT)
        building_ = new gradient;
}

void parser::parse_attribute(const std::string& name, const std::string& value) {
    int code = attributes_.find(name.data(), name.size());
    if (code < 0) return;
    handle_attribute(code, value.data(), value.size());
}

// Text after the number is ignored, so "10px" gives 10, and no unit is converted. A value without
// a number at its start is an error.
double parser::parse_leading_number(const char* value, size_t length) {
    const char* p = value;
    double number = 0;
    if (!number_scanner::scan(p, value + length, number)) throw parse_exception(BAD_VALUE);
    return number;
}

bool parser::parse_svg_color(const char* value, size_t length, agg2d::color& out) {
    uint32_t c = parse_color(value, length);
    // This value stands for no colour. The caller's colour is left untouched then, and the callers
    // turn the false into BAD_VALUE.
    if (c == 0xFF000000u) return false;
    // Only red, green and blue are kept: transparency comes from the opacity properties.
    out = agg2d::color(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 255);
    return true;
}

// Applies one value, from an attribute or from a style declaration. Most malformed values throw,
// and the throw skips the last line, so such an attribute is not marked as seen.
void parser::handle_attribute(int code, const char* value, size_t length) {
    // Indexed by attribute code. Attributes of different shapes share a slot: "cx" is code 7 and
    // goes to SLOT_X, as "x" and "x1" do. A slot therefore means something only together with the
    // seen bit of the code asked for. Entry 0 belongs to "id", which has its own case.
    static const int geometry_slots[16] = {
        -1,     SLOT_X,  SLOT_Y,  SLOT_WIDTH, SLOT_HEIGHT, SLOT_RX, SLOT_RY, SLOT_X,
        SLOT_Y, SLOT_RX, SLOT_X2, SLOT_Y2,    SLOT_X,      SLOT_Y,  SLOT_X2, SLOT_Y2,
    };
    attribute_record& r = record_;
    switch (code) {
    case ATTR_ID:
        id_.assign(value, length);
        break;
    case ATTR_D:
        // A second "d" on the element, for instance in its style, replaces the path instead of
        // extending it.
        canvas_.reset_path();
        try {
            path_data_scanner::scan(canvas_, value, value + length);
        } catch (const parse_exception&) {
            // The path keeps what was built before the error.
        }
        break;
    case ATTR_POINTS:
        parse_points(value, length);
        break;
    case ATTR_VIEW_BOX:
        parse_view_box(value, length);
        break;
    case ATTR_PRESERVE_ASPECT_RATIO:
        parse_aspect_ratio(value, length);
        break;
    case ATTR_TRANSFORM: {
        // Parsed first, so that a malformed list throws before anything has changed.
        agg::trans_affine m = parse_transform(value, length);
        // Must come before affine(): the frame has to hold the transform as it was, or popping it
        // would leave this element's transform in force for its siblings.
        r.save(attribute_record::FIELD_USER_TRANSFORM);
        canvas_.affine(m);
        break;
    }
    case ATTR_GRADIENT_TRANSFORM: {
        agg::trans_affine m = parse_transform(value, length);
        // The list is parsed on any element, so a malformed one is an error everywhere, but it is
        // applied only on the gradient's own tag. The test of code_ matters because building_ can
        // still be set while a child's attributes are read.
        if (building_ && (code_ == ELEMENT_LINEAR_GRADIENT || code_ == ELEMENT_RADIAL_GRADIENT))
            building_->matrix.premultiply(m);
        break;
    }
    case ATTR_STYLE:
        parse_style(value, length);
        break;
    case ATTR_COLOR: {
        // Doing nothing is enough for "inherit": the record still holds the parent's value unless
        // this element has already set another.
        if (equals(value, length, "inherit")) break;
        agg2d::color c;
        if (!parse_svg_color(value, length, c)) throw parse_exception(BAD_VALUE);
        r.set_color(attribute_record::FIELD_CURRENT_COLOR, r.current_color, c);
        break;
    }
    case ATTR_FILL:
        parse_paint(true, value, length);
        break;
    case ATTR_STROKE:
        parse_paint(false, value, length);
        break;
    case ATTR_FILL_RULE:
    case ATTR_STROKE_LINECAP:
    case ATTR_STROKE_LINEJOIN:
        parse_keyword_attribute(code, value, length);
        break;
    case ATTR_STROKE_MITERLIMIT: {
        if (equals(value, length, "inherit")) break;
        double limit = parse_leading_number(value, length);
        // A number was read but cannot be used, so this is a render error and not a parse error.
        if (limit < 1) throw render_logic_exception();
        r.set_double(attribute_record::FIELD_MITER_LIMIT, r.miter_limit, limit);
        break;
    }
    case ATTR_STROKE_WIDTH:
        if (equals(value, length, "inherit")) break;
        r.set_double(attribute_record::FIELD_STROKE_WIDTH, r.stroke_width,
                     parse_leading_number(value, length));
        break;
    case ATTR_OPACITY:
    case ATTR_STROKE_OPACITY:
    case ATTR_FILL_OPACITY:
    case ATTR_STOP_OPACITY: {
        // Out-of-range numbers are clamped, not refused: 1.5 becomes 1 and -2 becomes 0.
        double v = std::max(0.0, std::min(1.0, parse_leading_number(value, length)));
        if (code == ATTR_OPACITY)
            r.set_double(attribute_record::FIELD_OPACITY, r.opacity, v);
        else if (code == ATTR_STROKE_OPACITY)
            r.set_double(attribute_record::FIELD_STROKE_OPACITY, r.stroke_opacity, v);
        else if (code == ATTR_FILL_OPACITY)
            r.set_double(attribute_record::FIELD_FILL_OPACITY, r.fill_opacity, v);
        else
            stop_opacity_ = v;
        break;
    }
    case ATTR_GRADIENT_UNITS:
        if (!building_ || (code_ != ELEMENT_LINEAR_GRADIENT && code_ != ELEMENT_RADIAL_GRADIENT))
            break;
        // An unknown word is no error here; the gradient keeps the units it has.
        if (equals(value, length, "userSpaceOnUse"))
            building_->units = 0;
        else if (equals(value, length, "objectBoundingBox"))
            building_->units = 1;
        break;
    case ATTR_SPREAD_METHOD:
        if (!building_ || (code_ != ELEMENT_LINEAR_GRADIENT && code_ != ELEMENT_RADIAL_GRADIENT))
            break;
        if (equals(value, length, "pad"))
            building_->spread = 0;
        else if (equals(value, length, "reflect"))
            building_->spread = 1;
        else if (equals(value, length, "repeat"))
            building_->spread = 2;
        break;
    case ATTR_OFFSET:
        // "25%" and "0.25" both give 0.25. A lone "%" leaves an empty text, which is refused as
        // having no number.
        if (length > 0 && value[length - 1] == '%')
            stop_offset_ = parse_leading_number(value, length - 1) / 100;
        else
            stop_offset_ = parse_leading_number(value, length);
        break;
    case ATTR_STOP_COLOR:
        if (!parse_svg_color(value, length, stop_color_)) throw parse_exception(BAD_VALUE);
        break;
    case ATTR_STROKE_DASHARRAY:
    case ATTR_STROKE_DASHOFFSET:
        break;
    default:
        if (code >= ATTR_X && code <= ATTR_Y2)
            geometry_[geometry_slots[code]] = parse_leading_number(value, length);
        break;
    }
    // The 64-bit one is needed because codes go up to 40, beyond the width of an int.
    seen_ |= uint64_t(1) << code;
}

// Each paint is a kind plus a colour or a gradient id, and the kind tells which of them counts.
// Both go through the record's setters, so they are restored with the frame. The keywords are
// tried first and a colour is the last resort.
void parser::parse_paint(bool is_fill, const char* value, size_t length) {
    attribute_record& r = record_;
    auto kind_field =
        is_fill ? attribute_record::FIELD_FILL_KIND : attribute_record::FIELD_STROKE_KIND;
    int& kind = is_fill ? r.fill_kind : r.stroke_kind;
    if (equals(value, length, "inherit")) return;
    if (equals(value, length, "none")) {
        r.set_int(kind_field, kind, attribute_record::PAINT_NONE);
        return;
    }
    if (equals(value, length, "currentColor")) {
        r.set_int(kind_field, kind, attribute_record::PAINT_CURRENT_COLOR);
        return;
    }
    if (length >= 5 && std::memcmp(value, "url(", 4) == 0 && value[length - 1] == ')') {
        // With "#" at index 4 and ")" at the end the length is at least 6, so the subtraction
        // below cannot wrap. For "url(#a)" the length is 7 and the id is the one byte at index 5.
        if (value[4] != '#') throw parse_exception(BAD_VALUE);
        // Only references into the document itself: nothing is ever loaded.
        std::string id(value + 5, length - 6);
        // Just the id is stored and no lookup is made here, so a reference to an unknown gradient
        // is not an error at this point.
        r.set_text(is_fill ? attribute_record::FIELD_FILL_GRADIENT
                           : attribute_record::FIELD_STROKE_GRADIENT,
                   is_fill ? r.fill_gradient : r.stroke_gradient, id);
        r.set_int(kind_field, kind, attribute_record::PAINT_GRADIENT);
        return;
    }
    agg2d::color c;
    if (!parse_svg_color(value, length, c)) throw parse_exception(BAD_VALUE);
    r.set_color(is_fill ? attribute_record::FIELD_FILL_COLOR : attribute_record::FIELD_STROKE_COLOR,
                is_fill ? r.fill_color : r.stroke_color, c);
    r.set_int(kind_field, kind, attribute_record::PAINT_COLOR);
}

void parser::parse_keyword_attribute(int code, const char* value, size_t length) {
    if (equals(value, length, "inherit")) return;
    for (const keyword_words& k : keyword_attributes) {
        if (k.code != code) continue;
        bool allowed = false;
        // "miter" as a line cap is in the keyword table but not among the cap's words, so it is
        // refused here.
        for (const char* word : k.words)
            allowed |= word && equals(value, length, word);
        if (!allowed) throw parse_exception(BAD_VALUE);
    }
    int v = keywords_.find(value, length);
    if (v < 0) throw parse_exception(BAD_VALUE);
    attribute_record& r = record_;
    if (code == ATTR_FILL_RULE)
        r.set_int(attribute_record::FIELD_FILL_RULE, r.fill_rule, v);
    else if (code == ATTR_STROKE_LINECAP)
        r.set_int(attribute_record::FIELD_LINE_CAP, r.line_cap, v);
    else
        r.set_int(attribute_record::FIELD_LINE_JOIN, r.line_join, v);
}

// The first word is the alignment and later ones are "meet" or "slice": "xMidYMid slice" sets
// align_ to 5 and slice_ to 1. With the first word alone slice_ keeps its value, 0 from
// begin_element().
void parser::parse_aspect_ratio(const char* value, size_t length) {
    const char* p = value;
    const char* end = value + length;
    bool first = true;
    for (;;) {
        while (p < end && is_white(*p))
            ++p;
        if (p >= end) break;
        const char* word = p;
        while (p < end && !is_white(*p))
            ++p;
        size_t n = size_t(p - word);
        if (first) {
            // "none" is not in the keyword table and is given 0 here, outside the 1 to 9 of the
            // alignments.
            int align = equals(word, n, "none") ? 0 : keywords_.find(word, n);
            if (align < 0 || (align == 0 && !equals(word, n, "none")))
                throw parse_exception(BAD_VALUE);
            align_ = align;
            first = false;
        } else {
            if (!equals(word, n, "meet") && !equals(word, n, "slice"))
                throw parse_exception(BAD_VALUE);
            slice_ = keywords_.find(word, n);
        }
    }
    // An empty or blank value has no first word and is an error.
    if (first) throw parse_exception(BAD_VALUE);
}

// Takes exactly four numbers, separated by white space or commas. Fewer are an error; text after
// the fourth is not looked at.
void parser::parse_view_box(const char* value, size_t length) {
    const char* p = value;
    const char* end = value + length;
    for (double& v : view_box_) {
        number_scanner::skip_separators(p, end);
        if (!number_scanner::scan(p, end, v)) throw parse_exception(BAD_VALUE);
    }
}

void parser::parse_points(const char* value, size_t length) {
    const char* p = value;
    const char* end = value + length;
    canvas_.reset_path();
    for (bool first = true;; first = false) {
        double x, y;
        number_scanner::skip_separators(p, end);
        // A missing number ends the list without an error, and a lone x is dropped: "0,0 10,10 20"
        // gives two points. The path is left open here, for a polygon as well.
        if (!number_scanner::scan(p, end, x)) return;
        number_scanner::skip_separators(p, end);
        if (!number_scanner::scan(p, end, y)) return;
        if (first)
            canvas_.move_to(x, y);
        else
            canvas_.line_to(x, y);
    }
}

// Declarations "name: value" separated by ";", each handled as the attribute of that name. A
// "style" declaration inside a style is not read again, so the work stays one pass.
void parser::parse_style(const char* value, size_t length) {
    const char* p = value;
    const char* end = value + length;
    while (p < end) {
        const char* stop = static_cast<const char*>(std::memchr(p, ';', size_t(end - p)));
        const char* declaration_end = stop ? stop : end;
        const char* start = p;
        // Moved on before the piece is examined, so each "continue" below already stands at the
        // next declaration.
        p = stop ? stop + 1 : end;
        trim(start, declaration_end);
        // Empty pieces are allowed, so a trailing ";" or ";;" does no harm.
        if (start == declaration_end) continue;
        // The first colon divides name from value; later ones stay in the value.
        const char* colon =
            static_cast<const char*>(std::memchr(start, ':', size_t(declaration_end - start)));
        if (!colon) throw parse_exception(BAD_VALUE);
        const char* name_end = colon;
        const char* value_start = colon + 1;
        const char* value_end = declaration_end;
        trim(start, name_end);
        trim(value_start, value_end);
        if (start == name_end || value_start == value_end) throw parse_exception(BAD_VALUE);
        int code = attributes_.find(start, size_t(name_end - start));
        // Unknown properties are skipped without an error, while a known one with a bad value
        // throws from its handler and ends the parse.
        if (code < 0 || code == ATTR_STYLE) continue;
        handle_attribute(code, value_start, size_t(value_end - value_start));
    }
}

} // namespace agg_svg
