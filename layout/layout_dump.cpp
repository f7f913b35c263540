// The text dump of laid-out boxes.
#include "layout/layout_dump.h"

#include "dom/html_element.h"
#include "layout/flows/flow_dump.h"
#include "layout/flows/flow_layout.h"
#include "layout/paragraph/para_dump.h"

namespace html {

namespace {

tool::string cache_text(int32_t v) {
    // Only the sentinel turns into a dash, so a size measured as 0 prints as 0 and stays distinct
    // from an unmeasured one.
    return v == UNDEFINED_SIZE ? tool::string("-") : tool::string::format("%d", v);
}

void dump_into(tool::string& out, block* e, int depth) {
    tool::string line;
    for (int i = 0; i < depth; ++i)
        line += "  ";
    line += e->get_tag_name();
    line += tool::string::format(" @%d,%d %dx%d", e->content_origin.x, e->content_origin.y,
                                 e->content_size.width, e->content_size.height);
    auto sides = [&](const char* name, const gool::sides<int32_t>& s) {
        line += tool::string::format(" %s%d,%d,%d,%d", name, s.left, s.top, s.right, s.bottom);
    };
    sides("m", e->margins);
    sides("b", e->borders);
    sides("p", e->paddings);
    line += " i";
    for (int i = 0; i < 4; ++i) {
        if (i) line += ",";
        line += cache_text(e->intrinsic[i]);
    }
    // A container without a layout manager prints no flow part, so its line ends after the four
    // caches.
    if (e->as_container() && e->layout_manager)
        line += tool::string::format(" flow %d", e->layout_manager->kind());
    line += "\n";
    // The element's line is appended before its details, paragraph lines and children, so the dump
    // reads parent first, with children in index order.
    out += line;
    dump_flow_details(out, e, depth + 1);
    if (e->is_para()) append_paragraph_lines(out, static_cast<para*>(e), depth + 1);
    for (int i = 0; i < e->children.size(); ++i)
        if (block* child = e->children[i].ptr()) dump_into(out, child, depth + 1);
}

} // namespace

tool::string layout_dump(block* root) {
    tool::string out;
    // A null root gives an empty string; dump_into itself dereferences its element unchecked, so
    // its callers test for null.
    if (root) dump_into(out, root, 0);
    return out;
}

} // namespace html
