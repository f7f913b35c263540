// The form: gathers the values of the named controls inside it into a map, restores them on
// reset, submits them to its action (GET, POST or multipart) into the frame its target names,
// and lets Enter and Escape press its default and cancel buttons. Controls are found by
// comparing their name and id with the map's names, never through a selector made of them.
#include "behaviors/frame_family.h"

#include "core/tool_mapped_file.h"
#include "core/tool_symbol_atoms.h"
#include "core/tool_url.h"
#include "core/tool_utf.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_scanner.h"
#include "dom/html_tags.h"
#include "net/html_request.h"
#include "net/multipart_writer.h"
#include "view/html_view.h"

#include <cstring>

namespace html {

namespace {

// Control kinds by the type number of the control's first behaviour.
constexpr int control_none = 0;
constexpr int control_push_button = 4;
constexpr int control_check = 5;
constexpr int control_radio = 6;
constexpr int control_file = 36;

constexpr uint32_t FORM_VALUE_CHANGED = 13;
constexpr uint32_t key_enter = 13;
constexpr uint32_t key_escape = 27;

int control_type(block* e) {
    return e->behaviors ? e->behaviors->class_number() : control_none;
}

tool::ustring control_name(block* e) {
    tool::ustring name = e->attributes.value_or_empty(attr_name);
    return name.is_empty() ? e->attributes.value_or_empty(attr_id) : name;
}

bool has_name(block* e, const tool::ustring& name) {
    tool::ustring value;
    return e->attributes.get(attr_name, value) && value == name;
}

// The id of an attribute that has no fixed id ("action", "method", "enctype").
uint32_t attribute_named(const char* name) {
    return uint32_t(attribute_id_by_name(tool::string(name)));
}

bool attribute_is(block* e, uint32_t attribute, const char16_t* text) {
    tool::ustring value = e->attributes.value_or_empty(attribute);
    value.to_lower();
    return value == text;
}

bool file_part_text(const tool::value& value, tool::ustring& path) {
    if (!value.is_string()) return false;
    path = value.get_string();
    return !path.is_empty();
}

// The last path segment of a file path, for the part's file name.
tool::string file_name_of(const tool::ustring& path) {
    int start = 0;
    for (int i = 0; i < path.length(); ++i)
        if (path[i] == u'/' || path[i] == u'\\') start = i + 1;
    return tool::to_utf8(path.c_str() + start, path.length() - start);
}

} // namespace

class form_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    void attach(view* v, block* element) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    bool set_value(view* v, block* element, const tool::value& value) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_event(view* v, block* element, event_behavior& e) override;
    bool call_method_by_name(view* v, block* element, const char* method, const tool::value* argv,
                             int argc, tool::value& result) override;

    // The map that reset restores: the values at attach, or the last map given to set_value.
    tool::value reset_values;
    // Whether the last collection met a file control.
    bool has_file_field = false;

private:
    enum class mode { read, submit };
    void collect(view* v, block* form, tool::value& out, block* initiator, mode how);
    void apply(view* v, block* form, const tool::value& map);
    void submit(view* v, block* form, block* initiator);
    void reset(view* v, block* form, block* initiator);
    void perform_submission(view* v, block* form, const tool::value& map);
    // The element the answer goes to (a frame; none for the view's document).
    block* destination(view* v, block* form, document* d);
    bool press_role_button(view* v, block* form, const char16_t* role);
};

void form_ctl::attach(view* v, block* element) {
    if (v) collect(v, element, reset_values, nullptr, mode::read);
}

void form_ctl::collect(view* v, block* form, tool::value& out, block* initiator, mode how) {
    out = tool::value::make_map();
    has_file_field = false;
    tool::array<tool::handle<block>> named;
    collect_under(form, named, [](block* e) { return e->attributes.contains(attr_name); });
    for (const tool::handle<block>& held : named) {
        block* e = held.ptr();
        if (e->is_style_unresolved()) (void)e->get_style(v);
        int type = control_type(e);
        if (type == control_none) continue;
        tool::ustring name = control_name(e);
        if (name.is_empty()) continue;
        tool::value value;
        switch (type) {
        case control_check:
        case control_radio: {
            tool::value own;
            if (!e->get_value(v, own)) continue;
            if (own.type() == tool::type_boolean && !own.get_bool()) break;
            tool::ustring text = e->attributes.value_or_empty(attr_value);
            value = text.is_empty() ? own : tool::value::from_string(text);
            break;
        }
        case control_push_button:
            if (e != initiator) continue;
            value = tool::value::make_bool(true);
            break;
        case control_file:
            has_file_field = true;
            if (!e->get_value(v, value)) continue;
            break;
        default:
            if (!e->get_value(v, value)) continue;
            break;
        }
        if (how == mode::submit && value.is_undefined()) continue;
        tool::value key = tool::value::make_string(name);
        if (out.get_item(key).is_undefined()) out.set_item(key, value);
    }
}

void form_ctl::apply(view* v, block* form, const tool::value& map) {
    struct applier : tool::value_enumerator {
        bool on_item(const tool::value& key, const tool::value& item) override {
            if (key.is_undefined()) return true;
            tool::ustring name = key.to_string();
            tool::array<tool::handle<block>> fields;
            collect_under(form, fields, [&](block* e) { return has_name(e, name); });
            if (fields.is_empty()) return true;
            block* first = fields[0].ptr();
            int type = control_type(first);
            if (type == control_push_button) return true;
            tool::ustring text = item.to_string();
            if (type == control_radio) {
                for (int i = fields.size() - 1; i >= 0; --i) {
                    block* e = fields[i].ptr();
                    if (e->attributes.value_or_empty(attr_value) == text)
                        (void)e->set_state(v, STATE_CHECKED);
                    else
                        (void)e->clear_state(v, STATE_CHECKED);
                }
                return true;
            }
            if (type == control_check && item.type() != tool::type_boolean) {
                if (first->attributes.value_or_empty(attr_value) == text)
                    (void)first->set_state(v, STATE_CHECKED);
                else
                    (void)first->clear_state(v, STATE_CHECKED);
                return true;
            }
            (void)first->set_value(v, item);
            return true;
        }
        view* v;
        block* form;
    } each;
    each.v = v;
    each.form = form;
    (void)map.enumerate(each);
}

bool form_ctl::get_value(view* v, block* element, tool::value& value) {
    if (!v) return false;
    collect(v, element, value, nullptr, mode::read);
    return true;
}

bool form_ctl::set_value(view* v, block* element, const tool::value& value) {
    if (!value.is_map() && !value.is_map_like_object()) return false;
    reset_values = value;
    if (v) {
        has_file_field = false;
        apply(v, element, value);
    }
    return true;
}

void form_ctl::submit(view* v, block* form, block* initiator) {
    event_behavior e(initiator, form, FORM_SUBMIT, 0);
    collect(v, form, e.data, initiator, mode::submit);
    v->post_event(e, false);
}

void form_ctl::reset(view* v, block* form, block* initiator) {
    event_behavior e(initiator, form, FORM_RESET, 0);
    e.data = reset_values;
    v->post_event(e, false);
}

block* form_ctl::destination(view* v, block* form, document* d) {
    tool::ustring target = attr_or_style_text(form, "-target");
    block* hosting = d == v->doc.ptr() ? nullptr : frame_of_document(d);
    if (target.is_empty()) return hosting;
    if (target == u"_top") return nullptr;
    if (target == u"_parent") {
        if (!hosting) return nullptr;
        document* outer = hosting->get_document();
        return outer && outer != v->doc.ptr() ? frame_of_document(outer) : nullptr;
    }
    return find_frame_named(v->doc.ptr(), target);
}

void form_ctl::perform_submission(view* v, block* form, const tool::value& map) {
    tool::handle<document> d(form->get_document());
    if (!d) return;
    tool::ustring action = form->attributes.value_or_empty(attribute_named("action"));
    tool::string url = action.is_empty() ? d->url() : d->resolve_url_w(action);
    tool::handle<block> to(destination(v, form, d.ptr()));
    bool post = attribute_is(form, attribute_named("method"), u"post");
    bool multipart = attribute_is(form, attribute_named("enctype"), u"multipart/form-data");

    tool::handle<pump::request> r(new pump::request(url, pump::kind_document));
    r->requester = to.ptr();
    r->initiator = form;
    if (!has_file_field && !multipart) {
        struct adder : tool::value_enumerator {
            explicit adder(pump::request& into) : request(into) {}
            bool on_item(const tool::value& key, const tool::value& item) override {
                if (!key.is_undefined() && !item.is_undefined())
                    request.parameters.push(
                        pump::request::parameter{key.to_string(), item.to_string()});
                return true;
            }
            pump::request& request;
        } add(*r);
        (void)map.enumerate(add);
    } else {
        struct part_writer : tool::value_enumerator {
            part_writer(pump::request& into, block* owner, document* doc)
                : writer(into), form(owner), d(doc) {}
            bool on_item(const tool::value& key, const tool::value& item) override {
                if (key.is_undefined() || item.is_undefined()) return true;
                tool::ustring name_text = key.to_string();
                tool::string name = tool::to_utf8(name_text);
                block* field = first_under(form, [&](block* e) {
                    return control_type(e) == control_file && control_name(e) == name_text;
                });
                tool::ustring path;
                if (!field || !file_part_text(item, path)) {
                    tool::ustring text = item.to_string();
                    writer.add_field(name.c_str(), name.length(), text.c_str(), text.length());
                    return true;
                }
                // Only a file the user chose in this field is read; a path from anywhere
                // else (a script, set_value, the host) sends an empty part.
                tool::mapped_file file;
                const uint8_t* bytes =
                    d->was_chosen(field, path) ? file.open(path.c_str()) : nullptr;
                if (!bytes) {
                    writer.add_file(name.c_str(), name.length(), nullptr, 0, "", 0, "", 0);
                    return true;
                }
                tool::string file_name = file_name_of(path);
                tool::string type = sniff_mime_type(path.c_str(), bytes, int(file.size()));
                writer.add_file(name.c_str(), name.length(), bytes, int(file.size()),
                                file_name.c_str(), file_name.length(), type.c_str(), type.length());
                return true;
            }
            pump::multipart_writer writer;
            block* form;
            document* d;
        } parts(*r, form, d.ptr());
        (void)map.enumerate(parts);
        parts.writer.finish();
    }
    r->method = post || has_file_field || multipart ? pump::method_post : pump::method_get;
    (void)request_document(v, *r, d.ptr());
}

bool form_ctl::press_role_button(view* v, block* form, const char16_t* role) {
    tool::ustring wanted(role);
    block* button = first_under(form, [&](block* e) {
        tool::ustring value;
        return e->attributes.get(attr_role, value) && value == wanted;
    });
    if (!button) return false;
    tool::handle<block> keep(button);
    method_params click;
    click.method_id = METHOD_FOCUS;
    return button->on_method_call(v, click);
}

bool form_ctl::on_key(view* v, block* element, event_key& e) {
    if (!v || e.code() != KEY_DOWN) return false;
    if (e.key_code() == key_enter) return press_role_button(v, element, u"default-button");
    if (e.key_code() == key_escape) return press_role_button(v, element, u"cancel-button");
    return false;
}

bool form_ctl::on_event(view* v, block* element, event_behavior& e) {
    if (!v) return false;
    tool::handle<block> keep(element);
    switch (e.event_code) {
    case BUTTON_CLICK: {
        if (!e.target) return false;
        if (attribute_is(e.target.ptr(), attr_type, u"submit")) {
            submit(v, element, e.target.ptr());
            return true;
        }
        if (attribute_is(e.target.ptr(), attr_type, u"reset")) {
            reset(v, element, e.target.ptr());
            return true;
        }
        return false;
    }
    case BUTTON_STATE_CHANGED:
    case EDIT_VALUE_CHANGED:
    case SELECT_SELECTION_CHANGED:
    case FORM_VALUE_CHANGED:
        if (e.target && e.target.ptr() != element)
            v->post_event(event_behavior(e.target.ptr(), element, FORM_VALUE_CHANGED, 0), true);
        return false;
    case FORM_SUBMIT:
        perform_submission(v, element, e.data);
        return true;
    case FORM_RESET:
        has_file_field = false;
        apply(v, element, e.data);
        return true;
    default:
        return false;
    }
}

bool form_ctl::call_method_by_name(view* v, block* element, const char* method,
                                   const tool::value* argv, int argc, tool::value& result) {
    (void)argv;
    (void)result;
    if (!v || !method || argc != 0) return false;
    tool::handle<block> keep(element);
    if (std::strcmp(method, "submit") == 0) {
        submit(v, element, element);
        return true;
    }
    if (std::strcmp(method, "reset") == 0) {
        reset(v, element, element);
        return true;
    }
    return false;
}

void register_form_behavior() {
    register_builtin<form_ctl>(builtin_behavior::form);
}

} // namespace html
