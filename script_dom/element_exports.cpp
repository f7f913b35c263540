// The exports that hand the host an element's script object: as a value (VantleGetExpando) and
// as its raw script value (VantleGetObject), made on request.
#include "api/api_handles.h"
#include "api/include/vantle_dom_events.h"
#include "api/window_frame.h"
#include "core/tool_value.h"
#include "dom/html_element.h"
#include "script/vm/variant.h"
#include "script/vm/vm.h"
#include "view/xview.h"

namespace {

qrl::VM* vm_of(html::view* v) {
    qrl::xview* scripted = dynamic_cast<qrl::xview*>(v);
    return scripted ? scripted->vm : nullptr;
}

} // namespace

VANTLE_EXPORT int VANTLE_API VantleGetExpando(HELEMENT element, VantleValue* out, int force) {
    if (!out) return RESULT_BAD_PARAMETER;
    tool::value& answer = *reinterpret_cast<tool::value*>(out);
    return api::guarded([&] {
        tool::handle<html::block> e = api::element_of(element);
        tool::handle<html::view> v(e ? e->get_view() : nullptr);
        qrl::VM* vm = vm_of(v.ptr());
        if (!v || !vm) {
            answer = tool::value();
            return int(RESULT_BAD_ELEMENT);
        }
        return api::under_view_lock(v.ptr(), [&] {
            if (!e->script_object && !force) {
                answer = tool::value::make_null();
                return int(RESULT_OK);
            }
            try {
                answer = qrl::variant_from_script(*vm, vm->element_object(e.ptr()));
            } catch (const qrl::error_event& error) {
                vm->report_error(error);
                return int(RESULT_FAILED);
            }
            return int(RESULT_OK);
        });
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetObject(HELEMENT element, uint64_t* out, int force) {
    if (!out) return RESULT_BAD_PARAMETER;
    return api::guarded([&] {
        *out = 0;
        tool::handle<html::block> e = api::element_of(element);
        if (!e) return int(RESULT_BAD_ELEMENT);
        if (e->script_object || !force) {
            *out = e->script_object;
            return int(RESULT_OK);
        }
        tool::handle<html::view> v(e->get_view());
        qrl::VM* vm = vm_of(v.ptr());
        if (!v || !vm) return int(RESULT_BAD_ELEMENT);
        return api::under_view_lock(v.ptr(), [&] {
            try {
                *out = vm->element_object(e.ptr()).bits;
            } catch (const qrl::error_event& error) {
                vm->report_error(error);
                return int(RESULT_FAILED);
            }
            return int(RESULT_OK);
        });
    });
}
