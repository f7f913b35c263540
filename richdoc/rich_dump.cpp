// The text form of a rich tree.
#include "richdoc/rich_dump.h"

#include "core/tool_symbol.h"

#include <cstdio>

namespace rubric {

namespace {

// Walks the tree with an explicit stack rather than by recursion and appends one line per node to
// a string; for a paragraph, two helpers add the characters and then the inline element ids,
// reading the same records by character index. This table is indexed by the kind code, so its
// order has to follow the kind constants, with the cell range last.
const char* const kind_names[] = {"inline", "node",     "paragraph", "element", "table",
                                  "row",    "cell",     "body",      "picture", "widget",
                                  "rule",   "fieldset", "cell-range"};

void append_text(tool::string& out, const paragraph& p) {
    tool::array<char16_t> text;
    for (int i = 0; i < p.char_count(); ++i) {
        if (p.records()[i].is_object()) {
            text.append(u"{o}", 3);
            continue;
        }
        char16_t c = p.chars()[i];
        if (c == u'"' || c == u'\\') text.push(u'\\');
        text.push(c);
    }
    out += " \"";
    out += tool::string(text.head(), text.size());
    out += '"';
}

// Writes nothing when no character has an id in slot 1. Slots are read from 1 and the first empty
// one ends a character's list: ids 2 and 5 on the first character and none on the second give
// "ids=2.5 -".
void append_ids(tool::string& out, const paragraph& p) {
    bool any = false;
    for (const char_record& r : p.records())
        any = any || r.element(1) != 0;
    if (!any) return;
    out += " ids=";
    char number[8];
    for (int i = 0; i < p.char_count(); ++i) {
        if (i) out += ' ';
        const char_record& r = p.records()[i];
        if (!r.element(1)) {
            out += '-';
            continue;
        }
        for (int slot = 1; slot <= 3 && r.element(slot); ++slot) {
            if (slot > 1) out += '.';
            snprintf(number, sizeof number, "%u", unsigned(r.element(slot)));
            out += number;
        }
    }
}

} // namespace

const char* kind_name(int kind) {
    return kind >= 0 && kind <= kind_cell_range ? kind_names[kind] : "node";
}

tool::string dump(node* root) {
    tool::string out;
    if (!root) return out;
    struct entry {
        node* n;
        int depth;
    };
    tool::array<entry> stack;
    stack.push(entry{root, 0});
    char head[96];
    while (!stack.is_empty()) {
        entry e = stack.pop();
        out += tool::string(' ', e.depth * 2);
        snprintf(head, sizeof head, "%s %s #%u @%d", kind_name(e.n->kind()),
                 tool::tag_name_of(int(e.n->tag)).c_str(), unsigned(e.n->uid()), e.n->index());
        out += head;
        if (e.n->kind() == kind_paragraph) {
            const paragraph& p = *static_cast<const paragraph*>(e.n);
            append_text(out, p);
            append_ids(out, p);
        }
        out += '\n';
        // Children are pushed last to first, so the first child is popped next and the lines come
        // out in document order.
        for (int i = e.n->child_count() - 1; i >= 0; --i)
            if (node* c = e.n->child(i)) stack.push(entry{c, e.depth + 1});
    }
    return out;
}

} // namespace rubric
