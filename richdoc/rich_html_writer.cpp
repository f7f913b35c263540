// The rich HTML writer: the walk over a visitor's positions turned into tags and escaped text,
// inline element switching, tables, the head, and the callback walk of the same structure.
#include "richdoc/rich_html_writer.h"

#include "core/tool_symbol.h"
#include "core/tool_url.h"
#include "core/tool_utf.h"
#include "dom/html_tags.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_sheet_parser.h"
#include "richdoc/rich_visitor.h"

#include <cstring>

namespace rubric {

namespace {

const char start_fragment[] = "<!--StartFragment-->";
const char end_fragment[] = "<!--EndFragment-->";
const char start_selection[] = "<!--StartSelection-->";
const char end_selection[] = "<!--EndSelection-->";

int depth_of(const node* n) {
    int depth = 0;
    for (const node* p = n ? n->parent() : nullptr; p; p = p->parent())
        ++depth;
    return depth;
}

bool is_start_of_node(const bookmark& b) {
    return b.target && b.position == -1;
}

// The replacement of a character in text or an attribute value; null for the character itself.
const char* entity_of(char16_t c) {
    switch (c) {
    case u'"':
        return "&quot;";
    case u'&':
        return "&amp;";
    case u'<':
        return "&lt;";
    case u'>':
        return "&gt;";
    default:
        return nullptr;
    }
}

tool::string without_last_slash(const tool::string& url) {
    int n = url.length();
    return n > 0 && url.c_str()[n - 1] == '/' ? tool::string(url.c_str(), n - 1) : url;
}

void append_ascii(tool::array<char16_t>& out, const char* text) {
    for (; *text; ++text)
        out.push(char16_t(uint8_t(*text)));
}

// Steps the visitor on until it stands past the last position of the node (or the walk ends).
void move_past(visitor& v, node* n) {
    for (bookmark b = v.position(); b.is_valid(); b = v.next())
        if (b.get_node() == n && b.past_last()) return;
}

// Records hold their ids outermost first: the current record's elements are closed from the
// first level that differs on (innermost first) and the next record's opened from there, so
// tags always nest. The current record becomes the next; a false answer of a callback stops.
template <typename Close, typename Open>
bool switch_elements(document* d, char_record& current, const char_record& next, Close close,
                     Open open) {
    if (current.words[0] == next.words[0] && current.words[1] == next.words[1]) return true;
    uint16_t old_ids[3], new_ids[3];
    for (int level = 0; level < 3; ++level) {
        old_ids[level] = current.element(level + 1);
        new_ids[level] = next.element(level + 1);
    }
    current = next;
    int first_different = 0;
    while (first_different < 3 && old_ids[first_different] == new_ids[first_different])
        ++first_different;
    if (first_different == 3 || !d) return true;
    for (int level = 2; level >= first_different; --level) {
        if (old_ids[level] == 0) continue;
        inline_element* e = d->inline_element_of(old_ids[level]);
        if (e && !close(e)) return false;
    }
    for (int level = first_different; level < 3; ++level) {
        if (new_ids[level] == 0) break;
        inline_element* e = d->inline_element_of(new_ids[level]);
        if (e && !open(e)) return false;
    }
    return true;
}

// The document walk whose limits only mark places: it runs from the root's start to its end.
class marked_enumerator : public visitor::doc_enumerator {
public:
    marked_enumerator(document* doc, const bookmark& start_limit, const bookmark& end_limit)
        : doc_enumerator(doc, start_limit, end_limit) {
        node* root = doc ? doc->root() : nullptr;
        start_ = root ? root->start_bookmark() : bookmark();
        end_ = root ? root->end_bookmark() : bookmark();
    }
};

} // namespace

marked_document_visitor::marked_document_visitor(document* doc, const bookmark& start_limit,
                                                 const bookmark& end_limit) {
    replace_enumerator(new marked_enumerator(doc, start_limit, end_limit));
}

html_writer::html_writer(editor_view* owner_view, html::ostream& out)
    : stream(&out), owner(owner_view) {}

html::ostream& html_writer::write_text(const char* text) {
    return write_text(text, int(std::strlen(text)));
}

html::ostream& html_writer::write_text(const char* text, int count) {
    if (count > 0) stream->write_bytes(text, count);
    return *stream;
}

void html_writer::flush() {
    if (pending_text.is_empty()) return;
    stream->write_chars(pending_text.begin(), pending_text.size());
    pending_text.clear();
}

void html_writer::new_line(int level) {
    if (line_start) return;
    write_text("\r\n");
    for (int i = 0; i < level; ++i)
        write_text("  ");
    line_start = true;
}

void html_writer::open_start_tag(uint32_t tag) {
    write_text("<");
    write_text(tool::tag_name_of(int(tag)).c_str());
}

void html_writer::write_start_tag(uint32_t tag, bool empty) {
    line_start = false;
    open_start_tag(tag);
    write_text(empty ? "/>" : ">");
}

void html_writer::write_end_tag(uint32_t tag) {
    write_text("</");
    write_text(tool::tag_name_of(int(tag)).c_str());
    write_text(">");
    line_start = false;
}

void html_writer::write_escaped_value(const char16_t* chars, int count) {
    tool::array<char16_t> escaped;
    for (int i = 0; i < count; ++i) {
        const char* entity = entity_of(chars[i]);
        if (entity)
            append_ascii(escaped, entity);
        else
            escaped.push(chars[i]);
    }
    if (!escaped.is_empty()) stream->write_chars(escaped.begin(), escaped.size());
}

void html_writer::write_attribute_w(const char* name, const tool::ustring& value) {
    write_text(" ");
    write_text(name);
    if (value.is_empty()) return;
    write_text("=\"");
    write_escaped_value(value.c_str(), value.length());
    write_text("\"");
}

void html_writer::write_attribute(const char* name, const tool::string& utf8_value) {
    write_attribute_w(name, tool::from_utf8(utf8_value.c_str(), utf8_value.length()));
}

void html_writer::write_url_attribute(const char* name, const tool::string& url) {
    if (url.is_empty()) return;
    tool::string base = doc ? doc->base_url() : tool::string();
    tool::string text;
    if (mode == export_absolute) {
        text = absolute_url(base, url);
    } else {
        tool::url base_record(base.c_str());
        tool::url target(url.c_str());
        text = without_last_slash(base_record.make_relative(target));
        // A relative form that would not lead back to the URL (a path with no folder in common
        // with the document's loses its root) is not written: the URL stays as it was.
        if (without_last_slash(absolute_url(base, text)) !=
            without_last_slash(absolute_url(base, url)))
            text = url;
    }
    write_text(" ");
    write_text(name);
    write_text("=\"");
    tool::ustring wide = tool::from_utf8(text.c_str(), text.length());
    write_escaped_value(wide.c_str(), wide.length());
    write_text("\"");
}

// Attribute names that would not read back as one attribute are left out.
void html_writer::write_attribute_list(const html::attribute_list& list, bool node_attributes) {
    for (int i = 0; i < list.size(); ++i) {
        const char* name = list.name_at(i);
        if (!name || !html::html_writer::is_writable_attribute_name(name)) continue;
        const html::attribute_list::pair& p = list.at(i);
        if (p.id == html::attr_href || p.id == html::attr_src) {
            write_url_attribute(name, tool::to_utf8(p.value));
            continue;
        }
        if (node_attributes &&
            (std::strcmp(name, "physical-width") == 0 || std::strcmp(name, "physical-height") == 0))
            continue;
        write_attribute_w(name, p.value);
    }
}

void html_writer::write_node_start_tag(node_base* n, bool empty) {
    line_start = false;
    open_start_tag(n->tag);
    html::attribute_list list;
    n->write_attributes(list, *this);
    write_attribute_list(list, true);
    write_text(empty ? "/>" : ">");
}

void html_writer::write_node_end_tag(node_base* n) {
    write_end_tag(n->tag);
}

void html_writer::write_inline_start_tag(inline_element* e) {
    flush();
    open_start_tag(e->tag);
    write_attribute_list(e->attributes, false);
    write_text(">");
}

void html_writer::write_inline_end_tag(inline_element* e) {
    flush();
    write_end_tag(e->tag);
}

tool::ustring html_writer::title(document* d) {
    return d ? d->title() : tool::ustring();
}

void html_writer::register_resource(const tool::string& url, gool::image* image) {
    bool entered = false;
    int index = resources_.enter(url, entered);
    resources_.ref(index).set_image(image);
}

void html_writer::switch_inline_elements(const char_record& next) {
    (void)switch_elements(
        doc, current_record, next,
        [this](inline_element* e) {
            write_inline_end_tag(e);
            return true;
        },
        [this](inline_element* e) {
            write_inline_start_tag(e);
            return true;
        });
}

void html_writer::write_position(visitor& v) {
    if (whole_document) {
        if (v.at_start()) {
            flush();
            write_text(start_selection);
        }
        if (v.at_end()) {
            flush();
            write_text(end_selection);
        }
    }
    bookmark b = v.position();
    if (!b.at_char()) {
        flush();
        return;
    }
    char16_t c = b.current_char();
    char_record record = b.char_record_ref();
    switch_inline_elements(record);
    if (record.is_object()) {
        flush();
        tool::handle<node> object = b.target->object_at(b.position);
        if (object) write_object(object);
        return;
    }
    switch (c) {
    case u'\r':
        flush();
        write_start_tag(rich_br, true);
        break;
    case u' ':
        if (white_space == white_space_normal && space_run > 0)
            append_ascii(pending_text, "&nbsp;");
        else
            pending_text.push(c);
        break;
    case u'\n':
        append_ascii(pending_text, "\r\n");
        break;
    case u'\t':
    case u'\f':
        // Markup's white space other than the space: written plain it would collapse on
        // reading, as a reference it reads back as itself.
        if (white_space == white_space_normal)
            append_ascii(pending_text, c == u'\t' ? "&#9;" : "&#12;");
        else
            pending_text.push(c);
        break;
    default: {
        const char* entity = white_space == white_space_plain ? nullptr : entity_of(c);
        if (entity)
            append_ascii(pending_text, entity);
        else
            pending_text.push(c);
    }
    }
    // A space that follows a line break is dropped on reading, as one at a paragraph's start.
    space_run = c == u' ' ? space_run + 1 : c == u'\r' ? 1 : 0;
}

void html_writer::write_object(node* n) {
    flush();
    if (n->is_empty()) {
        write_node_start_tag(n, true);
    } else {
        write_node_start_tag(n, false);
        // A widget's paragraphs (a SELECT's options) carry their text.
        if (n->kind() == kind_paragraph) {
            const paragraph* p = static_cast<const paragraph*>(n);
            // A space that begins the text or follows another would collapse on reading.
            int run = 1;
            for (int i = 0; i < p->char_count(); ++i) {
                char16_t c = p->chars()[i];
                if (c == u' ' && run > 0)
                    write_text("&nbsp;");
                else
                    html::html_writer::write_char(*stream, c, false);
                run = c == u' ' ? run + 1 : 0;
            }
        }
        int depth = depth_of(n);
        for (int i = 0; i < n->child_count(); ++i) {
            node* child = n->child(i);
            if (!child) continue;
            new_line(depth);
            write_object(child);
        }
        write_node_end_tag(n);
    }
    flush();
}

// The elements, tables and cells a range opens are kept on this stack, not the call stack:
// however deep a document nests, writing it takes no deeper recursion.
struct html_writer::open_block {
    node* n = nullptr;
    int current_row = -1; // a table's row being written, by index
    bool row_open = false;
};

void html_writer::write_range(visitor& v, node* stop) {
    space_run = 0;
    tool::array<open_block> open;
    for (bookmark b = v.position(); b.is_valid(); b = v.next()) {
        node* top = open.is_empty() ? nullptr : open.last().n;
        if (top && top->kind() == kind_table) {
            write_table_position(v, open);
            continue;
        }
        if (b.past_last()) {
            switch_inline_elements(char_record::empty());
            if (top && b.get_node() == top) {
                flush();
                if (top->kind() != kind_body) write_node_end_tag(top);
                open.pop();
                continue;
            }
            if (b.get_node() == stop) break;
        } else if (b.at_char()) {
            write_position(v);
        } else if (is_start_of_node(b)) {
            flush();
            if (write_node(v)) {
                open.push(open_block{v.position().get_node()});
                space_run = 0;
            }
        }
    }
    flush();
}

bool html_writer::write_node(visitor& v) {
    flush();
    node* n = v.position().get_node();
    switch (n->kind()) {
    case kind_paragraph:
        write_paragraph(v, static_cast<paragraph*>(n));
        return false;
    case kind_element:
    case kind_row:
    case kind_cell:
    case kind_rule:
    case kind_fieldset:
        return write_element_start(v, n);
    case kind_table:
        write_table_start(static_cast<table*>(n));
        return true;
    case kind_body:
        new_line(1);
        return true;
    default:
        return false;
    }
}

void html_writer::write_paragraph_content(visitor& v, paragraph* p) {
    current_record = char_record();
    for (bookmark b = v.next(); b.is_valid(); b = v.next()) {
        write_position(v);
        if (b.get_node() == p && b.past_last()) break;
    }
    switch_inline_elements(char_record::empty());
}

void html_writer::write_paragraph(visitor& v, paragraph* p) {
    space_run = 1;
    bool tagged = p->tag != rich_text;
    // Two implied paragraphs side by side would read back as one: the second keeps its tag.
    // A block widget between them is written as nothing, so it does not part them.
    node* before = nullptr;
    for (int i = p->index() - 1; p->parent() && i >= 0; --i) {
        before = p->parent()->child(i);
        if (!before || before->kind() != kind_widget) break;
    }
    if (!tagged && before && before->kind() == kind_paragraph && before->tag == rich_text)
        tagged = true;
    if (tagged) {
        new_line(depth_of(p));
        write_node_start_tag(p, false);
    }
    write_paragraph_content(v, p);
    flush();
    // An empty paragraph is read as none, so it is written with a no-break space, which reads
    // back as the empty paragraph; but a container's only implied one, which reading makes
    // again in an empty container, is written as nothing.
    node* parent = p->parent();
    if (p->char_count() == 0 && (tagged || !parent || parent->child_count() > 1))
        write_text("&nbsp;");
    if (tagged) write_node_end_tag(p);
}

void html_writer::write_preformatted(visitor& v, node* stop) {
    space_run = 0;
    for (bookmark b = v.position(); b.is_valid(); b = v.next()) {
        if (b.past_last()) {
            if (b.get_node() == stop) {
                // Inline elements opened inside close before the element's end tag.
                switch_inline_elements(char_record::empty());
                break;
            }
            flush();
            write_text("\r\n");
        } else if (b.at_char()) {
            write_position(v);
        }
    }
    flush();
}

bool html_writer::write_element_start(visitor& v, node* e) {
    new_line(depth_of(e));
    if (e->child_count() == 0) {
        write_node_start_tag(e, true);
        v.next();
        return false;
    }
    write_node_start_tag(e, false);
    if (e->tag != rich_pre && e->tag != rich_plaintext) return true;
    white_space = e->tag == rich_pre ? white_space_pre : white_space_plain;
    v.next();
    write_preformatted(v, e);
    white_space = white_space_normal;
    write_node_end_tag(e);
    return false;
}

bool html_writer::write_single_paragraph_cell(visitor& v, node* c) {
    node* only = c->last_position() == 0 ? c->child(0) : nullptr;
    if (!only || only->kind() != kind_paragraph || only->tag != rich_text) return false;
    v.next();
    // A space at the start of the cell's text is written as "&nbsp;", as at a paragraph's
    // start: written plain, it would collapse on reading.
    space_run = 1;
    if (!only->is_empty()) write_paragraph_content(v, static_cast<paragraph*>(only));
    flush();
    move_past(v, c);
    return true;
}

void html_writer::write_cell_content(visitor& v, node* c) {
    if (write_single_paragraph_cell(v, c)) return;
    v.next();
    write_range(v, c);
    move_past(v, c);
}

void html_writer::write_table_start(table* given) {
    switch_inline_elements(char_record::empty());
    int depth = depth_of(given);
    table_indent = depth + 1;
    new_line(depth);
    write_node_start_tag(given, false);
}

void html_writer::write_cell_start(open_block& t, node* c) {
    node* r = c->parent();
    int row_index = r ? r->index() : -1;
    if (row_index != t.current_row) {
        if (t.row_open) {
            write_end_tag(rich_tr);
            table_indent -= 1;
            new_line(table_indent);
        }
        t.current_row = row_index;
        new_line(table_indent);
        table_indent += 1;
        if (r) {
            write_node_start_tag(r, false);
            t.row_open = true;
        }
    }
    new_line(table_indent);
    write_node_start_tag(c, false);
}

// One position inside the table on top of the stack: a cell is written whole or opened on the
// stack; the table's end closes its last row and the table.
void html_writer::write_table_position(visitor& v, tool::array<open_block>& open) {
    bookmark b = v.position();
    node* n = b.get_node();
    node* given = open.last().n;
    if (n == given && b.past_last()) {
        if (open.last().row_open) write_end_tag(rich_tr);
        write_node_end_tag(given);
        open.pop();
        return;
    }
    if (!(is_start_of_node(b) && n->kind() == kind_cell)) return;
    write_cell_start(open.last(), n);
    if (write_single_paragraph_cell(v, n)) {
        write_node_end_tag(n);
        return;
    }
    open.push(open_block{n});
    space_run = 0;
}

// A range of cells: the table's tags around the cells the walk covers.
void html_writer::write_table(visitor& v, table* given, bool cell_range) {
    write_table_start(given);
    if (cell_range) {
        v.to_start();
        write_text(start_fragment);
    } else {
        v.next();
    }
    open_block t{given};
    for (bookmark b = v.position(); b.is_valid(); b = v.next()) {
        node* n = b.get_node();
        if (n == given && b.past_last()) break;
        if (!(is_start_of_node(b) && n->kind() == kind_cell)) continue;
        write_cell_start(t, n);
        write_cell_content(v, n);
        write_node_end_tag(n);
    }
    if (t.row_open) write_end_tag(rich_tr);
    if (cell_range) write_text(end_fragment);
    write_node_end_tag(given);
}

void html_writer::write_head_node(node_base* n) {
    if (n->attributes.value_or_empty(html::attr_name) == tool::ustring(u"generator")) return;
    if (n->tag == rich_link) return;
    new_line(2);
    if (n->tag != rich_style) {
        write_node_start_tag(n, true);
        return;
    }
    write_node_start_tag(n, false);
    // A STYLE head node keeps its sheet as paragraph text: its own, or its first child's.
    const paragraph* text = nullptr;
    if (n->is_node()) {
        node* as_node = static_cast<node*>(n);
        if (as_node->kind() == kind_paragraph)
            text = static_cast<const paragraph*>(as_node);
        else if (as_node->child(0) && as_node->child(0)->kind() == kind_paragraph)
            text = static_cast<const paragraph*>(as_node->child(0));
    }
    if (text && text->char_count() > 0)
        stream->write_chars(text->chars().begin(), text->char_count());
    write_node_end_tag(n);
}

void html_writer::write_head() {
    write_start_tag(rich_html, false);
    new_line(1);
    write_start_tag(rich_head, false);
    tool::ustring t = title(doc);
    if (!t.is_empty()) {
        new_line(2);
        write_start_tag(rich_title, false);
        write_escaped_value(t.c_str(), t.length());
        write_end_tag(rich_title);
    }
    if (doc)
        for (tool::handle<node_base>& n : doc->head_nodes())
            if (n) write_head_node(n);
    new_line(2);
    open_start_tag(rich_meta);
    write_attribute("name", "generator");
    write_attribute("content", generator);
    write_text("/>");
    line_start = false;
    if (mode > export_absolute) write_embedded_resources(*this);
    new_line(1);
    write_end_tag(rich_head);
    new_line(0);
    if (doc && doc->root()) write_node_start_tag(doc->root(), false);
}

void write_rich_html(html_writer& w, visitor& v, int mode) {
    visitor::enumerator* e = v.current_enumerator();
    node* scope = e ? e->scope() : nullptr;
    w.doc = scope ? scope->owner_document() : nullptr;
    body* root = w.doc ? w.doc->root() : nullptr;
    w.mode = mode;
    w.white_space = root && root->tag == rich_plaintext ? white_space_plain : white_space_normal;
    w.current_record = char_record();
    v.to_start();
    bool whole = e && e->is_document() && mode != export_fragment_only;
    bool head = mode == export_absolute || whole;
    w.whole_document = e && e->is_document();
    table* cells = nullptr;
    if (e && e->is_node_list() && scope && scope->kind() == kind_table)
        cells = static_cast<table*>(scope);
    if (head) w.write_head();
    // A PLAINTEXT document is written as preformatted text in every walk, so that its
    // paragraphs stay apart as line breaks.
    if (cells) {
        w.write_table(v, cells, true);
    } else if (w.white_space == white_space_plain) {
        w.write_preformatted(v, root);
    } else if (whole) {
        w.write_range(v, nullptr);
    } else if (mode != export_fragment_only) {
        w.write_text(start_fragment);
        w.write_range(v, nullptr);
        w.write_text(end_fragment);
    } else {
        w.write_range(v, nullptr);
    }
    if (head && root) {
        w.line_start = false;
        if (root->tag == rich_body) {
            w.new_line(0);
            w.line_start = false;
        }
        w.write_node_end_tag(root);
        w.new_line(0);
        w.write_end_tag(rich_html);
    }
    w.flush();
    w.doc = nullptr;
}

void walk_rich_content(visitor& v, rich_content_sink& sink) {
    visitor::enumerator* e = v.current_enumerator();
    node* scope = e ? e->scope() : nullptr;
    document* d = scope ? scope->owner_document() : nullptr;
    bool whole = e && e->is_document();
    char_record current;
    auto start = [&sink](inline_element* n) { return sink.on_element_start(n); };
    auto end = [&sink](inline_element* n) { return sink.on_element_end(n); };
    for (bookmark b = v.to_start(); b.is_valid(); b = v.next()) {
        if (b.past_last()) {
            if (!switch_elements(d, current, char_record::empty(), end, start)) return;
            if (!sink.on_element_end(b.get_node())) return;
        } else if (b.at_char()) {
            if (whole && v.at_start() && !sink.on_selection_start(b)) return;
            if (whole && v.at_end() && !sink.on_selection_end(b)) return;
            char_record record = b.char_record_ref();
            if (!switch_elements(d, current, record, end, start)) return;
            if (record.is_object()) {
                tool::handle<node> object = b.target->object_at(b.position);
                if (object && (!sink.on_element_start(object) || !sink.on_element_end(object)))
                    return;
            } else if (!sink.on_char(b.current_char(), b)) {
                return;
            }
        } else if (is_start_of_node(b)) {
            if (!sink.on_element_start(b.get_node())) return;
        }
    }
}

} // namespace rubric
