// The text form of a paragraph's lines and runs in the layout dump.
#include "layout/paragraph/para_dump.h"

#include "dom/html_element.h"

namespace html {

namespace {

tool::string indent(int depth) {
    tool::string s;
    for (int i = 0; i < depth; ++i)
        s += "  ";
    return s;
}

tool::string quoted(const text_run& r) {
    tool::string s = "\"";
    for (int i = 0; i < r.length; ++i) {
        char16_t c = r.text[i];
        if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\')
            s += char(c);
        else
            s += tool::string::format("\\u%04X", unsigned(c));
    }
    s += "\"";
    return s;
}

} // namespace

void append_paragraph_lines(tool::string& out, const para* p, int depth) {
    if (!p) return;
    tool::string line_indent = indent(depth), run_indent = indent(depth + 1);
    for (const para_seg& line : p->lines) {
        out += line_indent;
        out += tool::string::format("line top=%d height=%d baseline=%d width=%d\n", line.top,
                                    line.height, line.baseline, line.width);
        // last_run is inclusive. The second bound stops the loop at the end of the run array
        // should a line name more runs than the paragraph holds.
        for (int k = line.first_run; k <= line.last_run && k < p->runs.size(); ++k) {
            const text_run& r = p->runs[k];
            out += run_indent;
            out += tool::string::format("run x=%d width=%d lead=%d trail=%d %s ", r.x, r.width,
                                        r.lead, r.trail, r.rtl ? "rtl" : "ltr");
            out += quoted(r);
            out += "\n";
        }
    }
}

} // namespace html
