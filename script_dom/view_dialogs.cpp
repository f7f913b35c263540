// The View methods `dialog` and `window`: a modal dialog window owned by the view, showing a
// document from a URL or an in-memory Stream, answering what its script passes to `view.close`.
#include "script_dom/view_class.h"

#include "script_dom/xvm.h"

#include "core/tool_url.h"
#include "core/tool_utf.h"
#include "dom/html_document.h"
#include "net/html_request.h"
#include "net/url_combine.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"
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
    (void)d.show(bytes.head(), uint32_t(bytes.size()), tool::from_utf8(url), v);
    return take_dialog_result(vm);
}

} // namespace

value view_dialog(VM& vm) {
    return open_dialog(vm, true);
}

value view_window(VM& vm) {
    return open_dialog(vm, false);
}

} // namespace qrl
