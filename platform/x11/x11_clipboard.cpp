// The CLIPBOARD selection: owning it for the process's clipboard and answering other programs'
// requests (TARGETS, UTF-8 text, text/html from "HTML Format", image/png from the packed
// DIB), INCR transfers of large data in
// both directions, and reading another program's selection into the process's clipboard when
// it opens. "HTML Format" is read and written by the view's one reader and writer.
#include "platform/x11/x11_backend.h"

#include "platform/kernel32/kernel32_global.h"
#include "platform/user32/user32_clipboard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace display {
namespace x11 {

namespace {

// The longest selection read from another program, and how long each step may take.
constexpr size_t largest_import = size_t(64) << 20;
constexpr int reply_time_ms = 2000;

UINT html_format() {
    return RegisterClipboardFormatW(u"HTML Format");
}

// The bytes of a global block before its first zero unit (of width bytes). Locked.
std::string block_bytes(HANDLE block, size_t width) {
    std::string out;
    if (!block) return out;
    size_t size = GlobalSize(block);
    const uint8_t* at = static_cast<const uint8_t*>(GlobalLock(block));
    if (!at) return out;
    size_t n = 0;
    for (; n + width <= size; n += width) {
        bool zero = true;
        for (size_t i = 0; i < width; ++i)
            zero = zero && at[n + i] == 0;
        if (zero) break;
    }
    out.assign(reinterpret_cast<const char*>(at), n);
    GlobalUnlock(block);
    return out;
}

// The entry of a format on the process's clipboard. Locked.
HANDLE entry_of(UINT format) {
    for (const user32::clipboard_entry& e : user32::state().clipboard)
        if (e.format == format) return e.data;
    return nullptr;
}

// The process's clipboard as the selection offers it: its text as UTF-8 and its "HTML Format"
// text's document part.
struct offer {
    bool has_text = false;
    std::string text;
    bool has_html = false;
    std::string html;
    bool has_image = false;
    std::string png;
};

// A whole global block. Locked.
std::string whole_block(HANDLE block) {
    std::string out;
    const char* at = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
    if (!at) return out;
    out.assign(at, GlobalSize(block));
    GlobalUnlock(block);
    return out;
}

offer current_offer() {
    UINT html = html_format();
    offer o;
    std::string html_text;
    {
        user32::guard g(user32::lock());
        if (HANDLE unicode = entry_of(CF_UNICODETEXT)) {
            std::string units = block_bytes(unicode, 2);
            o.text = user32::narrow(
                std::u16string(reinterpret_cast<const char16_t*>(units.data()), units.size() / 2));
            o.has_text = true;
        } else if (HANDLE bytes = entry_of(CF_TEXT)) {
            o.text = block_bytes(bytes, 1);
            o.has_text = true;
        }
        if (HANDLE block = html ? entry_of(html) : nullptr) {
            html_text = block_bytes(block, 1);
            o.has_html = true;
        }
        if (HANDLE block = entry_of(CF_DIB)) o.png = whole_block(block);
    }
    if (!o.png.empty()) {
        std::string dib;
        dib.swap(o.png);
        o.has_image = png_from_dib(dib, o.png);
    }
    if (o.has_html) {
        user32::html_format_codec codec = user32::get_html_format_codec();
        o.has_html = codec.document_of != nullptr;
        if (o.has_html) o.html = codec.document_of(html_text);
    }
    return o;
}

// Answers a request: the SelectionNotify with the property, or none for a refusal.
void notify(backend& b, const xcb_selection_request_event_t* e, xcb_atom_t property) {
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = e->time;
    n.requestor = e->requestor;
    n.selection = e->selection;
    n.target = e->target;
    n.property = property;
    xcb_send_event(b.connection, 0, e->requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&n));
    xcb_flush(b.connection);
}

// How many bytes one property change carries: larger data goes in INCR chunks of this size.
size_t chunk_bytes(const backend& b) {
    return std::min<size_t>(size_t(256) << 10, b.max_request_bytes - 1024);
}

void answer_request(const xcb_selection_request_event_t* e) {
    backend& b = the();
    {
        std::lock_guard<std::mutex> g(b.lock);
        if (!b.connection) return;
        if (!b.owns_clipboard || e->selection != b.atoms.CLIPBOARD) {
            notify(b, e, XCB_ATOM_NONE);
            return;
        }
    }
    offer o = current_offer();
    std::lock_guard<std::mutex> g(b.lock);
    if (!b.connection) return;
    const atom_table& a = b.atoms;
    xcb_atom_t property = e->property != XCB_ATOM_NONE ? e->property : e->target;
    xcb_atom_t target = e->target;
    if (target == a.TARGETS) {
        std::vector<xcb_atom_t> list = {a.TARGETS, a.TIMESTAMP};
        if (o.has_text)
            list.insert(list.end(), {a.UTF8_STRING, a.text_plain_utf8, XCB_ATOM_STRING});
        if (o.has_html) list.push_back(a.text_html);
        if (o.has_image) list.push_back(a.image_png);
        xcb_change_property(b.connection, XCB_PROP_MODE_REPLACE, e->requestor, property,
                            XCB_ATOM_ATOM, 32, uint32_t(list.size()), list.data());
        notify(b, e, property);
        return;
    }
    if (target == a.TIMESTAMP) {
        uint32_t time = b.owned_since;
        xcb_change_property(b.connection, XCB_PROP_MODE_REPLACE, e->requestor, property,
                            XCB_ATOM_INTEGER, 32, 1, &time);
        notify(b, e, property);
        return;
    }
    std::string bytes;
    if (o.has_text &&
        (target == a.UTF8_STRING || target == a.text_plain_utf8 || target == XCB_ATOM_STRING))
        bytes = o.text;
    else if (o.has_html && target == a.text_html)
        bytes = o.html;
    else if (o.has_image && target == a.image_png)
        bytes = o.png;
    else {
        notify(b, e, XCB_ATOM_NONE);
        return;
    }
    if (bytes.size() <= chunk_bytes(b)) {
        xcb_change_property(b.connection, XCB_PROP_MODE_REPLACE, e->requestor, property, target, 8,
                            uint32_t(bytes.size()), bytes.data());
        notify(b, e, property);
        return;
    }
    // Large data goes in chunks, each when the requestor has taken the one before.
    uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(b.connection, e->requestor, XCB_CW_EVENT_MASK, &mask);
    uint32_t size = uint32_t(std::min<size_t>(bytes.size(), UINT32_MAX));
    xcb_change_property(b.connection, XCB_PROP_MODE_REPLACE, e->requestor, property, a.INCR, 32, 1,
                        &size);
    b.transfers.push_back(outgoing_transfer{e->requestor, property, target, std::move(bytes), 0});
    notify(b, e, property);
}

// The requestor took a chunk (deleted the property): the next one, or the empty end.
void continue_transfer(backend& b, const xcb_property_notify_event_t* e) {
    auto t = std::find_if(b.transfers.begin(), b.transfers.end(), [&](const outgoing_transfer& x) {
        return x.requestor == e->window && x.property == e->atom;
    });
    if (t == b.transfers.end() || e->state != XCB_PROPERTY_DELETE) return;
    size_t n = std::min(chunk_bytes(b), t->bytes.size() - t->sent);
    xcb_change_property(b.connection, XCB_PROP_MODE_REPLACE, t->requestor, t->property, t->type, 8,
                        uint32_t(n), t->bytes.data() + t->sent);
    t->sent += n;
    if (n == 0) b.transfers.erase(t);
    xcb_flush(b.connection);
}

// Reads a property of the selection window, deleting it; type is the property's.
bool take_property(backend& b, xcb_atom_t& type, std::string& out) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        b.connection,
        xcb_get_property(b.connection, 1, b.selection_window, b.atoms.VANTLE_SELECTION,
                         XCB_GET_PROPERTY_TYPE_ANY, 0, uint32_t(largest_import / 4)),
        nullptr);
    if (!r) return false;
    type = r->type;
    out.assign(static_cast<const char*>(xcb_get_property_value(r)),
               size_t(xcb_get_property_value_length(r)));
    std::free(r);
    return true;
}

// Asks the selection's owner for the target and reads the answer, through INCR when it comes
// in chunks; false for a refusal, a time-out or data past the limit. Under the back end's lock.
bool convert(backend& b, xcb_atom_t target, xcb_atom_t& type, std::string& out) {
    out.clear();
    xcb_delete_property(b.connection, b.selection_window, b.atoms.VANTLE_SELECTION);
    xcb_convert_selection(b.connection, b.selection_window, b.atoms.CLIPBOARD, target,
                          b.atoms.VANTLE_SELECTION, XCB_CURRENT_TIME);
    xcb_window_t window = b.selection_window;
    xcb_generic_event_t* answer =
        wait_for_event(b, reply_time_ms, [&](const xcb_generic_event_t* e) {
            if ((e->response_type & 0x7F) != XCB_SELECTION_NOTIFY) return false;
            auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
            return n->requestor == window && n->target == target;
        });
    if (!answer) return false;
    xcb_atom_t property = reinterpret_cast<xcb_selection_notify_event_t*>(answer)->property;
    std::free(answer);
    if (property == XCB_ATOM_NONE) return false;
    if (!take_property(b, type, out)) return false;
    if (type != b.atoms.INCR) return true;
    // INCR: each new value of the property is a chunk; an empty one ends the data.
    std::string all;
    xcb_atom_t name = b.atoms.VANTLE_SELECTION;
    for (;;) {
        xcb_generic_event_t* next =
            wait_for_event(b, reply_time_ms, [&](const xcb_generic_event_t* e) {
                if ((e->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
                auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                return p->window == window && p->atom == name && p->state == XCB_PROPERTY_NEW_VALUE;
            });
        if (!next) return false;
        std::free(next);
        std::string chunk;
        if (!take_property(b, type, chunk)) return false;
        if (chunk.empty()) break;
        all += chunk;
        if (all.size() > largest_import) return false;
    }
    out.swap(all);
    return true;
}

// A movable global block holding the bytes and then zero bytes.
HANDLE block_of(const void* bytes, size_t count, size_t zeros) {
    HANDLE block = GlobalAlloc(GMEM_MOVEABLE, count + zeros);
    void* at = block ? GlobalLock(block) : nullptr;
    if (!at) {
        if (block) GlobalFree(block);
        return nullptr;
    }
    if (count) std::memcpy(at, bytes, count);
    std::memset(static_cast<uint8_t*>(at) + count, 0, zeros);
    GlobalUnlock(block);
    return block;
}

// text/html as UTF-8: other programs may send UTF-16 with a byte-order mark.
std::string html_as_utf8(const std::string& bytes) {
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE)
        return user32::narrow(std::u16string(reinterpret_cast<const char16_t*>(bytes.data() + 2),
                                             (bytes.size() - 2) / 2));
    return bytes;
}

} // namespace

void take_clipboard(backend& b) {
    // The selection goes to the newest request, by the server's clock: an empty change of a
    // property of ours tells its time now.
    xcb_change_property(b.connection, XCB_PROP_MODE_APPEND, b.selection_window, b.atoms.VANTLE_TIME,
                        XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_window_t window = b.selection_window;
    xcb_atom_t name = b.atoms.VANTLE_TIME;
    xcb_generic_event_t* stamp =
        wait_for_event(b, reply_time_ms, [&](const xcb_generic_event_t* e) {
            if ((e->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
            auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            return p->window == window && p->atom == name;
        });
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    if (stamp) {
        time = reinterpret_cast<xcb_property_notify_event_t*>(stamp)->time;
        std::free(stamp);
    }
    b.owned_since = time;
    xcb_set_selection_owner(b.connection, b.selection_window, b.atoms.CLIPBOARD, time);
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        b.connection, xcb_get_selection_owner(b.connection, b.atoms.CLIPBOARD), nullptr);
    b.owns_clipboard = owner && owner->owner == b.selection_window;
    std::free(owner);
}

bool handle_selection_event(const xcb_generic_event_t* event) {
    backend& b = the();
    switch (event->response_type & 0x7F) {
    case XCB_SELECTION_REQUEST:
        answer_request(reinterpret_cast<const xcb_selection_request_event_t*>(event));
        return true;
    case XCB_SELECTION_CLEAR: {
        auto* e = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
        std::lock_guard<std::mutex> g(b.lock);
        if (e->selection == b.atoms.CLIPBOARD) b.owns_clipboard = false;
        return true;
    }
    case XCB_PROPERTY_NOTIFY: {
        std::lock_guard<std::mutex> g(b.lock);
        if (b.connection)
            continue_transfer(b, reinterpret_cast<const xcb_property_notify_event_t*>(event));
        return true;
    }
    default:
        return false;
    }
}

} // namespace x11

void import_clipboard() {
    using namespace x11;
    backend& b = the();
    UINT html = html_format();
    bool have_text = false, have_html = false, have_image = false;
    std::string text, markup, png;
    {
        std::lock_guard<std::mutex> g(b.lock);
        if (!b.connection) return;
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            b.connection, xcb_get_selection_owner(b.connection, b.atoms.CLIPBOARD), nullptr);
        xcb_window_t id = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
        std::free(owner);
        b.owns_clipboard = id == b.selection_window;
        if (id == XCB_WINDOW_NONE || b.owns_clipboard) return;
        xcb_atom_t type;
        std::string list;
        std::vector<xcb_atom_t> targets;
        if (convert(b, b.atoms.TARGETS, type, list) && type == XCB_ATOM_ATOM)
            targets.assign(reinterpret_cast<const xcb_atom_t*>(list.data()),
                           reinterpret_cast<const xcb_atom_t*>(list.data()) + list.size() / 4);
        auto offered = [&](xcb_atom_t t) {
            return std::find(targets.begin(), targets.end(), t) != targets.end();
        };
        for (xcb_atom_t t :
             {b.atoms.UTF8_STRING, b.atoms.text_plain_utf8, xcb_atom_t(XCB_ATOM_STRING)}) {
            if (!offered(t)) continue;
            have_text = convert(b, t, type, text);
            if (have_text) break;
        }
        if (offered(b.atoms.text_html)) have_html = convert(b, b.atoms.text_html, type, markup);
        if (offered(b.atoms.image_png)) have_image = convert(b, b.atoms.image_png, type, png);
    }
    std::vector<user32::clipboard_entry> entries;
    if (have_text) {
        std::u16string units = user32::widen(text.c_str(), int(text.size()));
        if (HANDLE block = block_of(units.data(), units.size() * 2, 2))
            entries.push_back(user32::clipboard_entry{CF_UNICODETEXT, block});
        if (HANDLE block = block_of(text.data(), text.size(), 1))
            entries.push_back(user32::clipboard_entry{CF_TEXT, block});
    }
    user32::html_format_codec codec = user32::get_html_format_codec();
    if (have_html && html && codec.html_format_of) {
        std::string formatted = codec.html_format_of(html_as_utf8(markup));
        if (!formatted.empty())
            if (HANDLE block = block_of(formatted.data(), formatted.size(), 0))
                entries.push_back(user32::clipboard_entry{html, block});
    }
    std::string dib;
    if (have_image && dib_from_png(png, dib))
        if (HANDLE block = block_of(dib.data(), dib.size(), 0))
            entries.push_back(user32::clipboard_entry{CF_DIB, block});
    {
        user32::guard g(user32::lock());
        user32::replace_clipboard(std::move(entries));
    }
    // Events read meanwhile wait for the threads' pumps.
    user32::wake_all();
}

} // namespace display
