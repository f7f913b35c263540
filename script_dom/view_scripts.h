// What the script-aware view's operations share: the reporting of script errors, the include
// handler that scripts' includes resolve through, and the walks that resolve pending styles and
// bind CSS prototypes.
#pragma once

#include "script/vm/loader.h"
#include "script/vm/vm.h"

#include <new>

namespace html {
class block;
class document;
class view;
} // namespace html

namespace qrl {

class xview;

// Runs the body with the VM's script errors reported on its error stream (the exit error is
// silent) and a lack of memory reported there too; the caller's work goes on.
template <class F>
void reporting_errors(VM& vm, F&& body) {
    try {
        body();
    } catch (const error_event& e) {
        vm.report_error(e);
    } catch (const std::bad_alloc&) {
        vm.report_out_of_memory();
    }
}

// While a script runs, the files it includes resolve against it and load through the view:
// installing saves the VM's loader hook and puts the handler in its place; the destructor puts
// the saved hook back, however the run ended.
class include_handler : public loader {
public:
    explicit include_handler(xview& v);
    ~include_handler();
    include_handler(const include_handler&) = delete;
    include_handler& operator=(const include_handler&) = delete;

    tool::ustring resolve(VM& vm, const tool::ustring& base, const tool::ustring& name) override;
    stream* open(VM& vm, const tool::ustring& url, bool as_text) override;

private:
    xview& view_;
    loader* saved_;
};

// Loads the URL through the view's requests (synchronous, of the kind) as an input stream named
// by the URL; null when it cannot be had or the document may not load it.
stream* open_through_view(xview& v, const tool::ustring& url, int kind, bool as_text);

// Every element under the document whose style is still unresolved gets it resolved.
void resolve_pending_styles(html::view* v, html::document* d);
// Binds the prototype class of every element whose style names one; documents in frames (their
// HTML roots) are left to their own run.
void bind_document_prototypes(xview* v, html::document* d);

// A document that came over the network, or bytes handed over under a network base URL: its
// code runs confined (no files, sockets, storage, code loading or system information).
bool is_remote_document(const html::document* d);

// Defines in the top namespace scope the class `Behavior` with the `$` and `$$` methods.
void define_behavior_class(VM& vm);

} // namespace qrl
