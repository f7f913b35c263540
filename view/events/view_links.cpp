// The document's own reactions to events: a clicked link scrolls to a fragment or loads its URL
// into a named frame, the frame that holds the document or the whole view; a clicked command
// goes along the link road; page and arrow keys that nobody handled scroll.
#include "dom/html_document.h"

#include "core/tool_debug.h"
#include "core/tool_url.h"
#include "dom/html_tags.h"
#include "net/html_request.h"
#include "view/events/view_tooltips.h"
#include "view/html_event.h"
#include "view/html_view.h"

namespace html {

namespace {

// The first element under a root, in document order and the root left out, whose id or name
// equals the text; with frames_only only FRAME and IFRAME elements count. The values are
// compared as they are, so a quote or a bracket in the text is only a character of the name.
class named_element_finder : public element_visitor {
public:
    named_element_finder(block* walk_root, const tool::ustring& wanted)
        : root(walk_root), name(wanted) {}
    bool visit(block* e) override {
        if (e == root) return false;
        if (frames_only && e->tag != tag_frame && e->tag != tag_iframe) return false;
        if (!is_named(e)) return false;
        if (visible_only && !e->is_visible()) return false;
        found = e;
        return true;
    }
    // Documents held by frames are entered only when asked.
    bool filter(block* e) override { return !into_frame_documents && e->tag == tag_html; }

    bool is_named(block* e) const {
        tool::ustring value;
        if (e->attributes.get(attr_id, value) && value == name) return true;
        return e->attributes.get(attr_name, value) && value == name;
    }

    block* root;
    tool::ustring name;
    bool frames_only = false;
    bool visible_only = false;
    bool into_frame_documents = false;
    block* found = nullptr;
};

block* find_named(block* root, const tool::ustring& name, bool frames) {
    named_element_finder finder(root, name);
    finder.frames_only = frames;
    finder.visible_only = frames;
    finder.into_frame_documents = frames;
    root->walk_pre_order(finder, 65535);
    return finder.found;
}

// Loads the URL as the document of the frame element; the answer is the view's.
void load_into(view* v, block* frame, document* source, const tool::string& url) {
    tool::handle<pump::request> request(new pump::request(url, pump::kind_document));
    request->requester = frame;
    request->initiator = source;
    (void)v->load_data_now(*request);
}

// A document may load only what its origin allows (a remote document no local files).
bool may_navigate(document* d, const tool::string& url) {
    if (d->may_load(url)) return true;
    tool::debug_print("link to %s refused: not loadable from %s\n", url.c_str(), d->url().c_str());
    return false;
}

bool follow_link(view* v, document* d, block* link) {
    tool::string url = attribute_url(link->attributes, attr_href, d->url());
    tool::ustring target_name;
    if (!link->attr_or_style_value("-target", target_name)) target_name = tool::ustring();
    if (url.is_empty() || url == "#") return false;

    tool::url parsed(url.c_str());
    if (!parsed.anchor.is_empty() && parsed.host.is_empty() && parsed.port == 0 &&
        parsed.path.is_empty()) {
        // The frame that loaded the document scrolls it and records the step in its history.
        if (d->loaded_by) return false;
        if (block* found = find_named(d, tool::ustring(parsed.anchor), false)) {
            tool::handle<block> keep(found);
            (void)v->scroll_to_view(found, true, 2);
            return true;
        }
    }

    if (!target_name.is_empty()) {
        // Targets such as "_blank" and "_top" are for the host and other handlers.
        if (target_name[0] == u'_') return false;
        for (document* searched = d; searched;
             searched = searched->parent ? searched->parent->get_document() : nullptr) {
            block* frame = find_named(searched, target_name, true);
            if (!frame) continue;
            if (!may_navigate(d, url)) return false;
            tool::handle<block> keep(frame);
            load_into(v, frame, d, url);
            return true;
        }
    }

    if (d->shown_in) {
        if (!may_navigate(d, url)) return false;
        return v->load_url(tool::ustring(url));
    }
    if (block* holder = d->parent) {
        if (!may_navigate(d, url)) return false;
        tool::handle<block> keep(holder);
        load_into(v, holder, nullptr, url);
        return true;
    }
    return false;
}

// The scroll that a page or arrow key asks for.
struct key_scroll {
    uint32_t key;
    uint32_t code;
    bool vertical;
};
const key_scroll key_scrolls[] = {
    {33, SCROLL_PAGE_MINUS, true}, {34, SCROLL_PAGE_PLUS, true},   {35, SCROLL_END, true},
    {36, SCROLL_HOME, true},       {37, SCROLL_STEP_MINUS, false}, {38, SCROLL_STEP_MINUS, true},
    {39, SCROLL_STEP_PLUS, false}, {40, SCROLL_STEP_PLUS, true},
};

} // namespace

bool document::on_behavior_event(view* v, event_behavior& e) {
    if (block_container::on_behavior_event(v, e)) return true;
    if (!v || !e.source || !e.target) return false;
    tool::handle<document> keep(this);
    switch (e.event_code) {
    case HYPERLINK_CLICK:
        return follow_link(v, this, e.target.ptr());
    case BUTTON_CLICK:
    case MENU_ITEM_CLICK: {
        if (e.target->attributes.value_or_empty(attr_command).is_empty()) return false;
        event_link link(e.target.ptr(), e.source.ptr());
        return v->send_link_event(e.source.ptr(), link);
    }
    default:
        return false;
    }
}

bool document::on_key(view* v, event_key& e) {
    (void)tooltip_of_thread(v, TOOLTIP_HIDE, nullptr);
    if (block_container::on_key(v, e)) return true;
    if (!v || e.event_code != KEY_DOWN || e.modifier_bits != 0) return false;
    for (const key_scroll& k : key_scrolls) {
        if (k.key != e.key_value) continue;
        tool::handle<block> target(v->focus_element ? v->focus_element.ptr() : this);
        event_scroll scroll(target.ptr(), k.code, k.vertical, 0);
        return v->send_scroll_event(target.ptr(), scroll);
    }
    return false;
}

} // namespace html
