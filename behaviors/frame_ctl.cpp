// The frame: an element that hosts a document of its own, loaded from its src, from links
// clicked inside it and from script; it swaps documents with a history and keeps media
// variables that its document's style reads before the view's.
#include "behaviors/frame_family.h"

#include "core/tool_url.h"
#include "core/tool_utf.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "net/html_request.h"
#include "view/html_view.h"

#include <cstring>

namespace html {

namespace {

const char blank_frame_html[] = "<html><body></body></html>";

// The frame's document: its first child when that is a document.
document* document_of_frame(block* frame) {
    if (!frame || frame->children.is_empty()) return nullptr;
    block* first = frame->children[0].ptr();
    if (!first || first->class_number() != class_document) return nullptr;
    return static_cast<document*>(first);
}

bool focus_inside(view* v, block* element) {
    return v->focus_element && v->focus_element->is_inside(element, true);
}

gool::size box_size(view* v, block* element) {
    gool::rect box = element->border_box(v);
    return gool::size(box.width(), box.height());
}

// Moves the document's content to the point and lays the frame out again.
void scroll_document(view* v, document* d, const gool::point& to) {
    (void)v->set_scroll_pos(d, 0, false, to);
}

} // namespace

class frame_ctl : public builtin_ctl, public document_host {
public:
    using builtin_ctl::builtin_ctl;

    void states_initialized(view* v, block* element) override;
    void detach(view* v, block* element) override;
    bool on_element_data(view* v, block* element, pump::request& request) override;
    bool on_data_arrived(view* v, block* element, pump::request& request) override;
    void on_size(view* v, block* element) override;
    bool on_event(view* v, block* element, event_behavior& e) override;
    bool on_method_call(view* v, block* element, method_params& params) override;
    bool call_method_by_name(view* v, block* element, const char* method, const tool::value* argv,
                             int argc, tool::value& result) override;
    bool is_focusable(block* element) override {
        return !element->attributes.contains(attr_disabled);
    }
    bool find_media_var(const tool::ustring& name, tool::value& out) override {
        return media_vars.get(name, out);
    }

    // Replaces the frame's document by the one the bytes make (none without bytes); true when
    // the new document got content, or when the current one may not close (nothing changes).
    bool load_into(view* v, block* element, const tool::string& url, const uint8_t* bytes,
                   int length, const tool::string& charset);

    tool::dictionary<tool::ustring, tool::value> media_vars{36};
    // The frame's own request whose data become its next document; a later one replaces it.
    tool::handle<pump::request> pending_request;

private:
    // Requests the URL with the frame as requester, checked against the asking document.
    bool request_url(view* v, block* element, block* initiator, document* asking,
                     const tool::string& url);
    bool follow_link(view* v, block* element, event_behavior& e);
    void merge_media_vars(view* v, block* element, const tool::value& map, bool reset);
};

void frame_ctl::states_initialized(view* v, block* element) {
    int kind = element->class_number();
    if (kind != class_container && kind != class_table_cell && kind != 6 && kind != class_widget)
        return;
    if (!v || !element->children.is_empty()) return;
    document* container = element->get_document();
    if (!container) return;
    tool::string url = attribute_url(element->attributes, attr_src, container->url());
    if (url.is_empty()) return;
    (void)request_url(v, element, nullptr, container, url);
}

void frame_ctl::detach(view* v, block* element) {
    (void)v;
    (void)element;
    pending_request = nullptr;
}

bool frame_ctl::request_url(view* v, block* element, block* initiator, document* asking,
                            const tool::string& url) {
    tool::handle<pump::request> r(new pump::request(url, pump::kind_document));
    r->requester = element;
    r->initiator = initiator;
    return request_document(v, *r, asking);
}

bool frame_ctl::on_element_data(view* v, block* element, pump::request& request) {
    (void)v;
    if (request.status == 0 && request.requester.ptr() == element) pending_request = &request;
    return true;
}

bool frame_ctl::on_data_arrived(view* v, block* element, pump::request& request) {
    if (request.status != 0 && (request.status < 200 || request.status >= 300)) {
        if (pending_request.ptr() == &request) pending_request = nullptr;
        return false;
    }
    if (pending_request.ptr() != &request) return true;
    tool::handle<pump::request> keep(&request);
    const tool::string& url = request.final_url.is_empty() ? request.url : request.final_url;
    (void)load_into(v, element, url, request.data.head(), request.data.size(), request.charset);
    return true;
}

bool frame_ctl::load_into(view* v, block* element, const tool::string& url, const uint8_t* bytes,
                          int length, const tool::string& charset) {
    if (!v) return false;
    tool::handle<block> keep(element);
    tool::handle<tool::resource> keep_self(static_cast<ctl*>(this));
    bool had_focus = focus_inside(v, element);
    tool::handle<document> old(document_of_frame(element));
    if (old && !v->can_close_document(old.ptr(), false)) return true;
    pending_request = nullptr;

    if (old) {
        event_behavior push(old.ptr(), element, HISTORY_PUSH, 0);
        bool kept = v->send_behavior_event(push);
        // A history keeps the old document alive, still attached to the view's services.
        if (!kept) old->on_detach_from_view(v);
        (void)element->remove_child(old.ptr());
    }
    element->remove_all_children(v);
    if (!bytes || length <= 0) {
        v->request_element_update(element, true);
        return false;
    }

    tool::handle<document> d(new document(url));
    d->loaded_by = this;
    tool::ustring dir;
    if (element->attributes.get(attr_dir, dir)) (void)d->set_attribute(attr_dir, dir);
    if (!block::insert_child(element, element->children.size(), d.ptr())) return false;
    if (had_focus) (void)v->set_focus_element(d.ptr(), 0);
    v->parse_document(d.ptr(), bytes, length, charset);
    if (d->children.is_empty()) {
        v->request_element_update(element, true);
        return false;
    }

    (void)load_content_style(element, d.ptr());
    d->init_states_from_attributes(v);
    v->run_document_scripts(d.ptr());
    on_size(v, element);
    if (d->pending_requests == 0) v->post_document_complete(d.ptr());
    return true;
}

void frame_ctl::on_size(view* v, block* element) {
    if (!v || !document_of_frame(element)) return;
    v->request_element_update(element, true);
}

bool frame_ctl::follow_link(view* v, block* element, event_behavior& e) {
    document* d = document_of_frame(element);
    if (!d || !e.target) return false;
    block* link = e.target.ptr();
    tool::string href = attribute_url(link->attributes, attr_href, d->url());
    tool::ustring target = attr_or_style_text(link, "-target");
    if (href.is_empty() || href == "#") return false;

    tool::url parsed(href.c_str());
    if (!parsed.anchor.is_empty() && parsed.host.is_empty() && parsed.port == 0 &&
        parsed.path.is_empty()) {
        tool::ustring anchor(parsed.anchor);
        if (block* found = first_under(d, [&](block* b) { return has_id_or_name(b, anchor); })) {
            tool::handle<block> keep(found);
            event_behavior push(d, element, HISTORY_PUSH, 1);
            (void)v->send_behavior_event(push);
            if (!v->scroll_to_view(found, true, 0)) {
                event_behavior drop(d, element, HISTORY_DROP, 1);
                (void)v->send_behavior_event(drop);
            }
            return true;
        }
    }

    if (!target.is_empty() && target[0] == u'_') return false;
    if (!target.is_empty()) {
        block* root = element;
        for (block* b = element; b; b = b->parent)
            if (b->find_behavior("history")) {
                root = b;
                break;
            }
        if (block* named = find_frame_named(root, target)) {
            tool::handle<block> keep(named);
            tool::handle<pump::request> r(new pump::request(href, pump::kind_document));
            r->requester = named;
            r->initiator = link;
            (void)request_document(v, *r, d);
            return true;
        }
    }
    if (!element->parent) return false;
    (void)request_url(v, element, link, d, href);
    return true;
}

bool frame_ctl::on_event(view* v, block* element, event_behavior& e) {
    if (!v || e.event_code != HYPERLINK_CLICK || !e.source) return false;
    tool::handle<block> keep(element);
    return follow_link(v, element, e);
}

bool frame_ctl::on_method_call(view* v, block* element, method_params& params) {
    if (params.method_id != METHOD_SWAP_DOCUMENT)
        return builtin_ctl::on_method_call(v, element, params);
    swap_params* record = dynamic_cast<swap_params*>(&params);
    if (!v || !record) return false;
    tool::handle<block> keep(element);
    tool::handle<document> current(document_of_frame(element));
    gool::point origin = current ? current->scroll_position() : gool::point(0, 0);
    tool::handle<block> focus(focus_inside(v, element) ? v->focus_element.ptr() : nullptr);
    gool::size size = box_size(v, element);

    frame_view_state& wanted = record->state;
    block* shown = wanted.document_element.ptr();
    gool::point to(wanted.scroll_x, wanted.scroll_y);
    if (shown && shown == current.ptr()) {
        scroll_document(v, current.ptr(), to);
    } else {
        if (current) (void)element->remove_child(current.ptr());
        element->remove_all_children(v);
        bool installed = shown && shown->class_number() == class_document &&
                         block::insert_child(element, 0, shown);
        v->request_element_update(element, true);
        if (installed) {
            v->ensure_layout();
            scroll_document(v, static_cast<document*>(shown), to);
        }
    }
    if (wanted.focus) (void)v->set_focus_element(wanted.focus.ptr(), 0);

    wanted.document_element = current.ptr();
    wanted.focus = focus;
    wanted.scroll_x = origin.x;
    wanted.scroll_y = origin.y;
    wanted.width = size.width;
    wanted.height = size.height;
    return true;
}

void frame_ctl::merge_media_vars(view* v, block* element, const tool::value& map, bool reset) {
    if (!map.is_map() && !map.is_map_like_object()) return;
    if (reset) media_vars.clear();
    struct merger : tool::value_enumerator {
        explicit merger(tool::dictionary<tool::ustring, tool::value>& table) : into(table) {}
        bool on_item(const tool::value& key, const tool::value& item) override {
            if (!key.is_undefined()) (void)into.set(key.to_string(), item);
            return true;
        }
        tool::dictionary<tool::ustring, tool::value>& into;
    } merge(media_vars);
    (void)map.enumerate(merge);
    document* d = document_of_frame(element);
    if (!v || !d) return;
    (void)v->evaluate_media_below(d, false);
    d->invalidate_style(true);
    v->request_element_update(d, true);
}

bool frame_ctl::call_method_by_name(view* v, block* element, const char* method,
                                    const tool::value* argv, int argc, tool::value& result) {
    if (!method) return false;
    tool::handle<block> keep(element);
    document* container = element->get_document();
    if (std::strcmp(method, "load") == 0 && (argc == 1 || argc == 2)) {
        if (argc == 2 && argv[0].is_string() && argv[1].is_string()) {
            tool::string url = container ? container->resolve_url_w(argv[1].get_string())
                                         : tool::string(argv[1].get_string());
            // HTML text takes the locality of the document that asked for it: a remote
            // document cannot make a local one by naming a local URL.
            if (container && !container->may_load(url)) url = container->url();
            tool::string text = tool::to_utf8(argv[0].get_string());
            result = tool::value::make_bool(
                load_into(v, element, url, reinterpret_cast<const uint8_t*>(text.c_str()),
                          text.length(), tool::string()));
            return true;
        }
        if (argc == 2) return false;
        if (!argv[0].is_undefined() && container)
            (void)request_url(v, element, nullptr, container,
                              container->resolve_url_w(argv[0].to_string()));
        result = tool::value::make_bool(true);
        return true;
    }
    if (std::strcmp(method, "clear") == 0 && argc == 0) {
        (void)load_into(v, element, tool::string("about:blank"),
                        reinterpret_cast<const uint8_t*>(blank_frame_html),
                        int(std::strlen(blank_frame_html)), tool::string());
        return true;
    }
    if (std::strcmp(method, "mediaVars") == 0 && argc <= 2) {
        if (argc == 0) {
            tool::value map = tool::value::make_map();
            for (int i = 0; i < media_vars.size(); ++i)
                map.set_item(tool::value::make_string(media_vars.key(i)), media_vars.value(i));
            result = map;
            return true;
        }
        merge_media_vars(v, element, argv[0], argc == 2 && argv[1].get_bool());
        return true;
    }
    return false;
}

void register_frame_behavior() {
    register_builtin<frame_ctl>(builtin_behavior::frame);
}

} // namespace html
