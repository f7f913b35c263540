// The DOM event and call functions of the public API: native handlers on elements and views,
// behaviour events sent and posted, input fed to elements, method calls, values, the document's
// script namespace and data requests.
#include "api/include/vantle_dom_events.h"

#include "api/api_handles.h"
#include "api/window_frame.h"
#include "core/tool_value.h"
#include "dom/html_document.h"
#include "net/html_request.h"
#include "script/vm/vm.h"
#include "script_dom/element_class.h"
#include "view/ext_ctl.h"
#include "view/html_event.h"
#include "view/html_view.h"
#include "view/window/layout_view.h"
#include "view/xview.h"

#include <climits>
#include <mutex>

namespace {

using html::block;
using html::view;
typedef tool::handle<block> held_block;

using api::guarded;
using api::under_view_lock;
using api::with_element;

tool::value& value_of(VantleValue& record) {
    return *reinterpret_cast<tool::value*>(&record);
}
const tool::value& value_of(const VantleValue& record) {
    return *reinterpret_cast<const tool::value*>(&record);
}

// The VM of a script-aware view, null without one.
qrl::VM* script_vm_of(view* v) {
    qrl::xview* scripted = dynamic_cast<qrl::xview*>(v);
    return scripted ? scripted->vm : nullptr;
}

// Runs a call into script: RESULT_OK, or RESULT_FAILED with the error written to the VM's
// error stream.
template <class F>
int calling_script(qrl::VM& vm, F&& body) {
    try {
        body();
        return int(RESULT_OK);
    } catch (const qrl::error_event& e) {
        vm.report_error(e);
    } catch (const std::bad_alloc&) {
        vm.report_out_of_memory();
    }
    return int(RESULT_FAILED);
}

// The view of an element and the element held: RESULT_BAD_ELEMENT or RESULT_NOT_IN_VIEW
// otherwise.
struct element_in_view {
    held_block element;
    tool::handle<view> shown;
    int result = RESULT_OK;
};

element_in_view find_element_in_view(HELEMENT handle) {
    element_in_view found;
    found.element = api::element_of(handle);
    if (!found.element) {
        found.result = RESULT_BAD_ELEMENT;
        return found;
    }
    found.shown = found.element->get_view();
    if (!found.shown) found.result = RESULT_NOT_IN_VIEW;
    return found;
}

tool::string narrow(const VANTLE_UTF16* text) {
    return tool::string(tool::ustring(text));
}

// Makes the request of the URL for the element; it is issued through the view.
bool issue_request(view* v, block* element, tool::handle<html::pump::request>& r) {
    r->requester = tool::handle<html::element>(element);
    return v->load_data(*r, true);
}

} // namespace

extern "C" {

// ---- Event handlers ----

VANTLE_EXPORT int VANTLE_API VantleAttachEventHandler(HELEMENT element, VantleElementProc callback,
                                                      void* tag) {
    return guarded([&] {
        element_in_view e = find_element_in_view(element);
        if (e.result != RESULT_OK) return e.result;
        return under_view_lock(e.shown.ptr(), [&] {
            if (html::ext_ctl::find_handler(e.element->behaviors.ptr(), callback, tag))
                return int(RESULT_OK);
            tool::handle<html::ext_ctl> h =
                html::ext_ctl::ext_ctl_for_callback(callback, tag, VANTLE_HANDLE_ALL);
            e.element->append_behavior(e.shown.ptr(), h.ptr());
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleDetachEventHandler(HELEMENT element, VantleElementProc callback,
                                                      void* tag) {
    return guarded([&] {
        element_in_view e = find_element_in_view(element);
        if (e.result != RESULT_OK) return e.result;
        return under_view_lock(e.shown.ptr(), [&] {
            tool::handle<html::ctl> h(
                html::ext_ctl::find_handler(e.element->behaviors.ptr(), callback, tag));
            if (h) e.element->detach_handler(e.shown.ptr(), h.ptr());
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleWindowAttachEventHandler(HWND window, VantleElementProc callback,
                                                            void* tag, unsigned int subscription) {
    return guarded([&] {
        tool::handle<html::layout_view> v = api::window_view(window);
        if (!v) return int(RESULT_BAD_WINDOW);
        if (!callback || subscription == 0) return int(RESULT_BAD_PARAMETER);
        api::window_lock_scope lock(*v);
        tool::handle<html::ext_ctl> h =
            html::ext_ctl::ext_ctl_for_callback(callback, tag, subscription);
        v->append_view_handler(h.ptr());
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleWindowDetachEventHandler(HWND window, VantleElementProc callback,
                                                            void* tag) {
    return guarded([&] {
        tool::handle<html::layout_view> v = api::window_view(window);
        if (!v) return int(RESULT_BAD_WINDOW);
        if (!callback) return int(RESULT_BAD_PARAMETER);
        api::window_lock_scope lock(*v);
        tool::handle<html::ctl> h(
            html::ext_ctl::find_handler(v->view_handlers.ptr(), callback, tag));
        if (h) v->remove_view_handler(h.ptr());
        return int(RESULT_OK);
    });
}

// ---- Events and calls ----

VANTLE_EXPORT int VANTLE_API VantleSendEvent(HELEMENT element, unsigned int code, HELEMENT source,
                                             unsigned int reason, int* handled) {
    return guarded([&] {
        element_in_view e = find_element_in_view(element);
        if (e.result != RESULT_OK) return e.result;
        held_block from = api::element_of(source);
        return under_view_lock(e.shown.ptr(), [&] {
            html::event_behavior event(from.ptr(), e.element.ptr(), code, reason);
            bool done = e.shown->send_behavior_event(event);
            if (handled) *handled = done ? 1 : 0;
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantlePostEvent(HELEMENT element, unsigned int code, HELEMENT source,
                                             unsigned int reason) {
    return guarded([&] {
        element_in_view e = find_element_in_view(element);
        if (e.result != RESULT_OK) return e.result;
        held_block from = api::element_of(source);
        return under_view_lock(e.shown.ptr(), [&] {
            html::event_behavior event(from.ptr(), e.element.ptr(), code, reason);
            e.shown->post_event(event, false);
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleTraverseUIEvent(unsigned int kind, const void* record,
                                                   int* handled) {
    if (!record || !handled) return RESULT_BAD_PARAMETER;
    if (kind != VANTLE_UI_MOUSE && kind != VANTLE_UI_KEY) return RESULT_BAD_PARAMETER;
    return guarded([&] {
        HELEMENT target = kind == VANTLE_UI_MOUSE
                              ? static_cast<const VantleMouseInput*>(record)->target
                              : static_cast<const VantleKeyInput*>(record)->target;
        element_in_view e = find_element_in_view(target);
        if (e.result != RESULT_OK) return e.result;
        if (kind == VANTLE_UI_MOUSE) {
            const VantleMouseInput* m = static_cast<const VantleMouseInput*>(record);
            html::event_mouse event(e.element.ptr(), m->pos.x, m->pos.y, m->button_state,
                                    m->alt_state);
            event.event_code = m->cmd;
            event.view_x = m->pos_view.x;
            event.view_y = m->pos_view.y;
            *handled = e.shown->route_to_capture(e.element.ptr(), event) ? 1 : 0;
        } else {
            const VantleKeyInput* k = static_cast<const VantleKeyInput*>(record);
            html::event_key event(e.element.ptr(), k->cmd, k->key_code, k->alt_state);
            *handled = e.shown->send_event_to_tree(e.element.ptr(), event) ? 1 : 0;
        }
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleCallBehaviorMethod(HELEMENT element,
                                                      VantleMethodParams* params) {
    return with_element(element, [&](held_block& e) {
        if (!params) return int(RESULT_BAD_PARAMETER);
        tool::handle<view> v(e->get_view());
        if (!v) return int(RESULT_NOT_IN_VIEW);
        return under_view_lock(v.ptr(), [&] {
            html::method_params call;
            call.method_id = params->method_id;
            call.host_record = params;
            return e->on_method_call(v.ptr(), call) ? int(RESULT_OK) : int(RESULT_NOT_HANDLED);
        });
    });
}

// The element's behaviours are offered the call first, then the method of its script object.
VANTLE_EXPORT int VANTLE_API VantleCallScriptingMethod(HELEMENT element, const char* name,
                                                       const VantleValue* argv, unsigned int argc,
                                                       VantleValue* result) {
    return with_element(element, [&](held_block& e) {
        if (!name) return int(RESULT_BAD_PARAMETER);
        tool::handle<view> v(e->get_view());
        if (!v) return int(RESULT_NOT_IN_VIEW);
        if (argc > 0 && !argv) return int(RESULT_BAD_PARAMETER);
        if (argc > unsigned(INT_MAX)) return int(RESULT_BAD_PARAMETER);
        return under_view_lock(v.ptr(), [&] {
            tool::value answer;
            const tool::value* args = argc ? &value_of(argv[0]) : nullptr;
            if (v->call_behavior_method(e.ptr(), name, args, int(argc), answer)) {
                if (result) value_of(*result) = answer;
                return int(RESULT_OK);
            }
            qrl::VM* vm = script_vm_of(v.ptr());
            if (!vm) return int(RESULT_FAILED);
            return calling_script(*vm, [&] {
                tool::value called = qrl::call_element_method(*vm, e.ptr(), name, args, int(argc));
                if (result) value_of(*result) = called;
            });
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleCallScriptingFunction(HELEMENT element, const char* name,
                                                         const VantleValue* argv, unsigned int argc,
                                                         VantleValue* result) {
    return with_element(element, [&](held_block& e) {
        if (!name) return int(RESULT_BAD_PARAMETER);
        tool::handle<view> v(e->get_view());
        if (!v) return int(RESULT_NOT_IN_VIEW);
        if (argc > 0 && !argv) return int(RESULT_BAD_PARAMETER);
        if (argc > unsigned(INT_MAX)) return int(RESULT_BAD_PARAMETER);
        return under_view_lock(v.ptr(), [&] {
            qrl::VM* vm = script_vm_of(v.ptr());
            if (!vm) return int(RESULT_FAILED);
            const tool::value* args = argc ? &value_of(argv[0]) : nullptr;
            return calling_script(*vm, [&] {
                tool::value called =
                    VantleCallScriptingFunction_impl(*vm, e.ptr(), name, args, int(argc));
                if (result) value_of(*result) = called;
            });
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetValue(HELEMENT element, VantleValue* out) {
    if (!out) return RESULT_BAD_PARAMETER;
    return guarded([&] {
        held_block e = api::element_of(element);
        tool::handle<view> v(e ? e->get_view() : nullptr);
        if (!v) return int(RESULT_BAD_ELEMENT);
        tool::value answer;
        if (!v->get_value(e.ptr(), answer)) return int(RESULT_FAILED);
        value_of(*out) = answer;
        return int(RESULT_OK);
    });
}

VANTLE_EXPORT int VANTLE_API VantleSetValue(HELEMENT element, const VantleValue* value) {
    if (!value) return RESULT_BAD_PARAMETER;
    return guarded([&] {
        held_block e = api::element_of(element);
        tool::handle<view> v(e ? e->get_view() : nullptr);
        if (!v) return int(RESULT_BAD_ELEMENT);
        return v->set_value(e.ptr(), value_of(*value)) ? int(RESULT_OK) : int(RESULT_FAILED);
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetElementNamespace(HELEMENT element, uint32_t* out_words) {
    if (!out_words) return RESULT_BAD_PARAMETER;
    return with_element(element, [&](held_block& e) {
        html::document* d = e->get_document();
        if (!d) return int(RESULT_NOT_IN_VIEW);
        qrl::value ns = d->script_namespace().get();
        out_words[0] = ns.low();
        out_words[1] = ns.high();
        return int(RESULT_OK);
    });
}

// ---- Data requests ----

VANTLE_EXPORT int VANTLE_API VantleRequestElementData(HELEMENT element, const VANTLE_UTF16* url,
                                                      unsigned int kind, HELEMENT initiator) {
    return with_element(element, [&](held_block& e) {
        if (!url) return int(RESULT_BAD_PARAMETER);
        tool::handle<view> v(e->get_view());
        if (!v) return int(RESULT_NOT_IN_VIEW);
        if (kind > 7) return int(RESULT_BAD_PARAMETER);
        held_block from = api::element_of(initiator);
        return under_view_lock(v.ptr(), [&] {
            tool::handle<html::pump::request> r(new html::pump::request(narrow(url), kind));
            r->initiator = tool::handle<html::element>(from.ptr());
            (void)issue_request(v.ptr(), e.ptr(), r);
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleHttpRequest(HELEMENT element, const VANTLE_UTF16* url,
                                               unsigned int kind, unsigned int type,
                                               const VantleRequestParam* params,
                                               unsigned int count) {
    return with_element(element, [&](held_block& e) {
        if (!url) return int(RESULT_BAD_PARAMETER);
        tool::handle<view> v(e->get_view());
        if (!v) return int(RESULT_NOT_IN_VIEW);
        if (type > 3) return int(RESULT_BAD_PARAMETER);
        if (kind > 7) return int(RESULT_BAD_PARAMETER);
        return under_view_lock(v.ptr(), [&] {
            tool::handle<html::pump::request> r(new html::pump::request(narrow(url), kind));
            if (params)
                for (unsigned int i = 0; i < count; ++i) {
                    html::pump::request::parameter p;
                    if (params[i].name) p.name = tool::ustring(params[i].name);
                    if (params[i].value) p.value = tool::ustring(params[i].value);
                    r->parameters.push(p);
                }
            r->method = (type == 1 || type == 3) ? html::pump::method_post : html::pump::method_get;
            // No view of this engine serves a synchronous request.
            if (type >= 2) return int(RESULT_FAILED);
            (void)issue_request(v.ptr(), e.ptr(), r);
            return int(RESULT_OK);
        });
    });
}

} // extern "C"
