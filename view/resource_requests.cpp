// "res:" requests served from the engine module's resources, requests held for the host, and
// the loader's step that marks and counts the requests queued to the workers.
#include "view/resource_requests.h"

#include "core/tool_module_resource.h"
#include "core/tool_startup.h"
#include "core/tool_url.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "net/html_request.h"
#include "platform/kernel32/kernel32.h"
#include "view/html_view.h"

namespace html {

namespace {

// The document a request belongs to: its requester's, else the view's.
document* document_of(view& v, pump::request& r) {
    block* from = dynamic_cast<block*>(r.requester.ptr());
    for (block* b = from; b; b = b->parent)
        if (b->class_number() == class_document) return static_cast<document*>(b);
    return v.doc.ptr();
}

// The resource type of a "res:" file by its extension (lower case); null when it is not served.
LPCSTR resource_type_of(const tool::string& ext, res_pictures pictures) {
    if (ext == "htm" || ext == "css") return RT_HTML;
    if (ext == "png" || ext == "gif") return ext.c_str();
    if (ext == "jpg" && pictures == res_pictures::png_gif_jpg) return ext.c_str();
    return nullptr;
}

} // namespace

bool is_res_request(const pump::request& r) {
    return tool::url(r.url.c_str()).scheme == "res";
}

bool refused_to_requester(pump::request& r) {
    block* from = dynamic_cast<block*>(r.requester.ptr());
    if (!from) return false;
    document* d = from->get_document();
    return d && !d->may_load(r.url);
}

bool load_res_request(pump::request& r, res_pictures pictures) {
    if (refused_to_requester(r)) {
        r.status = ERROR_ACCESS_DENIED;
        return false;
    }
    tool::url u(r.url.c_str());
    tool::string ext = u.ext();
    ext.to_lower();
    LPCSTR type = resource_type_of(ext, pictures);
    tool::string name = u.name();
    HMODULE module = tool::startup::engine_module();
    if (!type || !module || name.is_empty()) return false;
    HRSRC found = FindResourceA(module, name.c_str(), type);
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    if (!found || !tool::load_module_resource(found, begin, end) || end == begin) return false;
    r.data.clear();
    r.data.append(begin, int(end - begin));
    return true;
}

namespace {

// Counts the request as pending for its document: kinds image to script, style sheets also
// among the pending sheets (and those the host holds when it does).
void count_pending(view& v, pump::request& r, bool held_by_host) {
    document* d = document_of(v, r);
    if (!d) return;
    if (r.kind >= pump::kind_image && r.kind <= pump::kind_script && !r.counted_pending) {
        ++d->pending_requests;
        r.counted_pending = true;
    }
    if (r.kind == pump::kind_style_sheet) {
        ++d->pending_style_sheets;
        if (held_by_host) ++d->host_style_sheets;
    }
}

} // namespace

void count_request_held_for_host(view& v, pump::request& r) {
    count_pending(v, r, true);
}

void view::on_request_queued(pump::request& request) {
    if (block* requester = dynamic_cast<block*>(request.requester.ptr()))
        requester->state.set_bits(STATE_BUSY | STATE_INCOMPLETE, true);
    count_pending(*this, request, false);
}

} // namespace html
