// The rich HTML reader: the document and fragment entries with their markers, the html and
// head elements, and the body grammar by display class over the tree builder.
#include "richdoc/rich_html_reader.h"

#include "core/tool_utf.h"
#include "dom/html_tags.h"
#include "editors/editor_view.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_tags.h"
#include "richdoc/rich_visitor.h"

#include <cstring>

using namespace rubric;

namespace {

// Turns HTML into a rich tree by recursive descent: the scanner gives one token at a time, the
// builder receives the open, close and text calls, and the document takes the title, head nodes
// and embedded resources. The two import functions at the end loop over the outermost tokens and
// hand over to the html and body readers; nested containers recurse through read_content and
// block_start. A reader that meets a token belonging to an outer one pushes it back and returns,
// and the tag stack tells which containers are open. Markers must be set before reading, since
// they become bookmarks while the scanner passes them.
const char start_selection[] = "<!--StartSelection-->";
const char end_selection[] = "<!--EndSelection-->";

// The first place where the bytes match exactly, letter case included, or null. The bound i + n <=
// length keeps memcmp inside the input, and an input of length 0 is not touched at all.
const uint8_t* find_text(const uint8_t* bytes, int length, const char* text) {
    int n = int(std::strlen(text));
    for (int i = 0; i + n <= length; ++i)
        if (bytes[i] == uint8_t(text[0]) && std::memcmp(bytes + i, text, size_t(n)) == 0)
            return bytes + i;
    return nullptr;
}

bool is_start(int token) {
    return token == html::token_start_tag || token == html::token_empty_tag;
}

// The codes from rich_tt to rich_cite are tested as a range, so whatever lies between them counts
// as a phrase tag. inline_start and inline_end leave out rich_del and rich_ins themselves.
bool is_phrase_tag(int tag) {
    return (tag >= int(rich_tt) && tag <= int(rich_cite)) || tag == int(rich_span);
}

// Tags whose element is itself a paragraph and holds text directly. DT is one of them while DD is
// not: block_start opens DD as a container that can hold blocks.
bool is_paragraph_tag(int tag) {
    return tag == int(rich_p) || tag == int(rich_dt) ||
           (tag >= int(rich_h1) && tag <= int(rich_h6)) || tag == int(rich_address);
}

// Elements that belong in a head; any other known tag begins the body.
bool is_head_tag(int tag) {
    switch (tag) {
    case rich_title:
    case rich_base:
    case rich_style:
    case rich_meta:
    case rich_script:
    case rich_link:
    case rich_isindex:
    case rich_basefont:
        return true;
    default:
        return false;
    }
}

bool equals_ignoring_case(const tool::string& a, const char* b) {
    int n = int(std::strlen(b));
    return a.length() == n && tool::equal_ignoring_case(a.c_str(), n, b);
}

} // namespace

// Only the pointer to the input is kept here, so the bytes must stay in place until reading is
// done. A null pointer or a length below 1 is stored as length 0, which makes the marker search
// and the range check of the import functions see an empty input.
rich_html_reader::rich_html_reader(document* doc, const uint8_t* bytes, int length,
                                   rich_input_encoding encoding)
    : doc_(doc), input_start_(bytes), input_length_(bytes && length > 0 ? length : 0),
      scanner_(bytes, length,
               encoding == rich_input_encoding::utf8 ? html::input_encoding::utf8
                                                     : html::input_encoding::ansi),
      builder_(doc) {
    if (encoding == rich_input_encoding::ansi) scanner_.set_legacy_bytes(true);
}

// The positions point into the input, or are null for a marker that was not found. The bookmarks
// are not written here but later, from reached_start and reached_end, so they must outlive the
// reading.
void rich_html_reader::set_markers(const uint8_t* start, const uint8_t* end, bookmark* start_out,
                                   bookmark* end_out) {
    start_mark = start;
    end_mark = end;
    start_out_ = start_out;
    end_out_ = end_out;
    scanner_.set_watcher(this);
}

// The bookmark records where the builder would insert at this moment. That may be in a container
// with no paragraph open, which is why import_html_fragment adjusts the bookmarks once the tree is
// complete.
void rich_html_reader::reached_start() {
    builder_.mark_insertion_point(start_out_);
}

void rich_html_reader::reached_end() {
    builder_.mark_insertion_point(end_out_);
}

tool::string rich_html_reader::attribute(const char* name) const {
    return tool::to_utf8(scanner_.attribute(name));
}

// Start tags that end the current content when its own end tag is missing. With list_items, a
// second LI ends the first item instead of nesting in it; a UL inside that item is read with
// stop_list::none, so the LI tags in the inner list open items there.
bool rich_html_reader::in_stop_list(stop_list list, int tag) {
    switch (list) {
    case stop_list::none:
        return false;
    case stop_list::definition_items:
        return tag == rich_dd || tag == rich_dt;
    case stop_list::list_items:
        return tag == rich_li;
    case stop_list::cells:
        return tag == rich_tr || tag == rich_th || tag == rich_td || tag == rich_caption;
    case stop_list::parameter_content:
        return tag == rich_input || tag == rich_textarea || tag == rich_select || tag == rich_param;
    }
    return false;
}

// Searches the containers being read, outermost first. read_block_content uses the answer to tell
// an end tag that some outer reader waits for, which it pushes back, from a stray one, which it
// drops.
bool rich_html_reader::on_tag_stack(int tag) const {
    for (int i = 0; i < tag_stack_.size(); ++i)
        if (tag_stack_[i] == tag) return true;
    return false;
}

void rich_html_reader::add_run_text() {
    const tool::array<char16_t>& run = scanner_.text();
    builder_.add_text(run.head(), run.size());
}

// A line break in the source counts as one space, whatever text the scanner holds for it. Line
// breaks that matter in preformatted text are handled by read_preformatted and do not come here.
void rich_html_reader::add_run_white_space() {
    if (scanner_.token_kind() == html::token_line_break) {
        builder_.add_white_space(u" ", 1);
        return;
    }
    const tool::array<char16_t>& run = scanner_.text();
    builder_.add_white_space(run.head(), run.size());
}

// Head and html.

bool rich_html_reader::read_html() {
    // The answer is that of the last explicit body. Once one of them has answered true,
    // body_answered keeps later stray tags from opening an implied body; text still opens one and
    // ends this loop.
    bool answer = false;
    bool body_answered = false;
    for (;;) {
        int t = scanner_.next_token();
        if (t == html::token_end) break;
        int tag = scanner_.tag_code();
        if (t == html::token_end_tag) {
            if (tag == rich_html) break;
            continue;
        }
        if (t == html::token_text) {
            read_implied_body();
            break;
        }
        if (!is_start(t)) continue;
        switch (tag) {
        case rich_head:
            read_head();
            break;
        case rich_meta:
            read_meta();
            break;
        // Outside a head these tags are passed over: they are neither kept as head nodes nor taken
        // as the beginning of a body.
        case rich_unknown:
        case rich_base:
        case rich_style:
        case rich_script:
        case rich_basefont:
            break;
        case rich_body:
        case rich_plaintext:
            answer = read_body(uint32_t(tag));
            if (answer) body_answered = true;
            break;
        default:
            if (!body_answered) read_implied_body();
            break;
        }
    }
    return answer;
}

bool rich_html_reader::read_head() {
    for (;;) {
        int t = scanner_.next_token();
        if (t == html::token_end) break;
        int tag = scanner_.tag_code();
        if (t == html::token_end_tag) {
            if (tag == rich_head) break;
            continue;
        }
        // A head without its end tag ends where the body's content begins.
        if (t == html::token_text) {
            scanner_.push_back();
            break;
        }
        if (!is_start(t) || tag == rich_unknown || tag == rich_head || tag == rich_html) continue;
        // The tag pushed back is read again by read_html, which opens an explicit body for BODY or
        // PLAINTEXT and an implied one for tags such as P. Without the push-back that first
        // element would be lost.
        if (!is_head_tag(tag)) {
            scanner_.push_back();
            break;
        }
        switch (tag) {
        case rich_title:
            doc_->set_title(read_text(rich_title));
            break;
        case rich_base:
            break; // the document keeps its own URL for relative references
        case rich_style:
            read_head_style(t == html::token_empty_tag);
            break;
        case rich_meta:
            read_meta();
            break;
        case rich_script:
            // Only a script whose type is text/base64, in any letter case, carries data to keep.
            // Other scripts are skipped as a block, because their source read as text tokens would
            // end the head.
            if (equals_ignoring_case(attribute("type"), "text/base64"))
                read_embedded_resource();
            else
                scanner_.skip_script_block();
            break;
        // LINK, ISINDEX and BASEFONT arrive here and are kept as bare nodes with their attributes,
        // so that the head's elements stay with the document although nothing here acts on them.
        default: {
            tool::handle<node_base> kept(new node_base(uint32_t(tag)));
            kept->attributes = scanner_.attributes();
            doc_->head_nodes().push(kept);
            break;
        }
        }
    }
    return true;
}

// The sheet ends up in two places: as the characters of a STYLE paragraph among the head nodes,
// and in the owner view as its style sheet text. A closed tag has no text to scan. An empty sheet
// still leaves its node but is not handed to the view, and a document without owner keeps the node
// only.
void rich_html_reader::read_head_style(bool closed) {
    tool::handle<paragraph> style_node(new paragraph());
    style_node->tag = rich_style;
    style_node->set_attributes(scanner_.attributes());
    tool::ustring text;
    markup_range range;
    if (!closed && scanner_.scan_style_text(range))
        text = tool::from_utf8(reinterpret_cast<const char*>(range.start), range.length);
    for (int i = 0; i < text.length(); ++i)
        style_node->insert_char_at(i, text[i], char_record());
    doc_->head_nodes().push(style_node.ptr());
    if (!text.is_empty() && doc_->owner())
        doc_->owner()->set_style_sheet_text(tool::slice<char16_t>(text.c_str(), text.length()),
                                            doc_->base_url());
}

// The content-disposition attribute is passed as the resource's URL and the id attribute as its
// content id. Bytes are widened one by one without decoding, which is enough because base64 is
// written in ASCII.
void rich_html_reader::read_embedded_resource() {
    tool::string disposition = attribute("content-disposition");
    tool::string content_id = attribute("id");
    markup_range range;
    if (!scanner_.scan_script_text(range)) return;
    tool::array<char16_t> text;
    for (int i = 0; i < range.length; ++i)
        text.push(char16_t(range.start[i]));
    static_cast<void>(
        doc_->add_embedded_resource(content_id, disposition, text.head(), text.size()));
}

// A content-type META is not kept as a head node: it only switches the scanner's charset for the
// input that follows. Any other META is stored with its attributes.
bool rich_html_reader::read_meta() {
    if (!equals_ignoring_case(attribute("http-equiv"), "content-type")) {
        tool::handle<node_base> kept(new node_base(rich_meta));
        kept->attributes = scanner_.attributes();
        doc_->head_nodes().push(kept);
        return true;
    }
    tool::string content = attribute("content");
    // Lowered first because strstr compares exactly; the 8 added below is the length of
    // "charset=". A content of "Text/HTML; Charset= UTF-8 " gives "utf-8" once the white space on
    // both sides is trimmed, and a missing or blank name leaves "system".
    for (int i = 0; i < content.length(); ++i) {
        char c = content[i];
        if (c >= 'A' && c <= 'Z') content.writable_at(i)[0] = char(c - 'A' + 'a');
    }
    tool::string charset("system");
    const char* at = std::strstr(content.c_str(), "charset=");
    if (at) {
        const char* rest = at + 8;
        while (*rest && html::is_space_char(uint8_t(*rest)))
            ++rest;
        int n = int(std::strlen(rest));
        while (n > 0 && html::is_space_char(uint8_t(rest[n - 1])))
            --n;
        if (n > 0) charset = tool::string(rest, n);
    }
    scanner_.set_charset(charset.c_str());
    return true;
}

// Collects text up to the end tag and passes over start tags in between. A different known end tag
// ends the text too and is pushed back: an OPTION without its end tag stops at the end tag of the
// SELECT, which read_select then still finds. Unknown end tags are ignored.
tool::ustring rich_html_reader::read_text(uint32_t tag) {
    tool::array<char16_t> out;
    for (;;) {
        int t = scanner_.next_token();
        if (t == html::token_end) break;
        if (t == html::token_end_tag) {
            if (scanner_.tag_code() == 0) continue;
            if (uint32_t(scanner_.tag_code()) != tag) scanner_.push_back();
            break;
        }
        if (t == html::token_text)
            out.append(scanner_.text().head(), scanner_.text().size());
        else if ((t == html::token_space || t == html::token_line_break) &&
                 (out.is_empty() || out.last() != u' '))
            out.push(u' '); // white space between skipped tags stays one space, as in the body
    }
    return tool::ustring(out.head(), out.size());
}

// Bodies.

bool rich_html_reader::read_body(uint32_t tag) {
    // The attributes are those of the body's start tag, so the body has to be opened before the
    // next token is read. For PLAINTEXT the answer is true even when the input ends without an end
    // tag.
    builder_.open_body(tag, scanner_.attributes());
    if (tag == rich_plaintext) {
        static_cast<void>(read_preformatted(tag, true));
        builder_.close_element();
        return true;
    }
    content_end how = read_content(tag, stop_list::none);
    builder_.close_element();
    if (how == content_end::own_end_tag) return true;
    // The content stopped without its own end tag, so one more token is looked at: the body's end
    // tag is still accepted, and anything else but the end of input goes back for the caller.
    int t = scanner_.next_token();
    if (t == html::token_end_tag && uint32_t(scanner_.tag_code()) == tag) return true;
    if (t != html::token_end) scanner_.push_back();
    return false;
}

bool rich_html_reader::read_implied_body() {
    // The caller has just read the token that showed the body had begun, and pushing it back makes
    // it the first token of the content. So this may only be called directly after next_token,
    // before anything else is read.
    scanner_.push_back();
    builder_.open_body(rich_body, html::attribute_list());
    content_end how = read_content(rich_body, stop_list::none);
    builder_.close_element();
    if (how == content_end::own_end_tag) return true;
    int t = scanner_.next_token();
    if (t == html::token_end_tag && scanner_.tag_code() == rich_body) return true;
    if (t != html::token_end) scanner_.push_back();
    return false;
}

// The tag is on the stack exactly while its content is read, which lets deeper levels recognise an
// end tag meant for this one. The answer own_end_tag means that the end tag was consumed; outer
// means that the token which ended the content was pushed back and is for a reader further out.
rich_html_reader::content_end rich_html_reader::read_content(uint32_t tag, stop_list stops) {
    builder_.leave_paragraph();
    tag_stack_.push(uint16_t(tag));
    content_end how = read_block_content(tag, stops);
    tag_stack_.pop();
    return how;
}

rich_html_reader::content_end rich_html_reader::read_block_content(uint32_t tag, stop_list stops) {
    // True while an implied text paragraph begun by this loop is open. The first text, reference
    // or inline tag opens it, and it is ended before a block starts and before each return, so
    // blocks and loose text become siblings in the container.
    bool pending = false;
    auto begin_text = [&] {
        if (pending) return;
        builder_.begin_paragraph(rich_text, html::attribute_list());
        pending = true;
    };
    auto end_pending = [&] {
        if (!pending) return;
        builder_.end_paragraph();
        pending = false;
    };
    for (;;) {
        int t = scanner_.next_token();
        if (t == html::token_end) break;
        int code = scanner_.tag_code();
        if (is_start(t)) {
            if (code == 0) continue;
            if (in_stop_list(stops, code)) {
                end_pending();
                scanner_.push_back();
                return content_end::outer;
            }
            bool closed = t == html::token_empty_tag;
            int display = tag_display_class_of(uint32_t(code));
            if (display == tag_class_block) {
                end_pending();
                block_start(code, closed, stops);
                continue;
            }
            if (display == tag_class_reference || display == tag_class_inline) begin_text();
            inline_class_start(display, code, closed);
            continue;
        }
        if (t == html::token_end_tag) {
            if (code == 0) continue;
            int display = tag_display_class_of(uint32_t(code));
            // The container's own end tag ends it, a PARAM's too: what the writer puts after
            // its end tag stays after it.
            if (uint32_t(code) == tag) {
                end_pending();
                return content_end::own_end_tag;
            }
            if (inline_class_end(display, code)) {
                continue;
            } else if (display == tag_class_block) {
                // A block end tag that matches no open container is dropped, but it still ends the
                // implied paragraph: loose text before and after a stray DIV end tag makes two
                // paragraphs.
                end_pending();
                if (on_tag_stack(code)) {
                    scanner_.push_back();
                    return content_end::outer;
                }
            }
            continue;
        }
        // White space counts only inside an open implied paragraph. The line ends and indentation
        // between block tags would otherwise each begin an empty paragraph.
        if (t == html::token_text) {
            begin_text();
            add_run_text();
        } else if ((t == html::token_space || t == html::token_line_break) && pending) {
            add_run_white_space();
        }
    }
    end_pending();
    return content_end::input_end;
}

void rich_html_reader::block_start(int tag, bool closed, stop_list stops) {
    // Bounds the recursion through read_content, and with it the call stack, on deeply nested
    // input. A block start tag beyond the limit opens nothing, and its content falls to the
    // current container.
    if (tag_stack_.size() > max_tag_depth) return;
    html::attribute_list attributes = scanner_.attributes();
    // Paragraphs are not put on the tag stack. They cannot hold blocks, so read_paragraph_content
    // stops at the first block tag and leaves it to the loop that called this method.
    if (is_paragraph_tag(tag)) {
        builder_.begin_paragraph(uint32_t(tag), attributes);
        read_paragraph_content(uint32_t(tag));
        builder_.end_paragraph();
        return;
    }
    switch (tag) {
    case rich_ul:
    case rich_ol:
    case rich_dl:
    case rich_dir:
    case rich_menu:
    case rich_blockquote:
    case rich_legend:
        builder_.open_element(uint32_t(tag), attributes);
        read_content(uint32_t(tag), stop_list::none);
        builder_.close_element();
        break;
    case rich_div:
        builder_.open_element(rich_div, attributes);
        read_content(rich_div, stop_list::none);
        builder_.close_block(rich_div);
        break;
    case rich_dd:
        builder_.open_element(rich_dd, attributes);
        read_content(rich_dd, stop_list::definition_items);
        builder_.close_block(rich_dd);
        break;
    case rich_li:
        builder_.open_element(rich_li, attributes);
        read_content(rich_li, stop_list::list_items);
        builder_.close_block(rich_li);
        break;
    case rich_pre:
        builder_.open_element(rich_pre, attributes);
        static_cast<void>(read_preformatted(rich_pre, false));
        builder_.close_element();
        break;
    case rich_table:
        read_table();
        break;
    case rich_hr:
        builder_.add_rule(attributes);
        break;
    case rich_fieldset:
        builder_.open_fieldset(attributes);
        read_content(rich_fieldset, stop_list::none);
        builder_.close_element();
        break;
    case rich_widget:
        read_widget(closed);
        break;
    case rich_form:
        break; // its content stays in the current container
    case rich_text:
    case rich_plaintext:
    case rich_center:
    case rich_html:
    case rich_body:
    case rich_head:
    case rich_td:
    case rich_th:
    case rich_caption:
    case rich_tr:
        // These leave no element: what ends the container around them ends their content too,
        // as it would if they were not there.
        read_content(uint32_t(tag), stops);
        break;
    default:
        break;
    }
}

// Reads until the paragraph's own end tag, which is consumed, or until a block tag, which is
// pushed back. When a P follows a P that was not ended, the second one is read again by the
// surrounding loop and becomes a sibling. A foreign block end tag goes back as well, and that loop
// decides whether it closes a container or is dropped.
void rich_html_reader::read_paragraph_content(uint32_t tag) {
    for (;;) {
        int t = scanner_.next_token();
        if (t == html::token_end) return;
        int code = scanner_.tag_code();
        if (is_start(t)) {
            if (code == 0) continue;
            int display = tag_display_class_of(uint32_t(code));
            // A PARAM inside a PARAM's paragraph ends that PARAM, as it does outside paragraphs.
            if (display == tag_class_block || (code == rich_param && on_tag_stack(rich_param))) {
                scanner_.push_back();
                return;
            }
            inline_class_start(display, code, t == html::token_empty_tag);
            continue;
        }
        if (t == html::token_end_tag) {
            if (code == 0) continue;
            int display = tag_display_class_of(uint32_t(code));
            if (inline_class_end(display, code)) {
                continue;
            } else if (uint32_t(code) == tag) {
                return;
            } else if (display == tag_class_block) {
                scanner_.push_back();
                return;
            }
            continue;
        }
        if (t == html::token_text)
            add_run_text();
        else if (t == html::token_space || t == html::token_line_break)
            add_run_white_space();
    }
}

// Inline tags.

void rich_html_reader::inline_class_start(int display, int tag, bool closed) {
    // The reference branch handles A, FONT and IMG, the inline branch phrase tags, line breaks and
    // form controls, and the last one PARAM. A block tag matches no branch and has no effect here.
    if (display == tag_class_reference)
        inline_block_start(tag);
    else if (display == tag_class_inline)
        inline_start(tag, closed);
    else if (display == tag_class_unmodelled)
        head_class_start(tag);
}

// True means that the end tag is dealt with, even when it closed nothing, as for IMG or BR. False
// leaves block and unmodelled tags to the caller, which has to compare them with its own
// container.
bool rich_html_reader::inline_class_end(int display, int tag) {
    if (display == tag_class_reference)
        inline_block_end(tag);
    else if (display == tag_class_inline)
        inline_end(tag);
    else
        return false;
    return true;
}

void rich_html_reader::inline_start(int tag, bool closed) {
    if (tag == rich_br) {
        builder_.add_line_break();
    } else if (is_phrase_tag(tag) && tag != rich_del && tag != rich_ins) {
        builder_.open_inline(uint32_t(tag), scanner_.attributes());
    } else if (tag == rich_input) {
        // INPUT has no content and no end tag to wait for, so its widget is closed at once; left
        // open, it would take in whatever follows.
        builder_.add_widget(rich_input, scanner_.attributes());
        builder_.close_element();
    } else if (tag == rich_select) {
        read_select(closed);
    } else if (tag == rich_textarea) {
        // The text is read and discarded, which keeps it from landing in the surrounding
        // paragraph.
        static_cast<void>(read_text(rich_textarea));
    }
}

void rich_html_reader::inline_end(int tag) {
    if (is_phrase_tag(tag) && tag != rich_del && tag != rich_ins)
        builder_.close_inline(uint32_t(tag));
}

void rich_html_reader::inline_block_start(int tag) {
    if (tag == rich_a || tag == rich_font)
        builder_.open_inline(uint32_t(tag), scanner_.attributes());
    else if (tag == rich_img)
        builder_.add_picture(scanner_.attributes());
}

void rich_html_reader::inline_block_end(int tag) {
    if (tag == rich_a || tag == rich_font) builder_.close_inline(uint32_t(tag));
}

void rich_html_reader::head_class_start(int tag) {
    if (tag != rich_param) return;
    // PARAM is read as a container that a following PARAM, INPUT, TEXTAREA or SELECT start tag
    // ends when its own end tag is missing. That tag is pushed back and read again by the loop
    // that came here.
    builder_.open_element(rich_param, scanner_.attributes());
    read_content(rich_param, stop_list::parameter_content);
    builder_.close_element();
    // Text after its end goes on in an implied paragraph of its own.
    builder_.begin_paragraph(rich_text, html::attribute_list());
}

// Tables.

void rich_html_reader::read_table() {
    // Pushed by hand because a table's own level does not go through read_content. A cell that
    // meets the table's end tag finds it on this stack and pushes it back, read_row pushes it back
    // again, and the loop below finally consumes it. Anything other than rows and cells at this
    // level is passed over.
    tag_stack_.push(uint16_t(rich_table));
    builder_.open_table(scanner_.attributes());
    int row_index = 0;
    for (;;) {
        int t = scanner_.next_token();
        if (t == html::token_end) break;
        int code = scanner_.tag_code();
        if (t == html::token_end_tag && code == rich_table) break;
        if (!is_start(t)) continue;
        if (code == rich_tr) {
            read_row(row_index++, rich_tr);
        } else if (code == rich_td || code == rich_th || code == rich_caption) {
            // A cell or caption without a TR begins a row by itself. The token is pushed back so
            // that read_row meets it again as the first cell; such rows are counted in row_index
            // together with the explicit ones.
            scanner_.push_back();
            read_row(row_index++, code);
        }
    }
    builder_.close_table();
    tag_stack_.pop();
}

void rich_html_reader::read_row(int row_index, int began_by) {
    // TR is pushed even when a cell or caption began the row, so a TR end tag met inside a cell is
    // pushed back to this loop instead of being dropped there.
    tag_stack_.push(uint16_t(rich_tr));
    html::attribute_list attributes;
    // In a row that a cell or caption began, the scanner holds the attributes of that tag, not of
    // a row. The builder then gets null in place of a list.
    if (began_by == rich_tr) attributes = scanner_.attributes();
    builder_.open_row(row_index, began_by == rich_tr ? &attributes : nullptr);
    // A row begun by a caption holds that caption only: a second one begins a row of its own
    // (two in one row would be written as one cell over columns the grid then drops).
    bool caption_read = false;
    for (;;) {
        int t = scanner_.next_token();
        if (t == html::token_end) break;
        int code = scanner_.tag_code();
        if (t == html::token_end_tag) {
            if (code == rich_tr || code == rich_caption) break;
            if (code == rich_table) {
                scanner_.push_back();
                break;
            }
            continue;
        }
        if (!is_start(t)) continue;
        // In a row begun by TR or a cell, a caption ends the row and read_table gives it one of
        // its own. Since caption_read starts false there, the new row accepts the caption pushed
        // back to it, and the two loops cannot pass the same token back and forth for ever.
        if (code == rich_td || code == rich_th ||
            (code == rich_caption && began_by == rich_caption && !caption_read)) {
            caption_read = caption_read || code == rich_caption;
            read_cell(row_index);
        } else if (code == rich_caption || code == rich_tr) {
            // The next row's TR ends this one when the TR end tag is missing; read_table reads the
            // token again and opens the new row with its attributes.
            scanner_.push_back();
            break;
        }
    }
    builder_.close_row();
    tag_stack_.pop();
}

void rich_html_reader::read_cell(int row_index) {
    // The tag is saved first because the scanner's code changes with the content. With the cells
    // stop list, the next TD, TH, TR or CAPTION ends a cell that has no end tag and is pushed back
    // for read_row.
    uint32_t tag = uint32_t(scanner_.tag_code());
    builder_.open_cell(tag, row_index, scanner_.attributes());
    read_content(tag, stop_list::cells);
    builder_.close_cell();
}

// Preformatted text, selects and widgets.

bool rich_html_reader::read_preformatted(uint32_t tag, bool raw) {
    // The three modes hold for this method only and are cleared below the loop. The loop must
    // therefore be left by break: a return from inside it would leave the scanner and the builder
    // in preformatted mode for the rest of the document.
    scanner_.set_keep_newlines(true);
    scanner_.set_raw(raw);
    builder_.set_preformatted(true);
    int lines = 0;
    bool pending = false;
    bool answer = false;
    auto begin_text = [&] {
        if (pending) return;
        builder_.begin_paragraph(rich_text, html::attribute_list());
        pending = true;
    };
    for (;;) {
        int t = scanner_.next_token();
        if (t == html::token_end) break;
        int code = scanner_.tag_code();
        if (t == html::token_line_break) {
            // The line break directly after the start tag is not part of the text: lines is still
            // 0 there, so nothing is begun for it. Text before it raises the count, and that break
            // then ends a line.
            if (lines++ == 0) continue;
            if (!pending) {
                begin_text();
                continue;
            }
            if (!builder_.top_is_paragraph()) builder_.add_white_space(u" ", 1);
            builder_.end_paragraph();
            pending = false;
        } else if (t == html::token_text) {
            ++lines;
            const tool::array<char16_t>& run = scanner_.text();
            // In raw mode the end tag is recognised as a text run of its own, compared exactly and
            // in lower case.
            if (raw && tool::ustring(run.head(), run.size()) == tool::ustring(u"</plaintext>")) {
                answer = true;
                break;
            }
            begin_text();
            add_run_text();
        } else if (t == html::token_space) {
            if (pending) ++lines;
            begin_text();
            add_run_white_space();
        } else if (is_start(t)) {
            // Block start tags have no branch here: inside preformatted text they are ignored, and
            // their text stays in the current line's paragraph.
            int display = tag_display_class_of(uint32_t(code));
            if (display == tag_class_inline) {
                if (code == rich_br) begin_text();
                inline_start(code, t == html::token_empty_tag);
            } else if (display == tag_class_reference) {
                begin_text();
                inline_block_start(code);
            }
        } else if (t == html::token_end_tag) {
            if (uint32_t(code) == tag) {
                answer = true;
                break;
            }
            static_cast<void>(inline_class_end(tag_display_class_of(uint32_t(code)), code));
        }
    }
    if (pending) builder_.end_paragraph();
    scanner_.set_keep_newlines(false);
    scanner_.set_raw(false);
    builder_.set_preformatted(false);
    return answer;
}

void rich_html_reader::read_select(bool closed) {
    html::attribute_list attributes = scanner_.attributes();
    // A type attribute that is already there is left alone. Otherwise the size picks one: 0, 1 and
    // 0x7FFFFFFF, which is turned into 1, give "select-dropdown", and 2 or more gives "select".
    if (!attributes.contains(html::attr_type)) {
        int32_t size = attributes.get_int(html::attr_size);
        if (size == 0x7FFFFFFF) size = 1;
        attributes.set(html::attr_type, tool::ustring(size < 2 ? u"select-dropdown" : u"select"));
    }
    builder_.add_widget(rich_select, attributes);
    if (!closed) {
        // Each OPTION becomes a paragraph within the open widget, with an empty text for an empty
        // tag. Other tags and loose text are passed over until the SELECT's end tag.
        for (;;) {
            int t = scanner_.next_token();
            if (t == html::token_end) break;
            int code = scanner_.tag_code();
            if (t == html::token_end_tag && code == rich_select) break;
            if (!is_start(t) || code != rich_option) continue;
            html::attribute_list option = scanner_.attributes();
            tool::ustring text;
            if (t != html::token_empty_tag) text = read_text(rich_option);
            builder_.add_text_paragraph(rich_option, option, text);
        }
    }
    builder_.close_element();
}

void rich_html_reader::read_widget(bool closed) {
    html::attribute_list attributes = scanner_.attributes();
    builder_.add_widget(rich_widget, attributes);
    // A closed tag has no content; reading on would draw what follows the widget into it.
    if (!closed) read_content(rich_widget, stop_list::none);
    builder_.close_element();
}

// Entries.

bool import_html_document(rich_html_reader& reader, bookmark* start, bookmark* end) {
    markup_scanner& scanner = reader.scanner();
    // The markers are searched in the raw bytes before scanning begins, and only when the caller
    // wants a bookmark. A marker that is not there gives a null position.
    if (start || end) {
        const uint8_t* in = reader.input_start();
        int n = reader.input_length();
        reader.set_markers(find_text(in, n, start_selection), find_text(in, n, end_selection),
                           start, end);
    }
    // Set by an HTML or PLAINTEXT element only. Bare text or a stray tag goes into an implied body
    // without changing it, so a document made of nothing else is read but answers false.
    bool answer = false;
    for (;;) {
        int t = scanner.next_token();
        if (t == html::token_end) break;
        if (t == html::token_text) {
            reader.read_implied_body();
            continue;
        }
        if (!is_start(t)) continue;
        int tag = scanner.tag_code();
        if (tag == rich_html)
            answer = reader.read_html();
        else if (tag == rich_plaintext)
            answer = reader.read_body(rich_plaintext);
        else if (tag != 0)
            reader.read_implied_body();
    }
    return answer;
}

bool import_html_fragment(rich_html_reader& reader, bookmark& start, bookmark& end, int offset,
                          int length) {
    markup_scanner& scanner = reader.scanner();
    // A fragment is read as UTF-8 whatever encoding the reader was made with, so both settings are
    // replaced before the first token.
    scanner.set_legacy_bytes(false);
    scanner.set_charset("utf-8");
    start = bookmark();
    end = bookmark();
    // Outside offsets are used only when the marked range lies inside the input.
    if (length != 0 && offset >= 0 && length > 0 && offset <= reader.input_length() - length) {
        // The test subtracts the length from the input's length instead of adding it to the
        // offset, a sum that could overflow. With 100 bytes of input and a length of 30, the last
        // offset accepted is 70.
        const uint8_t* in = reader.input_start();
        reader.set_markers(in + offset, in + offset + length, &start, &end);
    }
    for (;;) {
        int t = scanner.next_token();
        if (t == html::token_end) break;
        // Text before the first tag begins the body too, so no pasted text is lost.
        if (t == html::token_text) {
            reader.read_implied_body();
            break;
        }
        if (!is_start(t)) continue;
        if (scanner.tag_code() == rich_html)
            reader.read_html();
        else
            reader.read_implied_body();
        break;
    }
    document* doc = reader.doc();
    if (!doc->root()) return false;
    visitor v(doc);
    // No marker was given or the start was not reached, so the range becomes everything between
    // the first and the last caret position of the document.
    if (!start.is_valid()) {
        v.to_start();
        start = v.next_caret_position();
        v.to_end();
        end = v.prev_caret_position();
    }
    if (!start.is_valid()) return false;
    // An end of the range that lies on a table node makes that table the unit, the start's table
    // before the end's. The range then runs from the table's start to its own bookmark plus one,
    // the place behind it in its parent, which is why a unit without parent is not used.
    node* unit = nullptr;
    // The start is known to be valid here, but the end may not be: its node is tested for null
    // before each use.
    node* first = start.get_node();
    node* last = end.get_node();
    if (first->kind() == kind_table)
        unit = first;
    else if (last && last->kind() == kind_table)
        unit = last;
    if (last && first->kind() == kind_cell && last->kind() == kind_cell && first != last)
        unit = first;
    if (unit && unit->parent()) {
        end = unit->own_bookmark();
        end.position += 1;
        start = unit->start_bookmark();
        return start.is_valid();
    }
    // A container's insertion point names its last inserted child: the range starts after it.
    // (A paragraph's names the place of its next character already.)
    if (!first->holds_text() && v.set_position(first, start.position)) {
        bookmark next = v.next();
        if (next.is_valid()) start = next;
    }
    node* at = start.get_node();
    if (at && at->holds_text() && last) {
        // A range within one paragraph is widened to all of its characters, from 0 to one past the
        // last position. Otherwise the end moves to the end of its node and then one step further,
        // if the visitor finds a position there.
        if (at == last) {
            start.position = 0;
            end.position = at->last_position() + 1;
        } else {
            end = last->end_bookmark();
            if (v.set_position(end.get_node(), end.position)) {
                bookmark after = v.next();
                if (after.is_valid()) end = after;
            }
        }
    }
    return start.is_valid();
}
