// The files that scripts include: the include handler in place while a script runs, the view's
// own loader outside script runs, and the view's operations that run a script text or include a
// script file into a document's namespace.
#include "script_dom/view_scripts.h"

#include "core/tool_url.h"
#include "core/tool_utf.h"
#include "dom/html_document.h"
#include "net/html_request.h"
#include "net/url_combine.h"
#include "script/vm/stream.h"
#include "view/xview.h"

namespace qrl {

namespace {

tool::string escaped(const tool::ustring& text) {
    return tool::url_escape(text.c_str(), false);
}

} // namespace

stream* open_through_view(xview& v, const tool::ustring& url, int kind, bool as_text) {
    tool::string address = escaped(url);
    // A remote document reaches http:, https: and data: only.
    if (v.doc && !v.doc->may_load(address)) return nullptr;
    tool::handle<html::pump::request> r(new html::pump::request(address, uint32_t(kind)));
    r->synchronous = true;
    if (!html::pump::request_data_sync(&v, *r)) return nullptr;
    binary_i_stream* input = new binary_i_stream(r->data, url, true);
    if (as_text) input->set_encoding(utf8_encoding_instance());
    return input;
}

include_handler::include_handler(xview& v)
    : view_(v), saved_(v.vm ? v.vm->script_loader : nullptr) {
    if (view_.vm) view_.vm->script_loader = this;
}

include_handler::~include_handler() {
    if (view_.vm) view_.vm->script_loader = saved_;
}

tool::ustring include_handler::resolve(VM&, const tool::ustring& base, const tool::ustring& name) {
    if (base.is_empty()) return name;
    return tool::from_utf8(html::combine_url(tool::to_utf8(base), tool::to_utf8(name)));
}

stream* include_handler::open(VM&, const tool::ustring& url, bool as_text) {
    return open_through_view(view_, url, html::pump::kind_script, as_text);
}

tool::ustring xview::resolve(VM&, const tool::ustring& base, const tool::ustring& name) {
    if (base.is_empty()) return name;
    return tool::url_unescape(html::combine_url(escaped(base), escaped(name)).c_str());
}

stream* xview::open(VM&, const tool::ustring& url, bool as_text) {
    return open_through_view(*this, url, html::pump::kind_raw_data, as_text);
}

bool xview::include_script_text(html::document* d, const tool::string& name,
                                const tool::ustring& text) {
    if (!vm || !d || d->script_namespace().is_empty()) return true;
    reporting_errors(*vm, [&] {
        namespace_scope scope(*vm, d->script_namespace().get());
        string_i_stream input(text.c_str(), uint32_t(text.length()),
                              tool::url_unescape(name.c_str()));
        include_handler includes(*this);
        (void)vm->load_file(scope.namespace_value, input, nullptr, 0);
    });
    return true;
}

bool xview::include_script(html::document* d, const tool::string& url, const tool::string& type) {
    (void)type;
    if (!vm || !d || d->script_namespace().is_empty()) return false;
    bool included = false;
    reporting_errors(*vm, [&] {
        namespace_scope scope(*vm, d->script_namespace().get());
        include_handler includes(*this);
        value result =
            vm->include_file(scope.namespace_value, tool::url_unescape(url.c_str()), false);
        included = result != undefined_value;
    });
    return included;
}

} // namespace qrl
