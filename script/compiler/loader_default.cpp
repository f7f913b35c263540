// The VM's default loader: names are resolved against the base as relative URLs are, and local
// files are opened through the file-stream opener.
#include "script/compiler/loading.h"

#include "core/tool_url.h"
#include "core/tool_utf.h"
#include "script/vm/stream.h"
#include "script/vm/vm.h"

namespace qrl {

tool::ustring default_loader::resolve(VM&, const tool::ustring& base, const tool::ustring& name) {
    if (base.is_empty()) return name;
    tool::string combined = tool::combine_url(tool::to_utf8(base), tool::to_utf8(name));
    return tool::from_utf8(combined);
}

stream* default_loader::open(VM& vm, const tool::ustring& url, bool as_text) {
    // The opener hands reading to the script loader when one is set; this loader only serves
    // while none is, so the call opens the file itself.
    if (vm.script_loader && vm.script_loader != this) return nullptr;
    loader* installed = vm.script_loader;
    vm.script_loader = nullptr;
    stream* s = open_file_stream(vm, url, as_text ? tool::ustring(u"ru") : tool::ustring(u"rb"));
    vm.script_loader = installed;
    return s;
}

default_loader& default_loader_instance() {
    static default_loader instance;
    return instance;
}

loader& VM::active_loader() {
    return script_loader ? *script_loader : default_loader_instance();
}

} // namespace qrl
