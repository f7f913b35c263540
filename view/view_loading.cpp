// Document loading in the view: the loads from a URL, a file, bytes and the blank text, the
// installation of a new document with its decoding, taking and adopting documents, the
// delivery of finished requests and the HTML that replaces or surrounds one element.
#include "view/html_view.h"

#include "core/tool_mapped_file.h"
#include "core/tool_url.h"
#include "core/tool_utf.h"
#include "dom/html_document.h"
#include "dom/html_scanner.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"
#include "net/html_request.h"
#include "net/http_client.h"
#include "platform/kernel32/advapi32.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_time.h"
#include "view/html_event.h"
#include "view/window/window_geometry.h"

#include <cstring>

namespace html {

namespace {

const char blank_url[] = "resource://blank";

bool starts_with_utf8_mark(const uint8_t* bytes, int length) {
    return bytes && length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
}

// The bytes of a document as the tree builder gets them: a UTF-8 mark is dropped, UTF-16 (by
// the text test over the first ten bytes) becomes UTF-8 in converted; the charset becomes
// "utf-8" in both cases. Anything else is left as it is.
void decode_document(const uint8_t*& bytes, int& length, tool::string& charset,
                     tool::string& converted) {
    if (starts_with_utf8_mark(bytes, length)) {
        bytes += 3;
        length -= 3;
        charset = "utf-8";
        return;
    }
    if (!bytes || length < 2 || (length & 1)) return;
    int tests = IS_TEXT_UNICODE_UNICODE_MASK | IS_TEXT_UNICODE_REVERSE_MASK;
    if (!IsTextUnicode(bytes, length < 10 ? length : 10, &tests)) return;
    tool::array<char16_t> units;
    int count = length / 2;
    int first = 0;
    bool big_endian = (tests & IS_TEXT_UNICODE_REVERSE_MASK) != 0;
    if (big_endian && (tests & IS_TEXT_UNICODE_REVERSE_SIGNATURE)) first = 1;
    if (!big_endian && (tests & IS_TEXT_UNICODE_SIGNATURE)) first = 1;
    for (int i = first; i < count; ++i) {
        uint8_t a = bytes[2 * i];
        uint8_t b = bytes[2 * i + 1];
        units.push(big_endian ? char16_t(a << 8 | b) : char16_t(b << 8 | a));
    }
    converted = tool::to_utf8(units.head(), units.size());
    bytes = reinterpret_cast<const uint8_t*>(converted.c_str());
    length = converted.length();
    charset = "utf-8";
}

// The body of a parsed fragment: the child of its root with the BODY tag, or null.
block* fragment_body(document* fragment) {
    for (int i = 0; i < fragment->children.size(); ++i)
        if (block* child = fragment->children[i].ptr())
            if (child->tag == tag_body) return child;
    return nullptr;
}

// The paragraphs around an inline element hold its text in their runs and lines: those are
// dropped for the next layout to build again from the new content. The outermost of them (the
// element itself when it is not inside a paragraph) is what lays out in place.
block* drop_text_layout_around(block* element) {
    block* host = element;
    for (block* b = element->parent; b && b->is_para() && element->is_para(); b = b->parent) {
        b->children_changed();
        host = b;
    }
    return host;
}

// Parses bytes into a new fragment document made for the owner; the fragment is kept by the
// handle. The open-element stack and the tree builder go when the parse ends.
void parse_fragment(tool::handle<fragment_document>& fragment, document* owner,
                    const uint8_t* bytes, int length, const char* charset) {
    fragment = new fragment_document(owner);
    element_stack stack(fragment.ptr());
    if (charset) {
        tree_builder builder(&stack, bytes, length, charset);
        builder.parse();
    } else {
        tree_builder builder(&stack, bytes, length, true);
        builder.parse();
    }
}

} // namespace

void view::cancel_outstanding_loads() {
    stop();
    clear();
}

bool view::load_url(const tool::ustring& url) {
    cancel_outstanding_loads();
    tool::handle<pump::request> r(new pump::request(tool::string(url), pump::kind_document));
    if (!pump::request_data_sync(this, *r) || r->data.is_empty()) return false;
    tool::array<uint8_t> bytes;
    bytes.swap(r->data);
    return load_bytes(r->url, bytes.head(), bytes.size());
}

// A path that cannot be mapped is not tried again as a network-share path: the engine does
// not reach out to another machine for a local load.
bool view::load_file_path(const tool::ustring& path) {
    tool::mapped_file file;
    const uint8_t* bytes = file.open(path.c_str());
    if (!bytes) return false;
    tool::string url("file://");
    url += tool::url_escape(path.c_str(), false);
    return load_document(url, bytes, int(file.size()), tool::string());
}

bool view::load_bytes(const tool::string& url, const uint8_t* bytes, int length) {
    tool::string own_url = url;
    if (!resolve_document_url(bytes, length, own_url)) return false;
    return load_document(own_url, bytes, length, tool::string());
}

bool view::load_blank() {
    cancel_outstanding_loads();
    const char* text = blank_document_html();
    return load_document(tool::string(blank_url), reinterpret_cast<const uint8_t*>(text),
                         text ? int(std::strlen(text)) : 0, tool::string());
}

bool view::load_document(const tool::string& url, const uint8_t* bytes, int length,
                         const tool::string& charset) {
    tool::handle<tool::resource> keep(this);

    posted_event queued;
    while (take_posted(queued))
        deliver_posted(queued);
    if (!can_close_document(doc.ptr(), false)) return false;

    updates.pending.clear();
    stop_all_animations();
    stop_all_element_timers();
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        posted_events.clear();
        tasks.clear();
    }

    tool::string error_page;
    if (!bytes || length <= 0) {
        error_page = tool::string::format(
            "<html><body style='color:red'>Error: cannot open %s</body></html>",
            escaped_as_text(url).c_str());
        bytes = reinterpret_cast<const uint8_t*>(error_page.c_str());
        length = error_page.length();
    }

    layout_suspension suspended(*this);
    focus_element = nullptr;
    hover_element = nullptr;
    active_element = nullptr;
    capture_element = nullptr;
    event_grabber = nullptr;
    last_focus_element = nullptr;
    gesture_element = nullptr;

    tool::handle<document> old;
    take_document(old);
    if (old) old->on_detach_from_view(this);

    tool::handle<document> d(new document(url));
    doc = d;
    if (HWND window = get_hwnd()) (void)d->set_hwnd(window);
    d->shown_in = this;
    d->pending_requests = 0;
    d->pending_style_sheets = 0;
    d->host_style_sheets = 0;
    d->state.set_bits(STATE_IS_RTL, right_to_left != 0);

    parse_document(d.ptr(), bytes, length, charset);

    if (d->children.is_empty()) {
        // The blank text itself gave nothing (a form's own blank text): it stays, empty.
        if (!(url == blank_url)) load_blank();
        return false;
    }

    if (d->pending_requests > 0) wait_for_style_sheets(d.ptr());

    // The new document starts unscrolled, its window's own bars hidden.
    win32::reset_scroll_bars(d->get_hwnd());
    d->init_states_from_attributes(this);
    run_document_scripts(d.ptr());
    updates.flush(*this);

    suspended.resume();
    if (d->pending_requests == 0) post_document_complete(d.ptr());

    gool::size size = client_size();
    on_size(size.width, size.height);
    process_posted();
    refresh_all();
    return true;
}

void view::parse_document(document* d, const uint8_t* bytes, int length,
                          const tool::string& given_charset) {
    if (!d) return;
    tool::string charset = given_charset;
    tool::string converted;
    decode_document(bytes, length, charset, converted);
    element_stack stack(d);
    on_document_created(d);
    tree_builder builder(&stack, bytes, length, charset.c_str());
    builder.parse();
}

// Keeps the first layout from running without the document's style sheets: finished requests
// are delivered while sheets are pending, but no longer than the connection time-out, and not
// at all while every pending sheet waits on the host (which answers on this thread, later).
// A sheet that comes after the wait restyles the document when it is delivered.
void view::wait_for_style_sheets(document* d) {
    tool::handle<document> keep(d);
    uint32_t limit = pump::connect_timeout();
    uint32_t start = GetTickCount();
    while (doc.ptr() == d && d->pending_style_sheets > 0 &&
           d->pending_style_sheets > d->host_style_sheets) {
        tool::handle<pump::request> r;
        if (pop(r)) {
            int delivered = 0;
            on_data_arrived(r, delivered);
        }
        if (GetTickCount() - start >= limit) break;
        Sleep(1);
    }
    tool::handle<pump::request> r;
    while (doc.ptr() == d && pop(r)) {
        int delivered = 0;
        on_data_arrived(r, delivered);
        r = nullptr;
    }
}

void view::take_document(tool::handle<document>& out) {
    out = doc;
    if (out) out->shown_in = nullptr;
    doc = nullptr;
}

void view::adopt_document(view* other) {
    if (!other || other == this) return;
    tool::handle<document> taken;
    other->take_document(taken);
    tool::handle<document> old;
    take_document(old);
    if (old) old->on_detach_from_view(this);
    doc = taken;
    if (!taken) return;
    taken->shown_in = this;
    taken->invalidate_style(true);
}

bool view::on_data_arrived(const tool::handle<pump::request>& r, int& delivered) {
    if (!r) return false;
    tool::handle<pump::request> held = r;
    if (held->destination) {
        tool::handle<view> target = held->destination;
        held->destination = nullptr;
        return target->on_data_arrived(held, delivered);
    }
    tool::handle<block> requester(dynamic_cast<block*>(held->requester.ptr()));
    uint32_t kind = held->kind;
    // An element's request ends its busy state (and, with data, its incomplete one); the
    // document's own requests end its states with the last of them.
    const bool document_request = requester && requester->class_number() == class_document;
    if (requester && !document_request) {
        requester->state.set_bits(STATE_BUSY, false);
        if (!held->data.is_empty()) requester->state.set_bits(STATE_INCOMPLETE, false);
    }
    // The document that counted the request pending: the requester's, else the view's.
    tool::handle<document> counted(requester ? requester->get_document() : doc.ptr());
    if (!counted) counted = doc;
    struct pending_done {
        view* v;
        tool::handle<document>& d;
        pump::request& r;
        ~pending_done() {
            if (d) d->on_pending_request_done(v, r);
        }
    } done{this, counted, *held};
    if (announce_data_loaded(*held)) return false;
    if (requester) {
        if (!requester->get_view()) return false;
        bool handled = requester->on_data_arrived(this, *held);
        if (document_request && static_cast<document*>(requester.ptr())->pending_requests == 0)
            requester->state.set_bits(STATE_BUSY | STATE_INCOMPLETE, false);
        return handled;
    }
    if (kind == pump::kind_document) {
        tool::array<uint8_t> bytes;
        bytes.swap(held->data);
        const tool::string& url = held->final_url.is_empty() ? held->url : held->final_url;
        (void)load_bytes(url, bytes.head(), bytes.size());
        return true;
    }
    if (!doc) return false;
    tool::handle<document> d = doc;
    switch (kind) {
    case pump::kind_image:
        d->on_image_data(held->url, held->data);
        break;
    case pump::kind_style_sheet:
        d->on_style_sheet_data(*held);
        break;
    case pump::kind_cursor:
        on_cursor_data(*held);
        break;
    default:
        break;
    }
    if (kind != pump::kind_raw_data) ++delivered;
    return false;
}

bool view::load_data_now(pump::request& request) {
    tool::handle<pump::request> held(&request);
    tool::handle<block> requester(dynamic_cast<block*>(request.requester.ptr()));
    if (requester) requester->behaviors_handle_request(this, request);
    request.synchronous = true;
    if (!load_data(request, false)) return false;
    int delivered = 0;
    return on_data_arrived(held, delivered);
}

void view::post_document_complete(block* element) {
    if (element) post_behavior_event(element, DOCUMENT_COMPLETE, false);
}

bool view::set_element_html(block* element, const uint8_t* bytes, int length, int where) {
    if (!element) return false;
    tool::handle<block> keep(element);
    document* owner = element->get_document();
    if (!owner) owner = doc.ptr();
    if (length < 0 || (!bytes && length > 0)) return false;
    if (length > 3 && starts_with_utf8_mark(bytes, length)) {
        bytes += 3;
        length -= 3;
    }
    bool around = where == 3 || where == 4 || where == 5;
    tool::handle<block> parent_element(element->parent);
    block* context = around ? parent_element.ptr() : element;
    int context_class = context ? context->class_number() : -1;

    tool::string text("<html><body>");
    if (context_class == class_table) text += "<table>";
    if (context_class == class_table_row) text += "<table><tr>";
    if (length > 0) text += tool::string(reinterpret_cast<const char*>(bytes), length);
    if (context_class == class_table) text += "</table>";
    if (context_class == class_table_row) text += "</tr></table>";
    text += "</body></html>";

    tool::handle<fragment_document> fragment;
    parse_fragment(fragment, owner, reinterpret_cast<const uint8_t*>(text.c_str()), text.length(),
                   nullptr);
    tool::handle<block> body(fragment_body(fragment.ptr()));
    if (!body) return false;

    // Table wrappers stay out of the element: what they hold is the content.
    block* source = body.ptr();
    if (context_class == class_table || context_class == class_table_row) {
        block* table = source->children.size() ? source->children[0].ptr() : nullptr;
        if (table && table->tag == tag_table) source = table;
        block* row = source->children.size() ? source->children[0].ptr() : nullptr;
        if (context_class == class_table_row && source != body.ptr()) {
            // The row sits in the table's implied row group.
            if (row && row->tag != tag_tr && row->children.size()) row = row->children[0].ptr();
            if (row && row->tag == tag_tr) source = row;
        }
    }

    block* updated = element;
    switch (where) {
    case 0:
    case 16:
        element->take_content(this, source);
        break;
    case 1:
        element->adopt_children(this, source, false);
        break;
    case 2:
        element->adopt_children(this, source, true);
        break;
    case 3:
    case 4:
    case 5:
        updated = parent_element.ptr();
        if (!parent_element) break;
        parent_element->insert_children_from(this, source, element->index + (where == 5 ? 1 : 0),
                                             where == 3);
        break;
    default:
        updated = nullptr;
        break;
    }
    block* host = drop_text_layout_around(updated ? updated : element);
    if (where == 16) {
        if (host->border_box(this).height() > 0) {
            (void)host->relayout(this);
            refresh_element(host);
        }
        return true;
    }
    if (updated) request_element_update(updated, true);
    return true;
}

bool view::load_element_html(block* element, const uint8_t* bytes, int length,
                             const tool::string& charset) {
    if (!element) return false;
    int kind = element->class_number();
    if (kind != class_container && kind != class_table_cell && kind != 6 && kind != class_widget)
        return false;
    tool::handle<block> keep(element);
    tool::handle<fragment_document> fragment;
    parse_fragment(fragment, doc.ptr(), bytes, length, charset.is_empty() ? "" : charset.c_str());
    tool::handle<block> body(fragment_body(fragment.ptr()));
    if (!body) return false;
    element->take_content(this, body.ptr());
    request_element_update(element, true);
    return true;
}

} // namespace html
