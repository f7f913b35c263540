// The helpers of the frame family: dash settings as text, frames found by id or name, and the
// checked road of a document request.
#include "behaviors/frame_family.h"

#include "core/tool_debug.h"
#include "css/parse/style_sheet_loading.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "net/html_request.h"
#include "view/html_view.h"

namespace html {

tool::ustring attr_or_style_text(block* element, const char* name) {
    tool::ustring text;
    if (!element || !element->attr_or_style_value(name, text)) return tool::ustring();
    return text;
}

bool has_id_or_name(block* element, const tool::ustring& name) {
    tool::ustring value;
    if (element->attributes.get(attr_id, value) && value == name) return true;
    return element->attributes.get(attr_name, value) && value == name;
}

block* find_frame_named(block* root, const tool::ustring& name) {
    if (name.is_empty()) return nullptr;
    return first_under(root, [&](block* e) {
        return (e->tag == tag_frame || e->tag == tag_iframe) && has_id_or_name(e, name);
    });
}

block* frame_of_document(document* d) {
    return d ? d->parent : nullptr;
}

bool load_content_style(block* element, document* shown) {
    tool::ustring content_style = attr_or_style_text(element, "-content-style");
    if (content_style.is_empty() || !shown) return false;
    document* container = element->get_document();
    tool::string sheet_url =
        container ? container->resolve_url_w(content_style) : tool::string(content_style);
    if (container && !container->may_load(sheet_url)) return false;
    style_sheet_loader loader;
    loader.target = shown;
    (void)load_style_sheet_url(loader, sheet_url);
    return true;
}

bool request_document(view* v, pump::request& request, document* asking) {
    if (!v || request.url.is_empty()) return false;
    if (asking && !asking->may_load(request.url)) {
        tool::debug_print("load of %s refused: not loadable from %s\n", request.url.c_str(),
                          asking->url().c_str());
        return false;
    }
    tool::handle<pump::request> held(&request);
    tool::handle<block> requester(dynamic_cast<block*>(request.requester.ptr()));
    if (requester) (void)requester->behaviors_handle_request(v, request);
    bool arrived;
    {
        std::lock_guard<std::recursive_mutex> guard(v->lock);
        arrived = v->request_data(request);
    }
    if (!arrived) return true;
    int delivered = 0;
    (void)v->on_data_arrived(held, delivered);
    return true;
}

} // namespace html
