/*
 * Turns the scanner's tokens into an element tree below the root of the target stack. A content
 * loop reads a token, picks rules by the tag's display model, and those rules attach an element to
 * the top of the open stack, often running a further loop for its content. A loop that meets a tag
 * meant for an outer one pushes the token back and returns, so the outer loop reads it again. Two
 * stacks are kept in step: target_->open holds the open elements, and tag_stack_ holds the end
 * tags that running loops wait for. The scanner's attribute list lasts only until it reads on, so
 * rules take or copy it first. Tables have their own chain of table, section, row and cell rules.
 */
#include "dom/html_tree_builder.h"

#include "core/tool_symbol_atoms.h"
#include "core/tool_url.h"
#include "css/parse/style_sheet_loading.h"
#include "dom/element_pool.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "net/html_request.h"
#include "net/url_combine.h"

#include <cstring>

namespace html {

namespace {

bool in_list(std::initializer_list<uint32_t> list, uint32_t tag) {
    for (uint32_t t : list)
        if (t == tag) return true;
    return false;
}

// An empty tag counts as a start too; callers compare the kind with token_empty_tag again to
// decide whether content follows.
bool is_start(int kind) {
    return kind == token_start_tag || kind == token_empty_tag;
}

bool is_section_tag(uint32_t tag) {
    return tag == tag_tbody || tag == tag_thead || tag == tag_tfoot;
}

// Whether a loop outside the innermost one waits for the end tag: the tag is on the tag stack
// below its top entry.
bool enclosing_loop_waits_for(const tool::array<uint16_t>& tag_stack, uint32_t tag) {
    // The bound i + 1 leaves out the top entry, which belongs to the innermost loop. With table,
    // tbody, tr on the stack, a row asking about tbody gets true; a section asking with table,
    // tbody on the stack gets false for tbody.
    for (int i = 0; i + 1 < tag_stack.size(); ++i)
        if (tag_stack[i] == tag) return true;
    return false;
}

// What ends a cell's content: the tags that the row and table loops place themselves.
const std::initializer_list<uint32_t> cell_stop_tags = {tag_tr,    tag_th,    tag_td,   tag_caption,
                                                        tag_tbody, tag_thead, tag_tfoot};

tool::ustring trimmed(const tool::ustring& s) {
    const char16_t* p = s.c_str();
    int start = 0, end = s.length();
    auto space = [](char16_t c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
    };
    // The second loop also stops at start, so a string of nothing but spaces ends with start equal
    // to end and gives length 0. For " a b " start becomes 1 and end 4, which yields "a b".
    while (start < end && space(p[start]))
        ++start;
    while (end > start && space(p[end - 1]))
        --end;
    return tool::ustring(p + start, end - start);
}

// Counts one level of nested loops for as long as the enclosing function runs. The counter is held
// by reference and lowered in the destructor, so each early return and a thrown exception bring it
// back as well. too_deep() reads the same counter.
struct depth_guard {
    explicit depth_guard(int& d) : depth(d) { ++depth; }
    ~depth_guard() { --depth; }
    int& depth;
};

} // namespace

tree_builder::tree_builder(element_stack* target, const uint8_t* bytes, int length, bool utf8)
    : target_(target), scanner_(new html_scanner(
                           bytes, length, utf8 ? input_encoding::utf8 : input_encoding::ansi)) {
    scanner_->set_watcher(this);
    scanner_->set_join_words(true);
    use_style_sheet_loader();
}

tree_builder::tree_builder(element_stack* target, const uint8_t* bytes, int length,
                           const char* charset)
    : target_(target), scanner_(new html_scanner(bytes, length, charset)) {
    scanner_->set_watcher(this);
    scanner_->set_join_words(true);
    use_style_sheet_loader();
}

// Style and link elements go to the style sheets' loader unless the owner sets its own.
void tree_builder::use_style_sheet_loader() {
    // The result of loading a style text is dropped, while the element loader below hands its
    // result back because link_rules returns it.
    style_text_loader = [](block* e, int line, const tool::ustring& text) {
        (void)load_element_style_sheet(e, line, text);
    };
    style_element_loader = [](block* e) { return load_element_style_sheet(e, 0, tool::ustring()); };
}

tree_builder::~tree_builder() = default;

void tree_builder::parse() {
    init_element_definitions();
    document* doc = target_->root ? target_->root->get_document() : nullptr;
    // The pool scope is a local object so that it spans the whole main_loop call below; it gets a
    // null pool when there is no root or the root has no document.
    element_pool_scope pool(doc ? doc->ensure_element_pool() : nullptr);
    // Stop tag 0 can't match, since main_loop skips end tags with id 0, and no enclosing loop has
    // put a tag on tag_stack_ yet. This outermost loop therefore runs until token_end.
    main_loop(0, {}, false);
}

void tree_builder::reached_start() {
    // The bookmark points just past the text collected so far in the top element, which is where
    // the next character would be appended. With an empty stack it is a null block at position 0.
    if (start_holder) {
        block* t = top();
        *start_holder = bookmark(t, t ? t->text.size() : 0);
    }
}

void tree_builder::reached_end() {
    if (end_holder) {
        block* t = top();
        *end_holder = bookmark(t, t ? t->text.size() : 0);
    }
}

tool::string tree_builder::current_attribute(const char* name) const {
    int id = attribute_id_by_cstr(name);
    // A negative id means the name isn't a known attribute; it has to be caught before the cast to
    // uint32_t would turn it into a huge id.
    if (id < 0) return tool::string();
    return tool::string(scanner_->attributes().value_or_empty(uint32_t(id)));
}

tool::string tree_builder::current_url_attribute(uint32_t attribute_id) const {
    // A base element's address, once head_rules has stored one, takes precedence over the
    // document's own URL.
    const tool::string& base = base_url.length() ? base_url : document_url();
    return attribute_url(scanner_->attributes(), attribute_id, base);
}

// --- Stack helpers ---

block* tree_builder::top() const {
    return target_->open.size() ? target_->open.last().ptr() : nullptr;
}

bool tree_builder::top_is_para() const {
    block* t = top();
    return t && t->holds_inline_content();
}

// The stack's reference moves to the caller (references change atomically, so the steps of the
// parse move them rather than copy them where they can).
tool::handle<block> tree_builder::pop() {
    // The stack must not be empty, as last() is read unchecked. Moving the handle out first means
    // that shrinking the stack doesn't release the block; it lives on in the returned handle.
    tool::handle<block> b = std::move(target_->open.last());
    target_->open.set_size(target_->open.size() - 1);
    return b;
}

// The child may be new and held by no one: the hold frees it when the parent refuses it.
bool tree_builder::attach(block* parent, block* child) {
    tool::handle<block> hold(child);
    return attach_held(parent, child);
}

bool tree_builder::attach_held(block* parent, block* child) {
    if (!parent) return false;
    // Success is read from the child's parent pointer after the call, because the parent may
    // refuse the child. On false, callers that go on to parse content usually return at once,
    // since the element isn't in the tree.
    parent->append_child(child);
    return child->parent == parent;
}

bool tree_builder::attach_and_push(block* child) {
    tool::handle<block> hold(child);
    if (!attach_held(top(), child)) return false;
    // Reached only after a successful attach, so a refused child leaves the stack as it was and
    // the previous top keeps receiving content.
    target_->open.push(std::move(hold));
    return true;
}

tool::string tree_builder::document_url() const {
    // The class number is checked before the cast because the root may be something other than a
    // document; the result is then an empty string.
    if (target_->root && target_->root->class_number() == class_document)
        return static_cast<document*>(target_->root.ptr())->url();
    return tool::string();
}

bool tree_builder::too_deep() const {
    // Two limits are needed: depth_ counts recursive loops, while inline elements lengthen the
    // open stack without starting a loop. When either is reached the loops skip start tags, but
    // text and end tags are still handled, so the text lands in the element already open.
    return depth_ >= nesting_limit || target_->open.size() >= nesting_limit;
}

void tree_builder::stamp(block* b) {
    // The old serial bits are cleared first, since OR alone would mix two serials. Masking the new
    // value keeps a serial that outgrows the field from spilling into neighbouring flags; it wraps
    // round instead.
    b->flags &= ~(uint32_t(flag_style_serial_mask) << flag_style_serial_shift);
    b->flags |= (style_serial & flag_style_serial_mask) << flag_style_serial_shift;
}

// Gives the start tag's attributes to a new element: moved out of the scanner, whose list the
// next tag makes anew, and announced to the element as set_attributes does. An element that
// came with attributes of its own takes them through set_attributes.
void tree_builder::give_attributes(block* e) {
    attribute_list& list = scanner_->attributes();
    if (e->attributes.size()) {
        e->set_attributes(list);
        return;
    }
    e->attributes = std::move(list);
    // The list is emptied explicitly so that later reads see no attributes instead of whatever the
    // move left behind. A rule that needs an attribute after this point must read it beforehand,
    // as the optgroup case does with its label.
    list.clear();
    for (int i = e->attributes.size() - 1; i >= 0; --i)
        e->on_attribute_set(e->attributes.at(i).id, e->attributes.at(i).value);
}

// --- Element creation steps ---
// A new element is held by a handle from the moment it is made, so that it is freed when an
// allocation throws (std::bad_alloc) before it is attached.

void tree_builder::open_container(uint32_t tag) {
    // A block can't stand inside a paragraph, so the open one is closed before the container is
    // attached. Otherwise the container would be given to the paragraph as its child.
    if (top_is_para()) close_paragraphs();
    tool::handle<block> c_held(new block_container(tag));
    block* c = c_held.ptr();
    give_attributes(c);
    attach_and_push(c);
}

void tree_builder::open_block_widget(uint32_t tag) {
    if (top_is_para()) close_paragraphs();
    tool::handle<block> w_held(new block_widget(tag));
    block* w = w_held.ptr();
    give_attributes(w);
    attach_and_push(w);
}

void tree_builder::open_inline_widget(uint32_t tag) {
    // The opposite of open_block_widget: an inline widget has to sit in a paragraph, so one is
    // opened if the top isn't one already.
    if (!top_is_para()) open_implied_paragraph();
    tool::handle<block> w_held(new block_widget(tag));
    block* w = w_held.ptr();
    give_attributes(w);
    attach_and_push(w);
}

void tree_builder::open_implied_paragraph() {
    if (top_is_para()) close_paragraphs();
    attach_and_push(new para(tag_text));
}

void tree_builder::strip_trailing_spaces(block* b) {
    int n = b->text.size();
    while (n > 0 && b->text[n - 1] == u' ')
        --n;
    if (n != b->text.size()) b->text.set_size(n);
}

void tree_builder::reduce_trailing_spaces(block* b, bool spaces_only_to_empty) {
    int size = b->text.size();
    int n = size;
    // Finds the length without trailing spaces. For "ab" followed by three spaces, size is 5 and n
    // is 2, and the text is cut to 3 characters, leaving one space. A text of spaces alone has n =
    // 0 and becomes empty or a single space, depending on spaces_only_to_empty.
    while (n > 0 && b->text[n - 1] == u' ')
        --n;
    if (n == size) return;
    if (n == 0 && spaces_only_to_empty)
        b->text.set_size(0);
    else
        b->text.set_size(n + 1);
}

void tree_builder::close_paragraphs(bool drop_empty) {
    tool::handle<block> last;
    // Inline elements are paragraphs on the stack too, so this pops them until it has popped the
    // paragraph that holds them. With body, text, b, i open, it pops i, b and text and leaves body
    // on top. The size test keeps the root on the stack.
    while (target_->open.size() > 1 && top_is_para()) {
        last = pop();
        strip_trailing_spaces(last.ptr());
        if (tag_display_model(last->tag) != model_inline) break;
    }
    // An empty paragraph is removed only when it has siblings, so a parent isn't left without
    // children. The handle in last keeps the block alive while its parent lets go of it.
    if (drop_empty && last && last->text.is_empty() && last->parent &&
        last->parent->children.size() > 1)
        last->parent->remove_child(last.ptr());
}

void tree_builder::close_by_tag(uint32_t tag) {
    int at = -1;
    // Searches from the top for the innermost element with this tag and stops at index 1, so the
    // root is not closed. When the tag isn't open nothing is popped, which lets rules call this
    // even if their content has already closed the element.
    for (int i = target_->open.size() - 1; i >= 1; --i) {
        if (target_->open[i]->tag == tag) {
            at = i;
            break;
        }
    }
    if (at < 0) return;
    // Everything above the match is popped along with it. Tables passed on the way get their grid
    // rebuilt here, because this bypasses close_table.
    while (target_->open.size() > at) {
        tool::handle<block> b = pop();
        if (b->class_number() == class_table)
            static_cast<block_table*>(b.ptr())->rebuild_grid_if_dirty(nullptr);
    }
}

void tree_builder::close_table() {
    // Pops up to and including the nearest table object. Sections are block_table objects as well,
    // so one call ends just the innermost section or table. A table must be open: without one the
    // loop would empty the stack down to the root.
    while (target_->open.size() > 1) {
        tool::handle<block> b = pop();
        if (b->class_number() == class_table) {
            static_cast<block_table*>(b.ptr())->rebuild_grid_if_dirty(nullptr);
            break;
        }
    }
}

void tree_builder::collapse() {
    if (target_->open.size() <= 1) return;
    // The element is popped whether or not it is folded, so this is also the closing step for
    // rules that don't call close_by_tag. A container whose one child is a plain text paragraph is
    // replaced by that paragraph: for a p holding just "Hi", the paragraph takes over the tag p,
    // its attributes and its place.
    tool::handle<block> c = pop();
    block* parent = c->parent;
    if (c->class_number() != class_container || !parent || parent->holds_inline_content() ||
        c->children.size() != 1)
        return;
    tool::handle<block> child = c->children[0];
    if (!child || child->tag != tag_text) return;
    // The index has to be saved before the container leaves its parent. The handles c and child
    // keep both blocks alive between the removals and the insert.
    int at = c->index;
    c->remove_child(child.ptr());
    parent->remove_child(c.ptr());
    parent->insert_child_at(child.ptr(), at);
    child->tag = c->tag;
    child->set_attributes(c->attributes);
}

// --- Content loops ---

void tree_builder::parse_content(uint32_t tag, stop_list stops) {
    if (top_is_para()) close_paragraphs();
    // Putting the tag on tag_stack_ lets nested loops recognise its end tag as belonging to an
    // outer loop and push it back. The entry is taken off afterwards, so the stack matches the
    // loops that are running.
    tag_stack_.push(uint16_t(tag));
    main_loop(tag, stops, false);
    tag_stack_.set_size(tag_stack_.size() - 1);
}

void tree_builder::content_unless_empty(bool empty, uint32_t tag, stop_list stops) {
    if (!empty) parse_content(tag, stops);
}

void tree_builder::main_loop(uint32_t stop_tag, stop_list stops, bool resume) {
    depth_guard guard(depth_);
    // Tracks whether this loop has a paragraph open for inline content. With resume it adopts one
    // opened by the caller, which the fallback content of an include needs to continue the current
    // line.
    bool open_para = resume && top_is_para();
    for (;;) {
        int kind = scanner_->next_token();
        if (kind == token_end) return;
        if (is_start(kind)) {
            uint32_t tag = scanner_->tag_id();
            if (tag == 0 || too_deep()) continue;
            // Tested before the tag is dispatched. In a list written as li, "a", li, "b", the
            // second li ends the first one's loop, is pushed back, and the outer loop opens it as
            // a sibling. The list applies to this loop alone, so an li in a nested ul isn't caught
            // by it.
            if (in_list(stops, tag)) {
                if (open_para) close_paragraphs();
                scanner_->push_back();
                return;
            }
            bool empty = kind == token_empty_tag;
            switch (tag_display_model(tag)) {
            case model_inline_block:
                // Both tests are needed: the top may be a paragraph this loop didn't open, or the
                // rules called earlier may have closed the one it did.
                if (!open_para || !top_is_para()) open_implied_paragraph();
                open_para = true;
                inline_block_rules(empty, false);
                break;
            case model_block:
                if (open_para) close_paragraphs();
                open_para = false;
                block_rules(empty);
                break;
            case model_inline:
                if (!open_para || !top_is_para()) open_implied_paragraph();
                open_para = true;
                inline_rules(empty);
                break;
            default:
                head_rules(empty);
                break;
            }
        } else if (kind == token_end_tag) {
            uint32_t tag = scanner_->tag_id();
            if (tag == 0) continue;
            if (tag_display_model(tag) == model_inline) {
                // An inline end tag doesn't end the loop, because inline elements of a mixed line
                // are opened and closed on the stack while the same loop runs.
                close_inline(tag);
                continue;
            }
            if (open_para) {
                close_paragraphs();
                open_para = false;
            }
            if (tag == stop_tag) return;
            // The loop's own end tag is consumed above; one awaited further out is pushed back for
            // its owner. For div, p, "x", then the end of div, the p loop finds div on tag_stack_
            // and returns, and the div loop reads the tag again. An end tag nobody waits for is
            // dropped.
            for (int i = 0; i < tag_stack_.size(); ++i) {
                if (tag_stack_[i] == tag) {
                    scanner_->push_back();
                    return;
                }
            }
        } else if (kind == token_text) {
            // Text directly below the root gets a body container first, so the implied paragraph
            // that follows isn't a child of the root.
            if (only_root()) {
                attach_and_push(new block_container(tag_body));
            }
            if (!open_para || !top_is_para()) open_implied_paragraph();
            open_para = true;
            add_text();
        } else {
            add_white_space(scanner_->text());
        }
    }
}

void tree_builder::paragraph_loop(uint32_t own_tag) {
    depth_guard guard(depth_);
    for (;;) {
        int kind = scanner_->next_token();
        if (kind == token_end) return;
        uint32_t tag = scanner_->tag_id();
        if (is_start(kind)) {
            if (tag == 0 || too_deep()) continue;
            bool empty = kind == token_empty_tag;
            switch (tag_display_model(tag)) {
            case model_inline_block:
                inline_block_rules(empty, false);
                break;
            case model_inline:
                inline_rules(empty);
                break;
            case model_not_rendered:
                head_rules(empty);
                break;
            default:
                // Block content can't go into a paragraph. The tag is pushed back and the loop
                // ends; the calling rule closes the paragraph and an outer loop then opens the
                // block after it.
                scanner_->push_back();
                return;
            }
        } else if (kind == token_end_tag) {
            if (tag == 0) continue;
            // Compared before the display model, since the element's own tag may itself be
            // inline-block or not rendered, kinds of end tag that are otherwise ignored here.
            if (tag == own_tag) return;
            int model = tag_display_model(tag);
            if (model == model_inline)
                close_inline(tag);
            else if (model == model_block) {
                scanner_->push_back();
                return;
            }
        } else if (kind == token_text) {
            add_text();
        } else {
            add_white_space(scanner_->text());
        }
    }
}

void tree_builder::preformatted_loop(uint32_t own_tag) {
    depth_guard guard(depth_);
    // The scanner and the target each have their own flag, and add_white_space looks at the
    // target's. Both must be switched off again at each exit, which is why the two returns go
    // through finish().
    scanner_->set_keep_white_space(true);
    target_->keep_white_space = true;
    open_implied_paragraph();
    bool seen = false;
    auto finish = [this]() {
        scanner_->set_keep_white_space(false);
        target_->keep_white_space = false;
        close_paragraphs(true);
    };
    for (;;) {
        int kind = scanner_->next_token();
        if (kind == token_end) {
            finish();
            return;
        }
        uint32_t tag = scanner_->tag_id();
        if (is_start(kind)) {
            if (tag == 0 || too_deep()) continue;
            bool empty = kind == token_empty_tag;
            int model = tag_display_model(tag);
            if (model == model_inline_block)
                inline_block_rules(empty, true);
            else if (model == model_inline)
                inline_rules(empty);
            else if (model == model_not_rendered && tag == tag_include)
                include_rules(empty);
        } else if (kind == token_end_tag) {
            if (tag == own_tag) {
                finish();
                return;
            }
            if (tag != 0 && tag_display_model(tag) == model_inline) close_inline(tag);
        } else if (kind == token_text) {
            add_text();
            seen = true;
        } else if (kind == token_space) {
            add_white_space(scanner_->text());
            seen = true;
        } else if (kind == token_line_break) {
            // Line breaks before the first text or space are dropped; each later one starts a new
            // paragraph. For a break, "a", break, "b", break, the result is paragraphs "a" and "b"
            // plus an empty one, which finish() removes through close_paragraphs(true).
            if (!seen) continue;
            close_paragraphs();
            open_implied_paragraph();
        }
    }
}

// --- Block rules ---

void tree_builder::block_rules(bool empty) {
    uint32_t tag = scanner_->tag_id();
    // Each case opens its element, reads content unless the tag is empty, and closes it. The
    // closing call differs: collapse() may fold a container into its single paragraph, while
    // close_by_tag() keeps the container as it is.
    switch (tag) {
    case tag_p:
    case tag_dt:
    case tag_h1:
    case tag_h2:
    case tag_h3:
    case tag_h4:
    case tag_h5:
    case tag_h6:
    case tag_address:
    case tag_caption:
        open_container(tag);
        content_unless_empty(empty, tag);
        collapse();
        return;
    case tag_dd:
        open_container(tag);
        content_unless_empty(empty, tag, {tag_dd, tag_dt});
        collapse();
        return;
    case tag_li:
        open_container(tag);
        content_unless_empty(empty, tag, {tag_li, tag_dd, tag_dt});
        collapse();
        return;
    case tag_option:
        open_container(tag);
        content_unless_empty(empty, tag, {tag_select});
        collapse();
        return;
    case tag_options:
        open_container(tag);
        content_unless_empty(empty, tag, {tag_select});
        close_by_tag(tag);
        return;
    case tag_text: {
        if (top_is_para()) close_paragraphs();
        tool::handle<block> p_held(new para(tag));
        block* p = p_held.ptr();
        give_attributes(p);
        if (!attach_and_push(p)) return;
        if (!empty) paragraph_loop(tag);
        close_paragraphs();
        return;
    }
    case tag_pre:
        open_container(tag);
        if (!empty) preformatted_loop(tag);
        close_by_tag(tag);
        return;
    case tag_hr: {
        if (top_is_para()) close_paragraphs();
        tool::handle<block> h_held(new block_rule());
        block* h = h_held.ptr();
        give_attributes(h);
        // Attached but not pushed: a rule has no content, so the parent stays on top for what
        // follows.
        attach(top(), h);
        return;
    }
    case tag_table:
        table_rules(empty);
        return;
    case tag_html: {
        block* root = target_->root.ptr();
        // No element is made for html. Its attributes go to the root, unless a body is already
        // there, and its content is read by the loop that called this rule.
        for (int i = 0; i < root->children.size(); ++i)
            if (root->children[i] && root->children[i]->tag == tag_body) return;
        root->set_attributes(scanner_->attributes());
        return;
    }
    case tag_body: {
        tool::handle<block> b_held(new block_container(tag_body));
        block* b = b_held.ptr();
        give_attributes(b);
        if (!attach_and_push(b)) return;
        parse_content(tag, {});
        close_by_tag(tag);
        return;
    }
    case tag_optgroup: {
        // Read before open_container, which moves the attributes out of the scanner.
        tool::ustring label = scanner_->attributes().value_or_empty(attr_label);
        open_container(tag);
        // The tag test makes sure the optgroup really was attached and is on top; otherwise the
        // caption would go into some other element. The caption isn't pushed, so it becomes the
        // first child and the options follow it.
        if (label.length() && top()->tag == tag_optgroup) {
            tool::handle<block> caption_held(new para(tag_caption));
            block* caption = caption_held.ptr();
            caption->append_string(label);
            attach(top(), caption);
        }
        content_unless_empty(empty, tag);
        close_by_tag(tag);
        return;
    }
    case tag_widget:
        open_block_widget(tag);
        content_unless_empty(empty, tag);
        close_by_tag(tag);
        return;
    case tag_iframe:
        open_block_widget(tag);
        close_by_tag(tag);
        return;
    case tag_plaintext:
    case tag_richtext:
        text_control_rules(empty);
        return;
    case tag_frame:
        open_container(tag);
        close_by_tag(tag);
        return;
    case tag_picture: {
        if (top_is_para()) close_paragraphs();
        tool::handle<block> e_held(create_element(tag));
        block* e = e_held.ptr();
        give_attributes(e);
        if (!attach_and_push(e)) return;
        content_unless_empty(empty, tag);
        close_by_tag(tag);
        return;
    }
    default:
        open_container(tag);
        content_unless_empty(empty, tag);
        close_by_tag(tag);
        return;
    }
}

// --- Inline-block rules ---

void tree_builder::inline_block_rules(bool empty, bool in_pre) {
    uint32_t tag = scanner_->tag_id();
    switch (tag) {
    case tag_input:
        open_inline_widget(tag);
        close_by_tag(tag);
        return;
    case tag_button:
        open_inline_widget(tag);
        // A form control starting inside a button ends the button. For button, "a", input, the
        // input is pushed back, the button is closed, and the input becomes its neighbour in the
        // same paragraph.
        content_unless_empty(
            empty, tag,
            {tag_input, tag_button, tag_select, tag_textarea, tag_plaintext, tag_richtext});
        close_by_tag(tag);
        return;
    case tag_select: {
        attribute_list& list = scanner_->attributes();
        // The default type must be set before open_inline_widget takes the attribute list. A size
        // of 0 or 1, a negative one, or the 0x7FFFFFFF value replaced by 1 gives select-dropdown;
        // a size of 4 gives select. A type given in the markup is left alone.
        if (!list.contains(attr_type)) {
            int32_t size = list.get_int(attr_size);
            if (size == 0x7FFFFFFF) size = 1;
            list.set(attr_type, tool::ustring(size < 2 ? u"select-dropdown" : u"select"));
        }
        open_inline_widget(tag);
        content_unless_empty(empty, tag);
        close_by_tag(tag);
        return;
    }
    case tag_textarea:
        text_control_rules(empty);
        return;
    case tag_img: {
        if (in_pre) return;
        if (!top_is_para()) open_implied_paragraph();
        // Spaces that are the paragraph's whole text are removed before an image, while spaces
        // after other text shrink to one.
        reduce_trailing_spaces(top(), true);
        tool::handle<block> e_held(create_element(tag));
        block* e = e_held.ptr();
        give_attributes(e);
        attach(top(), e);
        return;
    }
    case tag_object:
        open_inline_widget(tag);
        content_unless_empty(empty, tag);
        close_by_tag(tag);
        return;
    default: {
        if (!top_is_para()) open_implied_paragraph();
        tool::handle<block> e_held(create_element(tag));
        block* e = e_held.ptr();
        give_attributes(e);
        if (!attach_and_push(e)) return;
        if (!empty) {
            // The class registered for the tag decides how content is read: paragraph classes take
            // inline content only, containers take blocks too. For other classes no loop is run
            // here, and the content falls to the calling loop.
            int element_class = tag_element_class(tag);
            if (element_class == class_paragraph)
                paragraph_loop(tag);
            else if (element_class == class_container)
                parse_content(tag, {});
        }
        close_by_tag(tag);
        return;
    }
    }
}

void tree_builder::text_control_rules(bool empty) {
    uint32_t tag = scanner_->tag_id();
    attribute_list& list = scanner_->attributes();
    if (!list.contains(attr_type))
        list.set(attr_type, tool::ustring(tag == tag_textarea    ? u"textarea"
                                          : tag == tag_plaintext ? u"plaintext"
                                                                 : u"richtext"));
    tool::ustring raw;
    bool have_raw = false;
    if (tag == tag_richtext) {
        // The raw text comes first: reading it replaces the scanner's attribute list.
        attribute_list saved = list;
        if (!empty) {
            raw = scanner_->read_richtext_text();
            have_raw = true;
        }
        // Puts the tag's own attributes back, so that open_block_widget gives the control its
        // attributes and not what reading the text left in the scanner.
        scanner_->attributes() = saved;
        open_block_widget(tag);
    } else if (tag == tag_textarea) {
        open_inline_widget(tag);
    } else {
        open_block_widget(tag);
    }
    block* control = top();
    // If the control couldn't be attached, the top is some other element and must not receive the
    // value.
    if (!empty && control && control->tag == tag) {
        if (!have_raw)
            raw = tag == tag_textarea ? scanner_->read_textarea_text()
                                      : scanner_->read_plaintext_text();
        tool::ustring value = trimmed(raw);
        // The two tests differ for text made of spaces alone: a richtext control gets no value,
        // because the trimmed text is empty, while the other two get an empty value, because the
        // raw text isn't.
        if (tag == tag_richtext) {
            if (value.length()) control->attributes.set(attr_value, value);
        } else if (raw.length()) {
            control->attributes.set(attr_value, value);
        }
    }
    close_by_tag(tag);
}

// --- Inline rules ---

void tree_builder::inline_rules(bool empty) {
    uint32_t tag = scanner_->tag_id();
    if (tag == tag_br) {
        if (!top_is_para()) open_implied_paragraph();
        reduce_trailing_spaces(top(), false);
        // A line break isn't an element: it is stored as a carriage return in the paragraph's
        // text. add_white_space checks for that character to drop spaces at the start of the new
        // line.
        top()->append_char(u'\r');
        return;
    }
    if (!top_is_para()) open_implied_paragraph();
    if (!target_->keep_white_space) reduce_trailing_spaces(top(), false);
    tool::handle<block> e_held(new para(tag));
    block* e = e_held.ptr();
    give_attributes(e);
    if (!attach_and_push(e)) return;
    // An empty inline tag has no end tag to wait for, so it is closed here; otherwise the text
    // that follows would go into it.
    if (empty) close_inline(tag);
}

void tree_builder::close_inline(uint32_t tag) {
    if (!top_is_para()) return;
    block* t = top();
    int size = t->text.size();
    int n = size;
    while (n > 0 && t->text[n - 1] == u' ')
        --n;
    int removed = size - n;
    int found = -1;
    for (int i = target_->open.size() - 1; i >= 1; --i) {
        block* b = target_->open[i].ptr();
        // The search ends at the first element that isn't a paragraph, so an inline end tag can't
        // close anything across a block or widget boundary.
        if (!b->holds_inline_content()) break;
        if (b->tag == tag) {
            found = i;
            break;
        }
    }
    if (found < 0) return; // nothing removed yet: the spaces stay
    t->text.set_size(n);
    // Cuts the stack at the match, closing inner elements too. With root, body, text, b, i open,
    // the end of b is found at index 3, so both i and b go and text is on top again.
    target_->open.set_size(found);
    if (removed == 0) return;
    tool::array<char16_t> space;
    space.push(u' ');
    // The spaces cut from the end of the closed element are replayed into the new top one by one,
    // so they end up outside it and pass through the usual rules for dropping spaces.
    for (int i = 0; i < removed; ++i)
        add_white_space(space);
}

void tree_builder::add_text() {
    // The body and the paragraph are created on demand, so each loop can call this without
    // preparing the stack.
    if (only_root()) attach_and_push(new block_container(tag_body));
    if (!top_is_para()) open_implied_paragraph();
    const tool::array<char16_t>& chars = scanner_->text();
    if (chars.size() == 1 && chars[0] == 0x0001) return;
    top()->append_text(wchars(chars.head(), chars.size()));
}

void tree_builder::add_white_space(const tool::array<char16_t>& chars) {
    if (chars.is_empty() || only_root()) return;
    if (!top_is_para()) {
        if (!target_->keep_white_space) return;
        open_implied_paragraph();
    }
    block* p = top();
    if (target_->keep_white_space) {
        // In preformatted text a lone tab turns into eight spaces, whatever the column it stands
        // at.
        if (chars.size() == 1 && chars[0] == u'\t') {
            for (int i = 0; i < 8; ++i)
                p->append_char(u' ');
        } else {
            p->append_text(wchars(chars.head(), chars.size()));
        }
        return;
    }
    // Outside preformatted text, spaces at the start of a paragraph or right after a line break
    // are dropped. An inline element is let through the first test, as the space may still
    // separate it from the text before it.
    if (p->text.is_empty() && tag_display_model(p->tag) != model_inline) return;
    if (!p->text.is_empty() && p->text.last() == u'\r') return;
    if (!p->text.is_empty() || !p->parent || !p->parent->holds_inline_content()) {
        p->append_text(wchars(chars.head(), chars.size()));
        return;
    }
    block* parent = p->parent;
    // For an inline element without text yet, the space goes to the parent instead, just before
    // the parent's last character: a parent text of 5 characters gets it at index 4. An empty
    // parent text gets it at index 0.
    int at = parent->text.size() ? parent->text.size() - 1 : 0;
    parent->text.insert(at, chars.head(), chars.size());
}

// --- Head rules ---

void tree_builder::head_rules(bool empty) {
    uint32_t tag = scanner_->tag_id();
    attribute_list& list = scanner_->attributes();
    switch (tag) {
    case tag_style:
        style_rules(empty);
        return;
    case tag_link:
        link_rules();
        return;
    case tag_meta: {
        int equiv = attribute_id_by_cstr("http-equiv");
        int content = attribute_id_by_cstr("content");
        if (equiv >= 0 && content >= 0) {
            tool::ustring value = list.value_or_empty(uint32_t(equiv));
            value.to_lower();
            if (value == u"content-type") {
                tool::string text(list.value_or_empty(uint32_t(content)));
                text.to_lower();
                // The content was lowercased above because strstr is case-sensitive, and 8 is the
                // length of "charset=". From "text/html; charset=UTF-8" this takes "utf-8". A
                // content-type without a charset falls back to "system".
                const char* found = std::strstr(text.c_str(), "charset=");
                tool::string charset;
                if (found) {
                    tool::ustring rest = trimmed(tool::ustring(found + 8));
                    charset = tool::string(rest);
                }
                if (charset.length() == 0) charset = "system";
                scanner_->set_charset(charset.c_str());
            }
        }
        tool::handle<block> e_held(create_element(tag));
        block* e = e_held.ptr();
        e->set_attributes(list);
        attach(top(), e);
        return;
    }
    case tag_base: {
        tool::string href(list.value_or_empty(attr_href));
        if (href.length()) {
            char last = href.c_str()[href.length() - 1];
            // A base such as "docs" is stored as "docs/". An empty href leaves the earlier base in
            // place, and a later base element replaces it. include_rules doesn't consult this
            // value; it combines with the document's URL.
            if (last != '/' && last != '\\') href += "/";
            base_url = href;
        }
        return;
    }
    case tag_title:
        title_rules();
        return;
    case tag_script: {
        // The line and the attributes are copied before the script text is read, because reading
        // moves the scanner on. The line is then stored on the element once it is attached.
        int line = scanner_->line();
        attribute_list saved = list;
        tool::ustring source;
        if (!empty) source = scanner_->read_script_text();
        tool::handle<block> e_held(create_element(tag));
        block* e = e_held.ptr();
        e->set_attributes(saved);
        e->append_string(source);
        if (attach(top(), e) && e->class_number() == class_script)
            static_cast<block_script*>(e)->script_word = line;
        return;
    }
    case tag_head: {
        tool::handle<block> h_held(new block_container(tag_head));
        block* h = h_held.ptr();
        h->set_attributes(list);
        if (!attach_and_push(h)) return;
        // A body start tag ends the head even without its end tag. It is pushed back, so the outer
        // loop opens the body beside the head and not inside it.
        parse_content(tag, {tag_head, tag_body});
        close_by_tag(tag);
        return;
    }
    case tag_map:
        open_container(tag);
        content_unless_empty(empty, tag, {tag_map});
        close_by_tag(tag);
        return;
    case tag_area: {
        tool::handle<block> e_held(create_element(tag));
        block* e = e_held.ptr();
        e->set_attributes(list);
        attach(top(), e);
        return;
    }
    case tag_param:
        open_container(tag);
        close_by_tag(tag);
        return;
    case tag_include:
        include_rules(empty);
        return;
    case tag_basefont:
        return;
    default: {
        if (top_is_para()) close_paragraphs();
        tool::handle<block> p_held(new para(tag));
        block* p = p_held.ptr();
        p->set_attributes(list);
        if (!attach_and_push(p)) return;
        if (!empty) paragraph_loop(tag);
        close_paragraphs();
        return;
    }
    }
}

void tree_builder::title_rules() {
    attribute_list saved = scanner_->attributes();
    bool old_keep = scanner_->keep_white_space();
    // Makes the scanner report spaces and line breaks so that they can be collected; each such
    // token adds one space. The previous setting is put back after the loop.
    scanner_->set_keep_white_space(true);
    tool::array<char16_t> collected;
    for (;;) {
        int kind = scanner_->next_token();
        if (kind == token_end) break;
        if (kind == token_text) {
            collected.append(scanner_->text());
        } else if (kind == token_space || kind == token_line_break) {
            collected.push(u' ');
        } else if (is_start(kind)) {
            // A title holds text alone, so another start tag ends it and is pushed back, as is an
            // end tag other than its own. The title's end tag is consumed.
            scanner_->push_back();
            break;
        } else if (kind == token_end_tag) {
            uint32_t tag = scanner_->tag_id();
            if (tag == 0) continue;
            if (tag != tag_title) scanner_->push_back();
            break;
        }
    }
    scanner_->set_keep_white_space(old_keep);
    tool::handle<block> e_held(create_element(tag_title));
    block* e = e_held.ptr();
    e->set_attributes(saved);
    e->append_text(wchars(collected.head(), collected.size()));
    attach(top(), e);
}

void tree_builder::style_rules(bool empty) {
    // The number is taken and the counter raised before anything can return, so a style element
    // that is skipped or empty still uses up its place in the order of sheets.
    uint32_t serial = style_serial++;
    attribute_list saved = scanner_->attributes();
    if (!empty) {
        int line = scanner_->line();
        tool::ustring text = scanner_->read_style_text();
        // The check comes after the text has been read, since the scanner must get past the style
        // text even when styles are off; otherwise it would turn up as page content.
        if (no_styles) return;
        tool::handle<block> e_held(create_element(tag_style));
        block* e = e_held.ptr();
        e->set_attributes(saved);
        if (text.length() == 0) {
            attach(top(), e);
            return;
        }
        e->append_string(text);
        uint32_t keep = style_serial;
        // stamp() reads style_serial, so the element's own number is put there for the call and
        // the advanced counter restored after it. With the counter at 3 on entry, the element is
        // stamped 3 and the next sheet gets 4.
        style_serial = serial;
        stamp(e);
        style_serial = keep;
        if (attach(top(), e) && style_text_loader) style_text_loader(e, line, text);
        return;
    }
    tool::handle<block> e_held(create_element(tag_style));
    block* e = e_held.ptr();
    e->set_attributes(saved);
    uint32_t keep = style_serial;
    style_serial = serial;
    stamp(e);
    style_serial = keep;
    if (!attach(top(), e) || no_styles) return;
    // An empty style tag loads a sheet only when it names a source and isn't disabled; it is
    // attached and stamped either way.
    if (saved.value_or_empty(attr_src).length() && !saved.contains(attr_disabled) &&
        style_element_loader)
        style_element_loader(e);
}

bool tree_builder::link_rules() {
    attribute_list& list = scanner_->attributes();
    tool::ustring rel = list.value_or_empty(
        attribute_id_by_cstr("rel") < 0 ? attr_unknown : uint32_t(attribute_id_by_cstr("rel")));
    rel.to_lower();
    tool::handle<block> e_held(create_element(tag_link));
    block* e = e_held.ptr();
    if (rel == u"stylesheet") {
        tool::string href = current_url_attribute(attr_href);
        // The combined URL is written into the list before the element takes it, so the style
        // sheet loader finds the resolved address on the element.
        list.set(attr_href, tool::ustring(href));
        e->set_attributes(list);
        if (!attach(top(), e)) return false;
        // The stamp goes on before the loader runs, and the counter moves on even for a disabled
        // link, so the order of sheets follows their order in the document.
        stamp(e);
        ++style_serial;
        if (list.contains(attr_disabled) || !style_element_loader) return false;
        return style_element_loader(e);
    }
    e->set_attributes(list);
    attach(top(), e);
    return false;
}

void tree_builder::include_rules(bool empty) {
    tool::string doc_url = document_url();
    tool::string src(scanner_->attributes().value_or_empty(attr_src));
    tool::string url = src.length() ? html::combine_url(doc_url, src) : tool::string();
    tool::array<uint8_t> bytes;
    bool arrived = false;
    view* v = target_->root ? target_->root->get_view() : nullptr;
    if (url.length() && (include_loader || v) && includes_done_ < max_includes) {
        // Refuses a local address when the including document isn't local itself, unless
        // allow_local_includes is set. A local document may include local ones. A refused include
        // falls through to the content written between its tags.
        bool refused = !allow_local_includes && is_local_url(url) && !is_local_url(doc_url);
        if (!refused && include_loader) {
            arrived = include_loader(url, bytes);
        } else if (!refused) {
            // Without a loader of its own the include is asked for through the view.
            tool::handle<pump::request> r(new pump::request(url, pump::kind_document));
            r->requester = tool::handle<element>(target_->root.ptr());
            arrived = pump::request_data_sync(v, *r);
            if (arrived) bytes = r->data;
        }
    }
    if (arrived && !bytes.is_empty()) {
        if (!empty) {
            // Skips the content written inside the include, since the loaded text replaces it. For
            // an include within an include, the inner start raises nested to 1, the inner end
            // lowers it to 0, and the outer end finds 0 and stops. Empty include tags aren't
            // counted.
            int nested = 0;
            for (;;) {
                int kind = scanner_->next_token();
                if (kind == token_end) break;
                if (scanner_->tag_id() != tag_include) continue;
                if (kind == token_start_tag)
                    ++nested;
                else if (kind == token_end_tag && nested-- == 0)
                    break;
            }
        }
        // Counts each include that arrives, not how deeply they nest, so a document that includes
        // itself stops loading at max_includes.
        ++includes_done_;
        // Must come after the skipping loop, which would otherwise read and drop the tokens of the
        // included text. The loops already running then take those tokens as if they stood in the
        // document.
        scanner_->push_input(doc_url, url, bytes);
        return;
    }
    // Nothing was loaded, so the content between the tags is parsed as a substitute, continuing in
    // a paragraph that is already open.
    if (!empty) main_loop(tag_include, {tag_include}, true);
}

// --- Tables ---

bool tree_builder::table_token(int kind, int& counter, bool in_section) {
    uint32_t tag = scanner_->tag_id();
    bool empty = kind == token_empty_tag;
    if (kind == token_text) {
        // Text straight inside a table or section gets an implied row. The token is pushed back so
        // that row_rules reads it again and opens an implied cell for it; a td or th without a tr
        // is handled the same way.
        scanner_->push_back();
        row_rules(counter++, false);
        return true;
    }
    if (!is_start(kind) || tag == 0 || too_deep()) return true;
    switch (tag) {
    case tag_tr:
        row_rules(counter++, true);
        return true;
    case tag_td:
    case tag_th:
        scanner_->push_back();
        row_rules(counter++, false);
        return true;
    case tag_tbody:
    case tag_thead:
    case tag_tfoot:
        section_rules(empty);
        ++counter;
        return true;
    case tag_form:
        if (in_section) {
            section_rules(empty);
            ++counter;
            return true;
        }
        break;
    case tag_include:
        include_rules(empty);
        return true;
    default:
        break;
    }
    // The counter is the child index wanted for the next row, so children other than rows, such as
    // a caption or a section, have to advance it too.
    ++counter;
    block_rules(empty);
    return true;
}

void tree_builder::table_rules(bool empty) {
    depth_guard guard(depth_);
    if (top_is_para()) close_paragraphs();
    tool::handle<block> t_held(new block_table(scanner_->tag_id()));
    block* t = t_held.ptr();
    t->set_attributes(scanner_->attributes());
    if (!attach_and_push(t)) return;
    // Pushed only after the table is attached, so the early return above leaves tag_stack_
    // balanced. With this entry in place, content loops inside a cell push the end of the table
    // back to the loop below.
    tag_stack_.push(uint16_t(tag_table));
    if (!empty) {
        int counter = 0;
        for (;;) {
            int kind = scanner_->next_token();
            if (kind == token_end) break;
            if (kind == token_end_tag && scanner_->tag_id() == tag_table) break;
            table_token(kind, counter, false);
        }
    }
    tag_stack_.set_size(tag_stack_.size() - 1);
    close_table();
}

void tree_builder::section_rules(bool empty) {
    depth_guard guard(depth_);
    // Kept in a local because scanner_->tag_id() changes with each token, and the loop has to
    // recognise its own end tag.
    uint32_t own = scanner_->tag_id();
    if (top_is_para()) close_paragraphs();
    // A section is a table object of its own nested in the table, which is why it is filled
    // through table_token and closed with close_table.
    tool::handle<block> s_held(new block_table(own));
    block* s = s_held.ptr();
    s->set_attributes(scanner_->attributes());
    if (!attach_and_push(s)) return;
    tag_stack_.push(uint16_t(own));
    if (!empty) {
        int counter = 0;
        for (;;) {
            int kind = scanner_->next_token();
            if (kind == token_end) break;
            if (kind == token_end_tag) {
                uint32_t tag = scanner_->tag_id();
                if (tag == tag_table) {
                    // The table's end tag closes the section as well, and is pushed back so that
                    // table_rules sees it and ends.
                    scanner_->push_back();
                    break;
                }
                if (tag == own) break;
                // The end of an enclosing section ends this nested one too.
                if (is_section_tag(tag) && enclosing_loop_waits_for(tag_stack_, tag)) {
                    scanner_->push_back();
                    break;
                }
                continue;
            }
            table_token(kind, counter, true);
        }
    }
    tag_stack_.set_size(tag_stack_.size() - 1);
    close_table();
}

void tree_builder::row_rules(int row_index, bool explicit_row) {
    depth_guard guard(depth_);
    tag_stack_.push(uint16_t(tag_tr));
    block* table = top();
    if (table && table->class_number() == class_table) {
        // Adds empty rows until the requested index exists. If that child turns out to be
        // something else, such as a section, a row is appended instead and row_index is corrected,
        // because cell_rules finds the row by its index.
        while (table->children.size() <= row_index) {
            if (!attach(table, new block_table_row())) break;
        }
        block* row = table->child_at(row_index);
        if (!row || row->class_number() != class_table_row) {
            row = new block_table_row();
            if (!attach(table, row))
                row = nullptr;
            else
                row_index = row->index;
        }
        if (row) {
            row->tag = tag_tr;
            // For an implied row the scanner's attributes belong to the cell or text that caused
            // it, so they are not given to the row.
            if (explicit_row) row->set_attributes(scanner_->attributes());
            for (;;) {
                int kind = scanner_->next_token();
                if (kind == token_end) break;
                uint32_t tag = scanner_->tag_id();
                if (is_start(kind)) {
                    if (tag == 0 || too_deep()) continue;
                    if (tag == tag_td || tag == tag_th) {
                        cell_rules(row_index, kind == token_start_tag ? 1 : 2);
                        continue;
                    }
                    // A section start ends the row as a new row does: the section is the
                    // table's, not a cell's.
                    if (tag == tag_tr || tag == tag_caption || is_section_tag(tag)) {
                        scanner_->push_back();
                        break;
                    }
                    // Content outside a cell is wrapped in an implied one: the token is pushed
                    // back and mode 0 makes cell_rules open a td whose loop reads it again.
                    scanner_->push_back();
                    cell_rules(row_index, 0);
                } else if (kind == token_text) {
                    scanner_->push_back();
                    cell_rules(row_index, 0);
                } else if (kind == token_end_tag) {
                    if (tag == tag_table) {
                        scanner_->push_back();
                        break;
                    }
                    if (tag == tag_tr || tag == tag_caption) break;
                    // The end of the section holding the row ends the row; the section's loop
                    // takes the end tag.
                    if (is_section_tag(tag) && enclosing_loop_waits_for(tag_stack_, tag)) {
                        scanner_->push_back();
                        break;
                    }
                }
            }
        }
    }
    tag_stack_.set_size(tag_stack_.size() - 1);
}

void tree_builder::cell_rules(int row_index, int mode) {
    depth_guard guard(depth_);
    block* table = top();
    block* row = table ? table->child_at(row_index) : nullptr;
    if (!row || row->class_number() != class_table_row) return;
    if (table->class_number() != class_table) return;
    // Mode 0 is an implied cell: it is a td without attributes, since the scanner's current tag
    // belongs to the content. Mode 1 is a cell tag with content, and mode 2 an empty one that gets
    // no loop.
    uint32_t tag = mode ? scanner_->tag_id() : uint32_t(tag_td);
    block_table_cell* cell = static_cast<block_table*>(table)->place_cell(
        tag, row_index, mode ? scanner_->attributes() : attribute_list());
    if (!cell) return;
    target_->open.push(tool::handle<block>(cell));
    if (mode == 0) {
        tag_stack_.push(uint16_t(tag_td));
        main_loop(tag_td, cell_stop_tags, false);
        tag_stack_.set_size(tag_stack_.size() - 1);
    } else if (mode == 1) {
        parse_content(tag, cell_stop_tags);
    }
    // Removes whatever the content left open above the cell, then the cell itself. It stops in
    // front of a table, so if the cell is already gone the table stays on top for the rest of the
    // row.
    while (target_->open.size() > 1) {
        block* b = top();
        int number = b->class_number();
        if (number == class_table) break;
        pop();
        if (number == class_table_cell) break;
    }
}

} // namespace html
