// The `request` member of `Element`: the script request record, the method table, parameter,
// JSON and multipart bodies, the synchronous wait, the delivery to the script's callback, and
// the conversion of a response to a script value by its content type.
#include "script_dom/element_requests.h"

#include "script_dom/element_members.h"
#include "script_dom/view_class.h"
#include "script_dom/view_scripts.h"

#include "core/tool_slice.h"
#include "core/tool_utf.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "net/multipart_writer.h"
#include "platform/kernel32/kernel32_time.h"
#include "script/classes/json_writer.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"
#include "view/html_view.h"
#include "view/xview.h"

namespace qrl {

namespace {

using element_members::element_in;

enum class body_kind { parameters, multipart, json };

struct method_row {
    const char* symbol;
    uint32_t method;
    body_kind body;
};

constexpr method_row method_rows[] = {
    {"get", html::pump::method_get, body_kind::parameters},
    {"post", html::pump::method_post, body_kind::parameters},
    {"post-data", html::pump::method_post, body_kind::multipart},
    {"put-data", html::pump::method_put, body_kind::multipart},
    {"json", html::pump::method_post, body_kind::json},
    {"post-json", html::pump::method_post, body_kind::json},
    {"put-json", html::pump::method_put, body_kind::json},
    {"delete-json", html::pump::method_delete, body_kind::json},
    {"delete", html::pump::method_delete, body_kind::parameters},
};

const method_row& method_of(value symbol) {
    tool::string name = symbol_to_string(symbol);
    for (const method_row& row : method_rows)
        if (name == row.symbol) return row;
    return method_rows[0];
}

constexpr uint32_t default_timeout_ms = 10000;

tool::string lower(tool::string text) {
    text.to_lower();
    return text;
}

// Text data: a text/ type, or one whose part before ';' ends in "+xml"; without a type, bytes
// without a zero.
bool is_text_data(const html::pump::request& r) {
    tool::string type = lower(r.content_type);
    if (!type.is_empty()) {
        if (tool::match_wildcard(type.c_str(), "text/*")) return true;
        int semicolon = type.index_of(';');
        if (semicolon < 0) return false;
        return tool::match_wildcard(type.substr(0, semicolon).c_str(), "*+xml");
    }
    for (int i = 0; i < r.data.size(); ++i)
        if (r.data[i] == 0) return false;
    return true;
}

bool is_script_type(const tool::string& type) {
    return tool::match_wildcard(type.c_str(), "text/*script") ||
           tool::match_wildcard(type.c_str(), "text/*script;*") ||
           tool::match_wildcard(type.c_str(), "application/*script") ||
           tool::match_wildcard(type.c_str(), "application/*script;*");
}

tool::ustring decoded(const html::pump::request& r) {
    return tool::from_utf8(
        tool::string(reinterpret_cast<const char*>(r.data.head()), r.data.size()));
}

const tool::string& response_url(const html::pump::request& r) {
    return r.final_url.is_empty() ? r.url : r.final_url;
}

value text_stream(VM& vm, const html::pump::request& r) {
    auto* s = new string_stream_sd(reinterpret_cast<const char*>(r.data.head()), r.data.size());
    s->set_name(tool::from_utf8(response_url(r)));
    return new_stream_object(vm, s);
}

// Whether the request's document is a local one (its scripts may run what it fetched).
bool requested_by_local_document(const html::pump::request& r) {
    auto* element = dynamic_cast<html::block*>(r.requester.ptr());
    html::document* d = element ? element->get_document() : nullptr;
    return d && !is_remote_document(d);
}

// Builds the body or the parameter list from the parameter object.
void write_body(VM& vm, html::pump::request& r, body_kind body, value parameters) {
    if (parameters == nothing_value || parameters == undefined_value) return;
    temporary_root parameters_root(vm, parameters);
    if (body == body_kind::json) {
        tool::string text = write_json(vm, parameters);
        r.data.append(reinterpret_cast<const uint8_t*>(text.c_str()), text.length());
        r.extra_headers = "Content-Type: application/json;charset=utf-8";
        return;
    }
    object_iterator members(vm, parameters);
    value key, item;
    if (body == body_kind::multipart) {
        html::pump::multipart_writer writer(r);
        while (members.next(key, item)) {
            tool::string name =
                is_symbol(key) ? symbol_to_string(key) : tool::to_utf8(vm.string_form(key));
            if (is_heap_reference(item) && type_of_object(item) == &bytes_type) {
                const bytes_layout* b = object_of<bytes_layout>(item);
                tool::string file_name =
                    is_string(b->name) ? tool::to_utf8(vm.string_form(b->name)) : tool::string();
                tool::string type = is_string(b->content_type)
                                        ? tool::to_utf8(vm.string_form(b->content_type))
                                        : tool::string();
                writer.add_file(name.c_str(), name.length(), b->data(), int(b->length),
                                file_name.c_str(), file_name.length(), type.c_str(), type.length());
                continue;
            }
            tool::ustring text = vm.string_form(item);
            writer.add_field(name.c_str(), name.length(), text.c_str(), text.length());
        }
        writer.finish();
        return;
    }
    while (members.next(key, item)) {
        html::pump::request::parameter p;
        p.name = is_symbol(key) ? tool::from_utf8(symbol_to_string(key)) : vm.string_form(key);
        p.value = is_symbol(item) ? tool::from_utf8(symbol_to_string(item)) : vm.string_form(item);
        r.parameters.push(p);
    }
}

// The callback gets the converted response and the status, with the element's object as
// `this`; an error it raises is reported, and the request still counts as delivered.
void deliver_to_callback(xrequest& r) {
    if (r.callback.is_empty()) return;
    auto* element = dynamic_cast<html::block*>(r.requester.ptr());
    html::view* v = element ? element->get_view() : nullptr;
    auto* xv = dynamic_cast<xview*>(v);
    html::document* d = element ? element->get_document() : nullptr;
    if (!xv || !xv->vm || !d || d->script_namespace().is_empty()) {
        r.callback.clear();
        return;
    }
    VM& vm = *xv->vm;
    tool::handle<html::block> held(element);
    pinned_value callback = r.callback;
    r.callback.clear();
    reporting_errors(vm, [&] {
        namespace_scope scope(vm, d->script_namespace().get());
        value arguments[2] = {response_to_script(vm, r), make_integer(int32_t(r.status))};
        temporary_root response_root(vm, arguments[0]);
        value self = vm.element_object(element);
        temporary_root self_root(vm, self);
        (void)vm.call_with_array(arguments, self, callback.get(), 2);
    });
}

// A request the view did not serve at once waits for the loader's workers (which make its
// element busy) or for the host.
bool is_waiting(html::block& element, const html::pump::request& r) {
    return r.answered_later || (element.state.bits() & html::STATE_BUSY);
}

// One modal step while a synchronous request waits; false when the view cannot step.
bool wait_step(xview* v) {
    return view_modal_step(v, 1);
}

} // namespace

xrequest::xrequest(const tool::string& url) : html::pump::request(url, html::pump::kind_raw_data) {
    on_complete = [](html::pump::request& r) {
        auto& self = static_cast<xrequest&>(r);
        self.arrived = true;
        if (!self.abandoned) deliver_to_callback(self);
    };
}

xrequest::~xrequest() {
    callback.clear();
}

value response_to_script(VM& vm, html::pump::request& r) {
    tool::string type = lower(r.content_type);
    if (is_script_type(type) && requested_by_local_document(r)) {
        tool::ustring text = decoded(r);
        if (!text.is_empty() && text[0] == u'{') text = u"(" + text + u")";
        value ns = vm.new_object(vm.builtin_classes[int(builtin_class::Object)]);
        temporary_root ns_root(vm, ns);
        return vm.eval_text(text.c_str(), uint32_t(text.length()), ns,
                            tool::from_utf8(response_url(r)));
    }
    if (tool::match_wildcard(type.c_str(), "application/json*")) {
        // Data only: the answer is read as a literal, never run.
        tool::ustring text = decoded(r);
        return vm.eval_data_text(text.c_str(), uint32_t(text.length()),
                                 tool::from_utf8(response_url(r)));
    }
    if (is_text_data(r)) return text_stream(vm, r);
    value bytes = vm.new_bytes(r.data.head(), uint32_t(r.data.size()));
    temporary_root bytes_root(vm, bytes);
    value type_text = vm.new_string_from_cstr(r.content_type.c_str());
    object_of<bytes_layout>(bytes)->content_type = type_text;
    value name = vm.new_string_from_cstr(r.final_url.c_str());
    object_of<bytes_layout>(bytes)->name = name;
    return bytes;
}

value element_request(VM& vm) {
    value self, first, method, parameters = nothing_value;
    const char16_t* url = nullptr;
    (void)vm.parse_arguments("V=*VV=S|V=", &self, vm.element_type, &first, &method, &symbol_type,
                             &url, &parameters, &object_type);
    html::block* element = element_in(self);
    auto* v = dynamic_cast<xview*>(element_members::view_of(element));
    html::document* d = element ? element->get_document() : nullptr;
    if (!v || !d) return false_value;
    tool::handle<html::block> held(element);
    tool::string absolute = d->resolve_url_w(tool::ustring(url ? url : u""));
    // A remote document reaches only what its other resources may come from.
    if (!d->may_load(absolute)) return false_value;
    tool::handle<xrequest> r(new xrequest(absolute));
    bool asynchronous = is_function(first);
    if (asynchronous) r->callback.set(&vm, first);
    const method_row& row = method_of(method);
    r->method = row.method;
    r->requester = element;
    write_body(vm, *r, row.body, parameters);
    if (asynchronous) {
        if (!v->request_data(*r)) return make_boolean(is_waiting(*element, *r));
        // Served at once: its data is there to deliver now.
        if (!r->arrived) r->on_complete(*r);
        return true_value;
    }
    uint32_t timeout = is_integer(first) ? uint32_t(integer_of(first)) : default_timeout_ms;
    uint32_t deadline = GetTickCount() + timeout;
    // A request that was neither served nor queued (or held by the host) has failed already.
    if (!v->request_data(*r) && is_waiting(*element, *r)) {
        while (!r->arrived) {
            if (int32_t(GetTickCount() - deadline) > 0) {
                r->abandoned = true;
                (void)element->clear_state(v, html::STATE_BUSY);
                vm.raise_error(qrl_error::message, "time is over to complete the request");
            }
            if (!element->get_view()) {
                r->abandoned = true;
                vm.raise_error(qrl_error::message, "element is not in the DOM");
            }
            if (!wait_step(v)) {
                r->abandoned = true;
                vm.raise_error(qrl_error::message, "window is not visible");
            }
        }
    }
    r->abandoned = true;
    value response = response_to_script(vm, *r);
    temporary_root response_root(vm, response);
    return element_members::value_list(vm, {make_integer(int32_t(r->status)), response});
}

} // namespace qrl
