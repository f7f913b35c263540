// The rich document's style records: a character part, a paragraph part and a box part, merged
// by a mask of parts, hashed word by word and interned in the view's style sheet, which also
// keeps the rich style rules in match order.
#pragma once

#include "core/tool_array.h"
#include "core/tool_hash.h"
#include "core/tool_resource.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"
#include "dom/html_length.h"
#include "graphics/image_ref.h"
#include "richdoc/url_image_table.h"

#include <cstdint>

class editor_view;

namespace gool {
class font;
class surface;
} // namespace gool

namespace rubric {

constexpr uint32_t no_color = 0xFF000000;
constexpr int32_t undefined_code = int32_t(0x80000000);
constexpr int32_t inherit_code = int32_t(0x80000001);

// Masks of style parts for style::merge.
enum style_part_mask : uint32_t {
    part_character = 1,
    part_paragraph = 2,
    part_box = 4,                    // the box part with its background fields
    part_box_without_background = 8, // the box part but its background fields
    part_all = 15,
};

// Font family, sizes and the inline text properties. Fifteen words.
struct char_style {
    tool::string font_family; // interned in the font-family name pool
    html::size_value font_size;
    int32_t font_style = 255;
    int32_t font_weight = undefined_code;
    html::size_value line_height;
    int32_t text_decoration = undefined_code;
    int32_t white_space = undefined_code;
    uint32_t color = no_color;
    int32_t text_align = 0;

    static constexpr int word_count = 15;
    void words(uint32_t* out) const;
    bool operator==(const char_style& o) const;
};

// First-line indent, list markers and direction. Eight words.
struct para_style {
    html::size_value text_indent;
    int32_t list_style_image = -1;
    int32_t list_style_position = 255;
    int32_t list_style_type = undefined_code;
    int32_t direction = 255;

    static constexpr int word_count = 8;
    void words(uint32_t* out) const;
    bool operator==(const para_style& o) const;
};

// Background, borders, paddings, margins, sizes, float and vertical alignment. Eighty-six
// words, the first sixteen of them the background fields.
struct box_style {
    uint32_t background_colors[4] = {no_color, no_color, no_color, no_color};
    html::image_ref background_image;
    int32_t background_attachment = undefined_code;
    int32_t background_repeat = undefined_code;
    html::size_value background_position_x;
    html::size_value background_position_y;
    html::size_value border_widths[4]; // left, top, right, bottom
    uint32_t border_colors[4] = {no_color, no_color, no_color, no_color};
    int32_t border_styles[4] = {undefined_code, undefined_code, undefined_code, undefined_code};
    html::size_value paddings[4];
    html::size_value margins[4];
    html::size_value width;
    html::size_value height;
    html::size_value border_spacing;
    int32_t float_side = undefined_code;
    int32_t vertical_align = 0;

    static constexpr int word_count = 86;
    void words(uint32_t* out) const;
    bool operator==(const box_style& o) const;
    // Every field to its unset value.
    box_style& reset();
};

// Sides of the four-entry box fields.
enum box_side : int { side_left = 0, side_top = 1, side_right = 2, side_bottom = 3 };

// A style record. Invariant: a record that has been interned is never changed again; a change
// is made on a copy that is interned anew. The cached hash (0 = not computed) is copied with the
// record, so that re-interning a copy does not hash it again.
class style : public tool::resource {
public:
    char_style chars;
    para_style para;
    box_style box;

    style() = default;
    style(const style& other);
    style& operator=(const style&) = delete;

    // Copies the parts the mask names from source (a null source changes nothing); a field is
    // copied only when it is set in the source.
    void merge(const style* source, uint32_t mask);
    static void merge_char(char_style& target, const char_style& source);
    static void merge_para(para_style& target, const para_style& source);
    static void merge_box(box_style& target, const box_style& source, bool with_background);

    // The hash of a run of words, seeded with its length.
    static uint32_t hash(const uint32_t* words, int count);
    // The record's hash over its three parts, computed once.
    uint32_t record_hash();
    uint32_t cached_hash() const { return hash_; }
    // The three parts compare equal.
    bool same_parts(const style& other) const;

    // The style's font (family or "Verdana", size, bold from 700, italic), made once and kept
    // on the record; the font cache owns it for the life of the process.
    gool::font* font();
    // Tenths of a point of a font size: absolute units and pixels (at the screen's resolution)
    // by their unit, keywords by their step, em, ex and percentages of 10 points; 10 points
    // when unset.
    static int32_t font_size_tenths(const html::size_value& size);

    // The box's decoration over the inclusive border box: the background over the inner box
    // (a plain fill, or a gradient when the corners differ), the image over the border box,
    // then the borders left, right, top, bottom. The view gives an attached image its area.
    void paint_box(editor_view* view, gool::surface* s, int32_t x1, int32_t y1, int32_t x2,
                   int32_t y2) const;
    void paint_background_image(editor_view* view, gool::surface* s, int32_t x1, int32_t y1,
                                int32_t x2, int32_t y2) const;

    // The process-wide record with nothing set: a node holds it while its style is unresolved.
    static style* empty_style();

private:
    gool::font* cached_font_ = nullptr;
    uint32_t hash_ = 0;
};

class style_sheet;
class node_base;

// A rule of a rich style sheet: a compound selector part (tag and class) with its left part,
// and, on the rightmost part, the declarations and the rule's sequence number.
class style_rule : public tool::resource {
public:
    tool::string source_url;
    int32_t line = 0;
    tool::ustring selector_text;
    int32_t tag = 0;
    tool::ustring class_name;
    int32_t sequence = 0;
    // Identifies the rule while it stays in its sheet: given when the sheet takes the rule, never
    // given twice by one sheet (a cleared sheet goes on counting).
    int32_t handle = 0;
    tool::handle<style_rule> left;
    tool::string origin;
    tool::handle<style> declarations;

    // The tag (0 any) and the class name (empty any) of this part against one node. The class
    // name is compared with the node's whole class attribute text.
    bool matches_node(const node_base* n) const;
    // The subject part matches path[0]; each part to its left matches a later entry, nearest
    // first. The path holds the node, then its ancestors up to the root.
    bool matches_path(tool::slice<const node_base*> path) const;
};

// The rich style sheet of an editor view: the interned styles of its documents and its rules.
class style_sheet : public tool::resource {
public:
    style_sheet() = default;
    style_sheet(const style_sheet&) = delete;
    style_sheet& operator=(const style_sheet&) = delete;
    ~style_sheet() override;

    // The shared record equal to r, a copy of r added when there is none.
    tool::handle<style> intern_style(style& r);
    // Drops the rules and the interned styles; the rule counter restarts at 0.
    void clear();
    // Numbers the rule with the next sequence number and appends it with its origin and style.
    void add_rule(const tool::string& origin, style_rule* subject, style* declarations);

    // Merges, in rule order, the declarations of every rule that matches the path (the node,
    // then its ancestors) into the target; answers the number of rules that matched.
    int apply_rules(style& target, tool::slice<const node_base*> path) const;
    // Puts the rule list in match order (compare_style_rules).
    void sort_rules();
    // The image reference of a URL (backslashes turned into slashes), entered when new; a new
    // URL is requested from the owner, once; entered (when given) tells whether it was new.
    html::image_ref image_ref_of(editor_view* owner, const tool::string& url,
                                 bool* entered = nullptr);
    html::image_table& images() { return images_.entries(); }

    int rule_counter() const { return rule_counter_; }
    const tool::array<tool::handle<style_rule>>& rules() const { return rules_; }
    int style_count() const { return styles_.size(); }

private:
    static constexpr int bucket_count = 32;
    struct entry {
        uint32_t hash;
        int index;
    };

    tool::dictionary<tool::string, tool::handle<tool::resource>> first_table_{bucket_count};
    tool::array<entry> buckets_[bucket_count];
    tool::array<tool::handle<style>> styles_;
    int rule_counter_ = 0;
    int32_t handle_counter_ = 0;
    tool::array<tool::handle<style_rule>> rules_;
    url_image_table images_;
};

} // namespace rubric
