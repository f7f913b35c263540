// The script-aware view's construction (the VM it shares with its parent view or its thread, or
// makes) and destruction, the documents' namespaces and the run of their scripts.
#include "view/xview.h"

#include "core/tool_debug.h"
#include "core/tool_os.h"
#include "core/tool_url.h"
#include "dom/html_document.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "net/cabinet.h"
#include "net/html_request.h"
#include "net/http_client.h"
#include "net/url_combine.h"
#include "platform/kernel32/kernel32_time.h"
#include "script/io/stream.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"
#include "script_dom/view_scripts.h"
#include "script_dom/xvm.h"

#include <new>

namespace qrl {

namespace {

// Heap argument of the VMs that views make.
constexpr size_t view_vm_heap = 0x800000;

// The namespaces of a document and of the documents in its frames are let go before the VM
// they are pinned in.
class namespace_release : public html::element_visitor {
public:
    bool visit(html::block* element) override {
        if (html::document* d = dynamic_cast<html::document*>(element))
            d->script_namespace().clear();
        return false;
    }
};

void forget_namespaces(html::document* d) {
    namespace_release release;
    (void)d->walk_pre_order(release, 65535);
}

} // namespace

bool is_remote_document(const html::document* d) {
    tool::string lower(d->url());
    lower.to_lower();
    return lower.starts_with("http:") || lower.starts_with("https:");
}

namespace {

// The longest a remote document's script runs in one call from the engine.
constexpr uint32_t remote_script_time_limit_ms = 10000;

// Runs the body under the run-time limit when the document is remote; local documents' code
// runs as long as it runs.
template <class F>
void limited_for_remote(VM& vm, const html::document* d, F&& body) {
    if (!is_remote_document(d)) {
        body();
        return;
    }
    run_time_limit limit(vm, remote_script_time_limit_ms);
    body();
}

} // namespace

// The time the synchronous fetches of one document's script files share: one fetch time-out
// (the connect time-out) from the start of the first, so stalled servers cannot hold the load
// for a time-out per script.
struct script_fetch_budget {
    uint32_t limit = html::pump::connect_timeout();
    uint32_t started = 0;
    bool begun = false;
    // What is left for the next fetch; 0 when the time is spent.
    uint32_t remaining() {
        if (!begun) {
            begun = true;
            started = GetTickCount();
        }
        uint32_t elapsed = GetTickCount() - started;
        return elapsed >= limit ? 0 : limit - elapsed;
    }
};

xview::xview(html::view* parent_view, bool right_to_left, int reserved)
    : html::view(parent_view, right_to_left) {
    (void)reserved;
    set_view_kind(2);
    for (int channel = 0; channel < 3; ++channel)
        console_streams[channel] = new virtual_console_stream(channel, this);
    if (xview* scripted_parent = dynamic_cast<xview*>(parent_view)) vm = scripted_parent->vm;
    if (!vm) vm = xvm::of(VM::current());
    if (vm) {
        if (vm->ref_count() > 0) vm_reference = vm;
    } else {
        try {
            vm_reference = new xvm(feature_all, view_vm_heap, view_vm_heap);
            vm = vm_reference.ptr();
            vm_owner = true;
            vm->script_loader = this;
            vm->std_input = console_streams[0];
            vm->std_output = console_streams[1];
            vm->std_error = console_streams[2];
        } catch (const std::bad_alloc&) {
            vm = nullptr; // the view works without scripts
        } catch (const error_event&) {
            vm = nullptr;
        }
    }
    if (xvm* machine = xvm::of(vm)) machine->attach_view(this);
}

xview::~xview() {
    shutdown();
    release_vm();
    for (stream*& s : console_streams) {
        delete s;
        s = nullptr;
    }
}

void xview::release_vm() {
    view_object.clear();
    event_object.clear();
    if (doc) forget_namespaces(doc.ptr());
    if (!vm) return;
    if (xvm* machine = xvm::of(vm)) machine->detach_view(this);
    if (vm_owner) {
        if (vm->script_loader == this) vm->script_loader = nullptr;
        for (stream* s : console_streams) {
            if (vm->std_input == s) vm->std_input = blackhole_stream_instance();
            if (vm->std_output == s) vm->std_output = blackhole_stream_instance();
            if (vm->std_error == s) vm->std_error = blackhole_stream_instance();
        }
    }
    vm = nullptr;
    vm_reference = nullptr;
}

const tool::string& xview::script_base_url() {
    if (script_base.is_empty())
        script_base =
            tool::string("file://") + tool::url_escape(tool::host_exe_folder().c_str(), true);
    return script_base;
}

bool xview::resolve_script_request(html::pump::request& request) {
    tool::string lower = request.url;
    lower.to_lower();
    if (lower.starts_with("vantle:")) {
        tool::string rest = request.url.substr(lower.starts_with("vantle://") ? 9 : 7);
        if (!lower.starts_with("vantle://") && rest.starts_with("/")) rest = rest.substr(1);
        const tool::string& base = script_base_url();
        tool::string combined = html::combine_url(base, rest);
        // A URL that ".." takes out of the script base folder is refused: nothing fetches it.
        if (!combined.starts_with(base.c_str())) {
            request.url = tool::string();
            return false;
        }
        request.url = combined;
    }
    if (tool::cabinet::item_count() > 0) {
        tool::handle<tool::cabinet::item> found = tool::cabinet::find(request.url);
        if (!found || found->bytes.is_empty() || found->folder != 0) return false;
        request.data.append(found->bytes);
        request.ready_count.store(1);
        return true;
    }
    xview* owner = dynamic_cast<xview*>(parent);
    return owner && owner->resolve_script_request(request);
}

void xview::on_document_created(html::document* d) {
    if (!vm || !d) return;
    reporting_errors(*vm, [&] {
        value outer = null_value;
        if (d->parent)
            if (html::document* holder = d->parent->get_document())
                // A remote document framed in a local one does not see the local names.
                if (!holder->script_namespace().is_empty() &&
                    (d->script_features() == -1 || holder->script_features() != -1))
                    outer = holder->script_namespace().get();
        value ns = vm->new_object(outer);
        // A remote document's code has only the features its view's host granted.
        if (is_remote_document(d)) VM::confine_namespace(ns, d->script_features());
        d->script_namespace().set(vm, ns);
        namespace_scope scope(*vm, d->script_namespace().get());
        define_namespace_names(d);
    });
}

void xview::run_document_scripts(html::document* d) {
    if (!vm || !d || d->script_namespace().is_empty()) return;
    d->scripts_attached = 1;
    tool::handle<html::view> keep(this);
    tool::handle<html::document> held(d);
    bool stopped = false;
    reporting_errors(*vm, [&] {
        script_fetch_budget fetches;
        namespace_scope scope(*vm, d->script_namespace().get());
        resolve_pending_styles(this, d);
        tool::array<tool::handle<html::block>> scripts;
        html::select_all(
            scripts, d,
            html::wchars(u"script[type='text/quarl'],script[type='application/quarl']"));
        for (int i = 0; i < scripts.size(); ++i) {
            limited_for_remote(*vm, d, [&] {
                run_script_element(d, d->script_namespace().get(), scripts[i].ptr(), fetches);
            });
            // A script that closed the view ends the run.
            if (shutdown_flushed || is_closing() || d->script_namespace().is_empty()) {
                stopped = true;
                return;
            }
        }
        bind_document_prototypes(this, d);
        value self = vm->element_object(d);
        temporary_root self_root(*vm, self);
        (void)call_script_method(self, symbol_value_from_cstr("ready"), d->script_namespace().get(),
                                 0, nullptr, nullptr);
    });
    if (stopped) return;
    reporting_errors(*vm, [&] { vm->collect_garbage(); });
}

void xview::run_script_element(html::document* d, value namespace_value, html::block* element,
                               script_fetch_budget& fetches) {
    tool::ustring src;
    if (element->attributes.get(html::attr_src, src)) {
        tool::string url = html::combine_url(d->url(), tool::string(src));
        tool::handle<html::pump::request> r(new html::pump::request(url, html::pump::kind_script));
        r->synchronous = true;
        if (!d->may_load(url)) {
            tool::debug_print("SCRIPT ERROR: %s may not be loaded by this document\n", url.c_str());
        } else if (!(r->time_limit_ms = fetches.remaining()) ||
                   !html::pump::request_data_sync(this, *r) || r->data.is_empty()) {
            if (vm->std_error)
                (void)vm->std_error->printf(u"Warning: cannot load %S\n", url.c_str());
        } else {
            reporting_errors(*vm, [&] {
                string_stream input(reinterpret_cast<const char*>(r->data.head()), r->data.size());
                input.set_name(tool::url_unescape(url.c_str()));
                include_handler includes(*this);
                (void)vm->load_file(namespace_value, input, nullptr, 0);
            });
        }
    }
    tool::ustring text;
    element->get_text(text);
    if (text.is_empty()) return;
    tool::ustring name = tool::url_unescape(d->url().c_str());
    tool::ustring id;
    if (element->attributes.get(html::attr_id, id)) {
        name += u"#";
        name += id;
    }
    reporting_errors(*vm, [&] {
        string_i_stream input(text.c_str(), uint32_t(text.length()), name);
        include_handler includes(*this);
        (void)vm->load_file(namespace_value, input, nullptr, 0);
    });
}

} // namespace qrl
