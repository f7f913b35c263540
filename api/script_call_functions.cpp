// The script-call functions of the public API: a function of a window's document called by name
// with value records or OLE variants, source text evaluated in the document's namespace, a
// member of a script object called for the host, the conversions between script values and
// value records, and the window's VM.
#include "api/include/vantle_script_call.h"

#include "api/window_frame.h"
#include "core/tool_value.h"
#include "dom/html_document.h"
#include "platform/ole32/oleaut32.h"
#include "script/vm/type_record.h"
#include "script/vm/variant.h"
#include "script/vm/vm.h"
#include "view/window/layout_view.h"

#include <new>
#include <vector>

namespace {

tool::value& value_of(VantleValue& record) {
    return *reinterpret_cast<tool::value*>(&record);
}
const tool::value* values_of(const VantleValue* records) {
    return reinterpret_cast<const tool::value*>(records);
}

qrl::VM* live_vm(HVM vm) {
    qrl::VM* machine = reinterpret_cast<qrl::VM*>(vm);
    return qrl::VM::is_live(machine) ? machine : nullptr;
}

qrl::value value_of_words(unsigned int low, unsigned int high) {
    qrl::value v;
    v.bits = uint64_t(low) | (uint64_t(high) << 32);
    return v;
}

// Runs the body; a script error is written with its stack trace on the VM's error stream (the
// exit error silently), a lack of memory is reported there too, and both answer 0.
template <class F>
int reporting(qrl::VM& vm, F&& body) {
    try {
        return body();
    } catch (const qrl::error_event& e) {
        vm.report_error(e);
    } catch (const std::bad_alloc&) {
        vm.report_out_of_memory();
    }
    return 0;
}

// Runs the body inside the namespace scope of the window's document, under the window lock,
// with the view held: 0 for a window without a view, a VM or a document with a namespace.
template <class F>
int in_document_namespace(HWND window, F&& body) {
    tool::handle<html::layout_view> v = api::window_view(window);
    if (!v) return 0;
    api::window_lock_scope lock(*v);
    tool::handle<html::document> d = v->doc;
    qrl::VM* vm = v->vm;
    if (!d || !vm || d->script_namespace().is_empty()) return 0;
    return reporting(*vm, [&] {
        qrl::namespace_scope scope(*vm, d->script_namespace().get());
        return body(*vm, d->script_namespace());
    });
}

// The value as a variant: booleans VT_BOOL, integers VT_I4, floats VT_R8, strings a BSTR the
// caller frees; everything else VT_EMPTY.
void variant_from_value(const tool::value& v, VARIANT& out) {
    VariantInit(&out);
    switch (v.type()) {
    case tool::type_boolean:
        out.vt = VT_BOOL;
        out.boolVal = v.get_bool() ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case tool::type_integer:
        out.vt = VT_I4;
        out.lVal = v.get_int();
        break;
    case tool::type_float:
        out.vt = VT_R8;
        out.dblVal = v.get_double();
        break;
    case tool::type_string:
        out.vt = VT_BSTR;
        out.bstrVal = SysAllocString(v.get_string().c_str());
        break;
    default:
        break;
    }
}

} // namespace

extern "C" {

VANTLE_EXPORT int VANTLE_API VantleCall(HWND window, const char* name, unsigned int argc,
                                        const VantleValue* argv, VantleValue* result) {
    if (!name || (argc > 0 && !argv)) return 0;
    tool::ustring source(name);
    return in_document_namespace(window, [&](qrl::VM& vm, const qrl::pinned_value& ns) {
        // The name is the host's own text: a dotted path reaches a member.
        qrl::value named =
            vm.eval_text(source.c_str(), uint32_t(source.length()), ns.get(), tool::ustring());
        if (!qrl::is_function(named)) return 0;
        tool::value answer =
            qrl::invoke_function_value(vm, ns.get(), named, values_of(argv), int(argc), false);
        if (result) value_of(*result) = answer;
        return 1;
    });
}

VANTLE_EXPORT int VANTLE_API VantleCallV(HWND window, const VANTLE_UTF16* name, const VARIANT* argv,
                                         unsigned int argc, VARIANT* result) {
    if (!name || (argc > 0 && !argv)) return 0;
    std::vector<tool::value> arguments;
    try {
        arguments.reserve(argc);
        for (unsigned int i = 0; i < argc; ++i)
            arguments.push_back(html::value_from_variant(argv[i]));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    tool::string member{tool::ustring(name)};
    // Under the window lock, as every other window form.
    return in_document_namespace(window, [&](qrl::VM& vm, const qrl::pinned_value& ns) {
        tool::value answer = qrl::call_with_tool_values(vm, ns.get(), member.c_str(),
                                                        arguments.data(), int(argc), false);
        if (result) variant_from_value(answer, *result);
        return 1;
    });
}

VANTLE_EXPORT int VANTLE_API VantleEval(HWND window, const VANTLE_UTF16* text, unsigned int length,
                                        VantleValue* result) {
    if (!text) return 0;
    return in_document_namespace(window, [&](qrl::VM& vm, const qrl::pinned_value&) {
        // The text runs with the document's script object as its namespace.
        tool::handle<html::layout_view> shown = api::window_view(window);
        qrl::value self = vm.element_object(shown ? shown->doc.ptr() : nullptr);
        qrl::temporary_root self_root(vm, self);
        qrl::value v = vm.eval_text(text, length, self, tool::ustring());
        if (result) value_of(*result) = qrl::variant_from_script(vm, v);
        return 1;
    });
}

VANTLE_EXPORT int VANTLE_API VantleCall_V(HVM vm, unsigned int object_low, unsigned int object_high,
                                          const char* name, const VantleValue* argv,
                                          unsigned int argc, VantleValue* result) {
    qrl::VM* machine = live_vm(vm);
    if (!machine || !name || (argc > 0 && !argv)) return 0;
    return reporting(*machine, [&] {
        tool::value answer =
            qrl::call_with_tool_values(*machine, value_of_words(object_low, object_high), name,
                                       values_of(argv), int(argc), false);
        (void)answer.isolate();
        if (result) value_of(*result) = answer;
        return 1;
    });
}

VANTLE_EXPORT int VANTLE_API Vantle_v2V(HVM vm, unsigned int value_low, unsigned int value_high,
                                        VantleValue* out, int isolate) {
    qrl::VM* machine = live_vm(vm);
    if (!machine || !out) return 0;
    return reporting(*machine, [&] {
        tool::value converted =
            qrl::variant_from_script(*machine, value_of_words(value_low, value_high));
        if (isolate) (void)converted.isolate();
        value_of(*out) = converted;
        return 1;
    });
}

VANTLE_EXPORT int VANTLE_API Vantle_V2v(HVM vm, const VantleValue* value, unsigned int* out_words) {
    qrl::VM* machine = live_vm(vm);
    if (!machine || !value || !out_words) return 0;
    return reporting(*machine, [&] {
        qrl::value converted =
            qrl::variant_to_script(*machine, *reinterpret_cast<const tool::value*>(value));
        out_words[0] = unsigned(converted.bits & 0xFFFFFFFFu);
        out_words[1] = unsigned(converted.bits >> 32);
        return 1;
    });
}

VANTLE_EXPORT HVM VANTLE_API VantleGetVM(HWND window) {
    tool::handle<html::layout_view> v = api::window_view(window);
    return v ? reinterpret_cast<HVM>(v->vm) : nullptr;
}

} // extern "C"
