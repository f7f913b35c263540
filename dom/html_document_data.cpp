// The document's data from outside: image requests and image bytes, style-sheet bytes, and
// the arrival of the data requests it counts.
#include "dom/html_document.h"

#include "core/tool_url.h"
#include "css/html_style.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "graphics/image_factory.h"
#include "graphics/theme/theme.h"
#include "net/html_request.h"

#include <cstring>

namespace html {

namespace {

// An image map may name a map as its variant; the lookup gives up after this many steps.
constexpr int max_map_steps = 8;

bool style_shows(const style& s, const image_table* table, int index) {
    const image_ref& background = s.rect.background.image;
    const image_ref& foreground = s.rect.foreground.image;
    return (background.table() == table && background.index() == index) ||
           (foreground.table() == table && foreground.index() == index);
}

} // namespace

bool document::request_image(const tool::string& url) {
    view* v = get_view();
    if (!v || url.length() == 0) return false;
    tool::string absolute = resolve_url(url);
    if (!may_load(absolute)) return false;
    tool::handle<pump::request> r(new pump::request(absolute, pump::kind_image));
    r->requester = tool::handle<element>(this);
    if (!services_of(v)->request_data(*r)) return false;
    on_image_data(r->url, r->data);
    return true;
}

gool::image* document::decode_image(const tool::array<uint8_t>& bytes, const tool::string& url) {
    return gool::load_image(bytes, url, image_pixels.ptr());
}

bool document::view_client_size(gool::size& out) {
    view* v = get_view();
    if (!v) return false;
    gool::rect client = services_of(v)->client_rect();
    out = gool::size(client.right - client.left + 1, client.bottom - client.top + 1);
    return true;
}

int document::get_cursor(const tool::string& url) {
    if (url.is_empty()) return 0;
    view* v = get_view();
    if (!v) return 0;
    tool::string absolute = resolve_url(url);
    if (absolute.is_empty() || !may_load(absolute)) return 0;
    return services_of(v)->cursor_id(absolute);
}

bool document::get_image(const image_ref& asked, block* element, const image_callback& callback) {
    image_ref ref = asked;
    for (int step = 0;; ++step) {
        gool::image* held = ref.image();
        image_map* map = dynamic_cast<image_map*>(held);
        if (!map) break;
        const image_map::variant* chosen = map->pick_variant();
        if (!chosen || step >= max_map_steps) return false;
        ref = chosen->image;
    }
    image_table* table = ref.table();
    if (!table || ref.index() < 0 || ref.index() >= table->size()) return false;
    image_entry& entry = (*table)[ref.index()];
    if (entry.state != 255 && entry.state != 0) return false;
    entry.state = 1;
    if (entry.image) return false;
    tool::string url = entry.url;
    tool::url parsed(url.c_str());
    if (parsed.scheme == "theme" || parsed.scheme == "stock") {
        // The part or arrow named after the colon; a theme part answers true, a stock image
        // false, whether or not the name is known.
        bool theme_part = parsed.scheme == "theme";
        const char* colon = std::strchr(url.c_str(), ':');
        size_t length = size_t(url.length()) - size_t(colon + 1 - url.c_str());
        gool::image* named = theme_part ? gool::get_theme_part_image(colon + 1, length)
                                        : gool::get_stock_image(colon + 1, length);
        if (named) image_ref(table, ref.index()).set_image(named);
        return theme_part;
    }
    if (!may_load(url)) return false;
    view* v = get_view();
    if (!v) return false;
    // Asked for asynchronously: an HTTP image is queued, counted pending and handed to this
    // document when it arrives (on_image_data finds its entry by the URL).
    tool::handle<pump::request> r(new pump::request(url, pump::kind_image));
    r->requester = tool::handle<html::element>(this);
    r->initiator = tool::handle<html::element>(element);
    if (!services_of(v)->request_data(*r)) {
        // Queued: the element that shows the image waits for it too.
        if (element && r->counted_pending)
            element->state.set_bits(STATE_BUSY | STATE_INCOMPLETE, true);
        return false;
    }
    if (r->data.is_empty()) return false;
    tool::handle<gool::image> picture(decode_image(r->data, url));
    if (!picture) return false;
    // The request may have changed the table; the entry is found again by its index.
    image_ref(table, ref.index()).set_image(picture.ptr());
    if (callback) callback(element, picture.ptr());
    return true;
}

void document::on_image_data(const tool::string& url, const tool::array<uint8_t>& bytes) {
    view* v = get_view();
    if (v && parent && entry_index(url, false) < 0) {
        block* top = services_of(v)->root_element();
        if (top && top != this && top->class_number() == class_document) {
            static_cast<document*>(top)->on_image_data(url, bytes);
            return;
        }
    }
    int index = entry_index(url, true);
    if (index < 0) return;
    tool::handle<gool::image> picture(decode_image(bytes, url));
    image_ref(&images, index).set_image(picture.ptr());
    if (v && !services_of(v)->is_closing()) queue_users_of(v, this, index);
    // The waiters of the entry leave the list before any is told (a callback may wait again).
    tool::array<image_waiter> told;
    for (int i = 0; i < image_waiters.size();) {
        if (image_waiters[i].index != index) {
            ++i;
            continue;
        }
        told.push(image_waiters[i]);
        image_waiters.remove(i);
    }
    for (int i = 0; i < told.size(); ++i)
        told[i].callback(told[i].element.ptr(), picture.ptr());
}

void document::wait_for_image(const image_ref& ref, block* element,
                              const image_callback& callback) {
    if (ref.table() != &images || !callback) return;
    image_waiters.push(image_waiter{ref.index(), tool::handle<block>(element), callback});
}

void document::queue_users_of(view* v, block* root, int index) {
    const html::style* s = root->style.ptr();
    if (s && !s->is_placeholder() && style_shows(*s, &images, index))
        services_of(v)->request_element_update(root, true);
    for (int i = 0; i < root->children.size(); ++i)
        if (block* child = root->children[i].ptr()) queue_users_of(v, child, index);
}

void document::on_style_sheet_data(pump::request& request) {
    view* v = get_view();
    if (!v || request.data.is_empty()) return;
    const char* text = reinterpret_cast<const char*>(request.data.head());
    parse_style_text(tool::string(), text, text + request.data.size(), request.url);
    // Deep: once the document's own style is dropped, a later invalidation of it stops there
    // and its elements would keep the styles the new rules change.
    invalidate_style(true);
    if (!services_of(v)->is_closing()) services_of(v)->restyle_all();
}

bool document::on_data_arrived(view* v, pump::request& request) {
    switch (request.kind) {
    case pump::kind_image:
        // The element the image was asked for (its style shows it) waits no longer.
        if (block* shown_by = dynamic_cast<block*>(request.initiator.ptr())) {
            shown_by->state.set_bits(STATE_BUSY, false);
            if (!request.data.is_empty()) shown_by->state.set_bits(STATE_INCOMPLETE, false);
        }
        on_image_data(request.url, request.data);
        if (request.on_complete) request.on_complete(request);
        break;
    case pump::kind_style_sheet:
        if (pending_style_sheets > 0) --pending_style_sheets;
        if (request.answered_later && host_style_sheets > 0) --host_style_sheets;
        if (request.on_complete)
            request.on_complete(request);
        else
            on_style_sheet_data(request);
        break;
    case pump::kind_cursor:
        if (v) services_of(v)->on_cursor_data(request);
        break;
    case pump::kind_script:
        break;
    default:
        return block_container::on_data_arrived(v, request);
    }
    on_pending_request_done(v, request);
    return true;
}

void document::on_pending_request_done(view* v, pump::request& request) {
    // Data that arrived at once was never counted; only the count's step to 0 completes the
    // document's requests.
    if (!request.counted_pending) return;
    request.counted_pending = false;
    if (pending_requests > 0 && --pending_requests == 0 && v)
        services_of(v)->on_requests_complete(this);
}

} // namespace html
