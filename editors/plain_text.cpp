// The plain-text form of a walk and the conversions between its offsets and positions.
#include "editors/plain_text.h"

#include "core/tool_utf.h"
#include "richdoc/rich_tags.h"

namespace rubric {

namespace {

bool is_line_break(char16_t c) {
    return c == u'\n' || c == u'\r';
}

// The units the position adds to the plain text.
int units_at(const bookmark& b) {
    if (b.at_char()) return is_line_break(b.current_char()) ? 2 : 1;
    if (b.past_last() && is_line_block_tag(b.get_node())) return 2;
    return 0;
}

// The walk's units: every character (a line feed or carriage return as CR LF) and, with
// block_breaks, CR LF after every line block.
void collect_units(visitor& v, tool::array<char16_t>& out, bool block_breaks) {
    out.clear();
    for (bookmark b = v.to_start(); b.is_valid(); b = v.next()) {
        bool line_break = b.at_char()
                              ? is_line_break(b.current_char())
                              : block_breaks && b.past_last() && is_line_block_tag(b.get_node());
        if (line_break) {
            out.push(u'\r');
            out.push(u'\n');
        } else if (b.at_char()) {
            out.push(b.current_char());
        }
    }
}

} // namespace

bool is_line_block_tag(const node* n) {
    if (!n) return false;
    uint32_t t = n->tag;
    return t == rich_p || t == rich_text || t == rich_li || (t >= rich_h1 && t <= rich_h6);
}

void collect_plain_text(visitor& v, tool::array<char16_t>& out) {
    collect_units(v, out, true);
    if (!out.is_empty() && out[out.size() - 1] == u'\n') {
        (void)out.pop();
        if (!out.is_empty()) (void)out.pop();
    }
    out.push(0);
    (void)out.pop();
}

bool plain_text_offsets(visitor& v, const bookmark& b1, const bookmark& b2, int& o1, int& o2) {
    int n = 0, found = 0;
    for (bookmark b = v.to_start(); b.is_valid(); b = v.next()) {
        if (b == b1) {
            ++found;
            o1 = n;
        }
        if (b == b2) {
            ++found;
            o2 = n;
        }
        if (found >= 2) return true;
        n += units_at(b);
    }
    return false;
}

// Positions that add nothing share an offset with the next character; only caret positions
// answer an offset, each offset once, so both ends get the place a caret stands at.
bool positions_at_offsets(visitor& v, int o1, int o2, bookmark& b1, bookmark& b2) {
    int n = 0;
    bool has1 = false, has2 = false;
    bookmark last;
    bookmark b = v.to_start();
    if (b.is_valid() && !b.at_caret_position()) b = v.next_caret_position();
    for (; b.is_valid(); b = v.next()) {
        if (b.at_caret_position()) {
            if (!has1 && n == o1) {
                b1 = b;
                has1 = true;
            }
            if (!has2 && n == o2) {
                b2 = b;
                has2 = true;
            }
            if (has1 && has2) return true;
            last = b;
        }
        n += units_at(b);
    }
    if (!has1) b1 = last;
    if (!has2) b2 = last;
    return b1.is_valid();
}

void collect_plain_text_utf8(visitor& v, tool::array<uint8_t>& out) {
    out.clear();
    // The units first, so that a surrogate pair (two positions) becomes one sequence.
    tool::array<char16_t> units;
    collect_units(v, units, false);
    tool::utf8_append(units.begin(), units.size(), out);
    out.push(0);
    (void)out.pop();
}

} // namespace rubric
