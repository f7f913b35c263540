// The SVG reader: a one-pass markup scanner that drives the vector canvas directly (no document
// tree), its name tables, value grammars, presentation record with element frames, gradients.
#pragma once

#include "core/tool_hash.h"
#include "core/tool_resource.h"
#include "core/tool_slice.h"
#include "graphics/canvas/agg2d.h"

#include <agg_gradient_lut.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace agg_svg {

// Every error of the reader carries one code. Parse errors are malformed values, render errors
// well-formed values that cannot be drawn. The offset is the byte of the document at which the
// scanner stood when the error left the parse.
class exception : public std::exception {
public:
    explicit exception(uint32_t code) : code_(code) {}
    uint32_t code() const { return code_; }
    size_t offset() const { return offset_; }
    void set_offset(size_t offset) { offset_ = offset; }
    const char* what() const noexcept override { return "SVG error"; }

private:
    uint32_t code_;
    size_t offset_ = 0;
};

// Codes of parse errors.
enum parse_error_code : uint32_t {
    PATH_NUMBER_MISSING = 0,
    POINTS_NUMBER_MISSING = 1,
    BAD_VALUE = 2,
};

class parse_exception : public exception {
public:
    explicit parse_exception(uint32_t code) : exception(code) {}
};

// A negative size or radius, a missing required attribute, a miter limit below 1, a negative
// viewBox size: code 2.
class render_logic_exception : public exception {
public:
    render_logic_exception() : exception(2) {}
};

// Element codes of the element table; 0 for any other tag.
enum element_code : int {
    ELEMENT_UNKNOWN = 0,
    ELEMENT_CIRCLE = 1,
    ELEMENT_DEFS = 2,
    ELEMENT_ELLIPSE = 3,
    ELEMENT_G = 4,
    ELEMENT_IMAGE = 5,
    ELEMENT_LINE = 6,
    ELEMENT_LINEAR_GRADIENT = 7,
    ELEMENT_PATH = 8,
    ELEMENT_POLYGON = 9,
    ELEMENT_POLYLINE = 10,
    ELEMENT_RADIAL_GRADIENT = 11,
    ELEMENT_RECT = 12,
    ELEMENT_STOP = 13,
    ELEMENT_SVG = 14,
    ELEMENT_TEXT = 15,
    ELEMENT_TITLE = 16,
};

// Attribute codes of the attribute table; the declarations of "style" use the same codes.
enum attribute_code : int {
    ATTR_ID = 0,
    ATTR_X = 1,
    ATTR_Y = 2,
    ATTR_WIDTH = 3,
    ATTR_HEIGHT = 4,
    ATTR_RX = 5,
    ATTR_RY = 6,
    ATTR_CX = 7,
    ATTR_CY = 8,
    ATTR_R = 9,
    ATTR_FX = 10,
    ATTR_FY = 11,
    ATTR_X1 = 12,
    ATTR_Y1 = 13,
    ATTR_X2 = 14,
    ATTR_Y2 = 15,
    ATTR_D = 16,
    ATTR_POINTS = 17,
    ATTR_VIEW_BOX = 18,
    ATTR_PRESERVE_ASPECT_RATIO = 19,
    ATTR_TRANSFORM = 20,
    ATTR_STYLE = 21,
    ATTR_COLOR = 22,
    ATTR_FILL = 23,
    ATTR_FILL_RULE = 24,
    ATTR_STROKE = 25,
    ATTR_STROKE_DASHARRAY = 26,
    ATTR_STROKE_DASHOFFSET = 27,
    ATTR_STROKE_LINECAP = 28,
    ATTR_STROKE_LINEJOIN = 29,
    ATTR_STROKE_MITERLIMIT = 30,
    ATTR_STROKE_WIDTH = 31,
    ATTR_OPACITY = 32,
    ATTR_STROKE_OPACITY = 33,
    ATTR_FILL_OPACITY = 34,
    ATTR_GRADIENT_UNITS = 35,
    ATTR_GRADIENT_TRANSFORM = 36,
    ATTR_SPREAD_METHOD = 37,
    ATTR_OFFSET = 38,
    ATTR_STOP_COLOR = 39,
    ATTR_STOP_OPACITY = 40,
};

// A name-to-value table built once per parser: 32 buckets keyed by the slice hash (which starts
// from the name's length); the names are the static texts of the tables.
class keyword_table {
public:
    struct row {
        const char* name;
        int value;
    };
    keyword_table() : table_(32) {}
    void fill(const row* rows, size_t count);
    // The value of the name; -1 when it is not in the table.
    int find(const char* name, size_t length) const;

private:
    tool::hash_table<tool::chars, uint8_t> table_;
};

// The markup of an SVG document as tokens. Text, comments, CDATA, processing instructions and
// DOCTYPE declarations are skipped; a DOCTYPE's internal subset is skipped to its closing "]>"
// (quotes respected) and its declarations are never read. Entity references in values are
// decoded; references that do not decode stay as written. A 0 byte ends the input.
class markup_scanner {
public:
    enum token {
        TOKEN_END,           // end of input, or malformed markup
        TOKEN_ELEMENT_START, // tag_name()
        TOKEN_ATTRIBUTE,     // attribute_name(), attribute_value()
        TOKEN_START_TAG_END, // ">"
        TOKEN_ELEMENT_END,   // an end tag (tag_name()) or "/>"
    };

    markup_scanner(const char* bytes, size_t length);
    token next();

    const std::string& tag_name() const { return tag_name_; }
    const std::string& attribute_name() const { return attribute_name_; }
    const std::string& attribute_value() const { return attribute_value_; }
    // The byte offset of the next byte to read.
    size_t position() const { return position_; }
    // Lines counted up to the position, from 1.
    int line() const { return line_; }

private:
    // Tags and attribute names keep at most this many bytes.
    static constexpr size_t max_name_bytes = 127;
    // An entity name is read up to ";" over at most this many bytes.
    static constexpr size_t max_entity_bytes = 31;

    int get();
    void unget();
    // Moves past the first occurrence of the text; false (at the end) when there is none.
    bool skip_past(const char* text, size_t length);
    bool skip_doctype();
    token scan_tag();
    token scan_attribute();
    // Reads a reference after "&" into the value, or keeps "&" when none closes before the
    // value's end (stop is the quote, or 0 for an unquoted value).
    void scan_entity(int stop);

    const char* bytes_;
    size_t length_;
    size_t position_ = 0;
    int line_ = 1;
    bool in_tag_ = false;
    std::string tag_name_;
    std::string attribute_name_;
    std::string attribute_value_;
};

// Numbers of the value grammars: optional sign, digits, optional fraction, optional exponent;
// at least one digit. The exponent saturates; a value that is not finite is not a number.
class number_scanner {
public:
    // Reads a number at p; on success p moves past it. False, p unchanged, when there is none.
    static bool scan(const char*& p, const char* end, double& value);
    // Skips the separators of number lists (white space and commas).
    static void skip_separators(const char*& p, const char* end);
};

// Path data onto the canvas path. Errors are parse exceptions: PATH_NUMBER_MISSING for a
// missing number, BAD_VALUE for an unknown command or numbers before the first command; what
// was built before the error stays in the path.
class path_data_scanner {
public:
    static void scan(agg2d& canvas, const char* p, const char* end);
};

// AGG's interpolation of gradient tables between two stops (14-bit fixed point per channel),
// with the channel difference multiplied where AGG shifts it (a shift of a negative value).
struct stop_interpolator {
    using color_type = agg::rgba8;
    struct channel {
        int y, inc, dy = 0;
        channel(int from, int to, unsigned count)
            : y(from), inc((to - from) * (1 << 14) / int(count)) {}
        int value() const { return y + (dy >> 14); }
    };
    stop_interpolator(const color_type& c1, const color_type& c2, unsigned count)
        : r(c1.r, c2.r, count), g(c1.g, c2.g, count), b(c1.b, c2.b, count), a(c1.a, c2.a, count) {}
    void operator++() {
        r.dy += r.inc;
        g.dy += g.inc;
        b.dy += b.inc;
        a.dy += a.inc;
    }
    color_type color() const { return color_type(r.value(), g.value(), b.value(), a.value()); }
    channel r, g, b, a;
};

// One gradient element: its geometry, units, spread, matrix and stops, with the 256-colour
// table built from the stops when it is painted (and rebuilt only after a stop was added).
class gradient : public tool::resource {
public:
    using lut_type = agg::gradient_lut<stop_interpolator, 256>;

    int kind = 0;  // 0 linear, 1 radial
    int units = 1; // 0 user space, 1 object bounding box
    int spread = 0;
    agg::trans_affine matrix;
    double x1 = 0, y1 = 0, x2 = 1, y2 = 0;
    double cx = 0.5, cy = 0.5, r = 0.5, fx = 0.5, fy = 0.5;

    void add_stop(double offset, agg2d::color c);
    int stop_count() const { return int(stops_.size()); }
    // The colour table; null when there is no stop. One stop (or stops of one offset) fill
    // the table with one colour.
    const agg2d::color* table();

private:
    struct stop {
        double offset;
        agg2d::color colour;
    };
    std::vector<stop> stops_;
    lut_type lut_;
    agg2d::color table_[256];
    bool built_ = false;
};

// The current presentation values and their scoping: each element pushes a frame; a value set
// while a frame is on top is first saved in that frame (once per field) and written back when
// the frame is popped, the user transform through the canvas.
class attribute_record {
public:
    enum paint_kind : int {
        PAINT_NONE = 0,
        PAINT_COLOR = 1,
        PAINT_CURRENT_COLOR = 2,
        PAINT_GRADIENT = 3
    };
    enum field : int {
        FIELD_FILL_KIND,
        FIELD_FILL_COLOR,
        FIELD_FILL_GRADIENT,
        FIELD_FILL_RULE,
        FIELD_FILL_OPACITY,
        FIELD_STROKE_KIND,
        FIELD_STROKE_COLOR,
        FIELD_STROKE_GRADIENT,
        FIELD_STROKE_OPACITY,
        FIELD_STROKE_WIDTH,
        FIELD_LINE_CAP,
        FIELD_LINE_JOIN,
        FIELD_MITER_LIMIT,
        FIELD_OPACITY,
        FIELD_CURRENT_COLOR,
        FIELD_USER_TRANSFORM,
        FIELD_COUNT,
    };

    explicit attribute_record(agg2d& canvas);

    agg2d* canvas;
    int fill_kind = PAINT_COLOR;
    agg2d::color fill_color = agg2d::color(0, 0, 0, 255);
    std::string fill_gradient;
    int fill_rule = 0;
    double fill_opacity = 1.0;
    int stroke_kind = PAINT_NONE;
    agg2d::color stroke_color = agg2d::color(0, 0, 0, 255);
    std::string stroke_gradient;
    double stroke_opacity = 1.0;
    double stroke_width = 1.0;
    int line_cap = 0;
    int line_join = 0;
    double miter_limit = 4.0;
    double opacity = 1.0;
    agg2d::color current_color = agg2d::color(0, 0, 0, 255);

    // in_defs: the frame lies inside a "defs" element, whose shapes are not drawn.
    void push_frame(bool in_defs);
    void pop_frame();
    bool in_defs() const { return !frames_.empty() && frames_.back().in_defs; }
    size_t depth() const { return frames_.size(); }
    // Saves the field's current value in the top frame unless that frame saved it already.
    void save(field f);

    void set_int(field f, int& member, int value) {
        save(f);
        member = value;
    }
    void set_double(field f, double& member, double value) {
        save(f);
        member = value;
    }
    void set_color(field f, agg2d::color& member, agg2d::color value) {
        save(f);
        member = value;
    }
    void set_text(field f, std::string& member, const std::string& value) {
        save(f);
        member = value;
    }

private:
    struct frame {
        size_t first_saved;
        uint32_t saved_bits;
        bool in_defs;
    };
    struct saved_value {
        int field;
        size_t position; // in value_bytes_
    };
    void write_back(const saved_value& saved);

    std::vector<frame> frames_;
    std::vector<saved_value> saved_;
    std::vector<uint8_t> value_bytes_;
};

// Reads one SVG document onto a canvas (attached to a cleared bitmap by the caller).
class parser {
public:
    explicit parser(agg2d& canvas);
    parser(const parser&) = delete;
    parser& operator=(const parser&) = delete;

    // Scans the bytes to their end (or a 0 byte) and draws. Value errors leave as
    // agg_svg::exception with the offset set; what was drawn before stays drawn.
    void parse(const char* bytes, size_t length);

private:
    // Geometry values shared between attributes.
    enum geometry_slot : int {
        SLOT_X,  // x, cx, x1
        SLOT_Y,  // y, cy, y1
        SLOT_X2, // x2, fx
        SLOT_Y2, // y2, fy
        SLOT_RX, // rx, r
        SLOT_RY,
        SLOT_WIDTH,
        SLOT_HEIGHT,
        SLOT_COUNT,
    };

    void begin_element(int code);
    void parse_attribute(const std::string& name, const std::string& value);
    void handle_attribute(int code, const char* value, size_t length);
    void end_start_tag();
    void end_element();

    void parse_paint(bool is_fill, const char* value, size_t length);
    void parse_keyword_attribute(int code, const char* value, size_t length);
    void parse_aspect_ratio(const char* value, size_t length);
    void parse_view_box(const char* value, size_t length);
    void parse_points(const char* value, size_t length);
    void parse_style(const char* value, size_t length);
    // Parses a transform list into one matrix whose transforms act in the order written.
    static agg::trans_affine parse_transform(const char* value, size_t length);
    // The colour of the text with its alpha made opaque; false for no colour.
    static bool parse_svg_color(const char* value, size_t length, agg2d::color& out);
    static double parse_leading_number(const char* value, size_t length);

    bool seen(int code) const { return (seen_ >> code) & 1; }
    double geometry(int slot, int code, double fallback) const {
        return seen(code) ? geometry_[slot] : fallback;
    }

    void set_viewport();
    // The outermost svg element that declares its size: its picture fills the buffer.
    void set_root_viewport();
    void draw_circle();
    void draw_ellipse();
    void draw_line();
    void draw_rect();
    void add_stop();
    void draw_shape();
    // False when the path's curves (or, for a stroke, its outline) span too far on the screen
    // to be flattened in bounded time.
    bool within_flattening_bounds(bool stroke) const;
    // Sets the paint from the gradient the id names; false when there is none to paint.
    bool apply_gradient(agg2d::paint_role_e role, const std::string& id, double opacity);

    struct id_traits {
        static uint32_t hash(const std::string& key) {
            return tool::chars(key.data(), int(key.size())).elf_hash();
        }
        static bool equal(const std::string& a, const std::string& b) { return a == b; }
    };

    agg2d& canvas_;
    attribute_record record_;
    keyword_table elements_;
    keyword_table attributes_;
    keyword_table keywords_;

    int code_ = ELEMENT_UNKNOWN;
    uint64_t seen_ = 0;
    double geometry_[SLOT_COUNT] = {};
    double view_box_[4] = {};
    int align_ = 5;
    int slice_ = 0;
    bool root_viewport_set_ = false; // the outermost svg element has set its viewport
    std::string id_;
    double stop_offset_ = 0;
    agg2d::color stop_color_ = agg2d::color(0, 0, 0, 255);
    double stop_opacity_ = 1.0;
    tool::handle<gradient> building_;
    tool::hash_table<std::string, tool::handle<gradient>, id_traits> gradients_;
};

} // namespace agg_svg
