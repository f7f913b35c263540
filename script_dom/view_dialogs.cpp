// The View methods `dialog`, `window` and `msgbox`: a modal dialog window owned by the view,
// showing a document from a URL, an in-memory Stream or the built-in MSGBOX template, answering
// what its script passes to `view.close`.
#include "script_dom/view_class.h"

#include "script_dom/xvm.h"

#include "api/include/vantle_window.h"
#include "core/tool_module_resource.h"
#include "core/tool_url.h"
#include "core/tool_utf.h"
#include "dom/html_document.h"
#include "net/html_request.h"
#include "net/url_combine.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"
#include "view/window/window_dialog.h"
#include "view/xview.h"

namespace qrl {

namespace {

// The dialog of a script: a popup window with a caption and a system menu, owned by the view's
// window.
class xdialog : public vantle::dialog {
public:
    explicit xdialog(xview* owner_view) : owner_view_(owner_view) {
        owner = owner_view->get_hwnd();
    }

private:
    xview* owner_view_;
};

// Alignment 1 to 9 places the dialog on that anchor of the owner (the placement is its
// negative); anything else centres it.
int placement_of(int32_t alignment) {
    return alignment >= 1 && alignment <= 9 ? -alignment : 0;
}

// The dialog's View object takes the parameters as its member `parameters` when its document
// is created; they are let go once the dialog is over.
class parameters_scope {
public:
    parameters_scope(VM& vm, value parameters) : vm_(vm), machine_(xvm::of(&vm)) {
        if (machine_) machine_->dialog_parameters.set(&vm, parameters);
    }
    ~parameters_scope() {
        if (machine_) machine_->dialog_parameters.set(&vm_, undefined_value);
    }
    parameters_scope(const parameters_scope&) = delete;
    parameters_scope& operator=(const parameters_scope&) = delete;

private:
    VM& vm_;
    xvm* machine_;
};

// The answer the dialog's script left with `view.close`, reset for the next dialog.
value take_dialog_result(VM& vm) {
    xvm* machine = xvm::of(&vm);
    if (!machine) return undefined_value;
    value answer = machine->dialog_result.get();
    machine->dialog_result.set(&vm, undefined_value);
    return answer;
}

value open_dialog(VM& vm, bool escaped) {
    xvm* machine = xvm::of(&vm);
    value self, source, parameters = undefined_value;
    int32_t alignment = 5;
    (void)vm.parse_arguments("V=*V|V|i", &self, machine ? machine->view_type : nullptr, &source,
                             &parameters, &alignment);
    auto* v = static_cast<xview*>(object_of<native_instance_layout>(self)->native_pointer());
    if (!v) return undefined_value;
    tool::handle<html::view> held(v);
    temporary_root parameters_root(vm, parameters);
    xdialog d(v);
    d.position = placement_of(alignment);
    tool::string base = v->doc ? tool::string(v->doc->url()) : tool::string();
    if (is_string(source) && !vm.string_form(source).is_empty()) {
        tool::ustring text = vm.string_form(source);
        tool::string relative =
            escaped ? tool::url_escape(text.c_str(), false) : tool::to_utf8(text);
        tool::string url = html::combine_url(base, relative);
        tool::handle<html::pump::request> r(
            new html::pump::request(url, html::pump::kind_document));
        r->synchronous = true;
        if (!v->request_data(*r) || r->data.is_empty())
            vm.raise_error(qrl_error::file_not_found, text.c_str());
        if (machine) machine->dialog_result.set(&vm, nothing_value);
        tool::array<uint8_t> bytes = r->data;
        parameters_scope given(vm, parameters);
        (void)d.show(bytes.head(), uint32_t(bytes.size()), tool::from_utf8(url), v);
        return take_dialog_result(vm);
    }
    stream* s =
        vm.is_stream(source)
            ? static_cast<stream*>(object_of<native_instance_layout>(source)->native_pointer())
            : nullptr;
    if (!s || !s->is_string())
        vm.raise_expected_type(source, "source is neither url:string nor in-memory stream");
    tool::array<uint8_t> bytes = static_cast<string_stream*>(s)->buffer();
    tool::string url = html::combine_url(base, tool::to_utf8(s->name()));
    if (machine) machine->dialog_result.set(&vm, nothing_value);
    parameters_scope given(vm, parameters);
    (void)d.show(bytes.head(), uint32_t(bytes.size()), tool::from_utf8(url), v);
    return take_dialog_result(vm);
}

// The message box's document: the MSGBOX template run with the parameter record as its
// namespace, its output the HTML. False when the engine has no template.
bool write_message_box(VM& vm, value record, tool::array<uint8_t>& html) {
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    if (!tool::load_module_resource("MSGBOX", 23, begin, end) || end == begin) return false;
    string_stream input(reinterpret_cast<const char*>(begin), int(end - begin));
    input.set_name(u"res:msgbox.htm");
    string_stream output;
    (void)vm.load_file(record, input, &output, 1);
    html = output.buffer();
    return true;
}

} // namespace

value view_msgbox(VM& vm) {
    xvm* machine = xvm::of(&vm);
    value self;
    value given[6] = {undefined_value, undefined_value, undefined_value,
                      undefined_value, undefined_value, undefined_value};
    (void)vm.parse_arguments("V=*VV|V|V|V|V", &self, machine ? machine->view_type : nullptr,
                             &given[0], &given[1], &given[2], &given[3], &given[4], &given[5]);
    auto* v = static_cast<xview*>(object_of<native_instance_layout>(self)->native_pointer());
    if (!v) return undefined_value;
    tool::handle<html::view> held(v);
    temporary_root roots[6] = {{vm, given[0]}, {vm, given[1]}, {vm, given[2]},
                               {vm, given[3]}, {vm, given[4]}, {vm, given[5]}};
    static const char* const names[6] = {"type",    "content", "title",
                                         "buttons", "onLoad",  "onClose"};
    value record = vm.new_object(vm.builtin_classes[int(builtin_class::Object)]);
    temporary_root record_root(vm, record);
    for (int i = 0; i < 6; ++i)
        (void)vm.set_property(record, symbol_value_from_cstr(names[i]), given[i]);
    tool::array<uint8_t> html;
    if (!write_message_box(vm, record, html)) return undefined_value;
    xdialog d(v);
    d.position = -5;
    if (machine) machine->dialog_result.set(&vm, undefined_value);
    parameters_scope parameters(vm, record);
    tool::string base = v->doc ? tool::string(v->doc->url()) : tool::string();
    (void)d.show(html.head(), uint32_t(html.size()), tool::from_utf8(base), v);
    return take_dialog_result(vm);
}

namespace {} // namespace

value view_dialog(VM& vm) {
    return open_dialog(vm, true);
}

value view_window(VM& vm) {
    return open_dialog(vm, false);
}

} // namespace qrl

VANTLE_EXPORT int VANTLE_API VantleTranslateMessage(const void* message) {
    (void)message;
    return 0;
}
