// Fuzz target of script responses: the input's first line is a response's content type and the
// rest its bytes, converted to a script value as a script's request receives it (JSON read as
// data, script types of a request without a local document as text, text as a Stream, the rest
// as Bytes); the same bytes then go through the archive step as a zip fetched under a URL whose
// "#" names the item of the first line. A bad input may raise script errors, never fault, and
// never leaves the bytes in place of a missing item.
#include "fuzz/fuzz_startup.h"
#include "net/archive_documents.h"
#include "net/cabinet.h"
#include "script/vm/vm.h"
#include "script_dom/element_requests.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// One VM for the whole run, torn down at exit.
qrl::VM* the_vm = nullptr;

qrl::VM& fuzz_vm() {
    if (!the_vm) {
        the_vm = new qrl::VM(qrl::feature_all, 0x800000, 0x800000);
        std::atexit([] { delete the_vm; });
    }
    return *the_vm;
}

void check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t line = input.find('\n');
    std::string type = input.substr(0, line);
    std::string body = line == std::string::npos ? std::string() : input.substr(line + 1);

    qrl::VM& vm = fuzz_vm();
    tool::handle<html::pump::request> response(
        new html::pump::request("http://fuzz/answer", html::pump::kind_raw_data));
    response->content_type = type.c_str();
    response->data.append(reinterpret_cast<const uint8_t*>(body.data()), int(body.size()));
    try {
        qrl::namespace_scope scope(vm, vm.global_namespace());
        (void)qrl::response_to_script(vm, *response);
    } catch (const qrl::error_event&) {
    }
    vm.collect_garbage();

    tool::handle<html::pump::request> archive(
        new html::pump::request(("file:///fuzz/a.zip#" + type).c_str(), html::pump::kind_document));
    archive->data.append(reinterpret_cast<const uint8_t*>(body.data()), int(body.size()));
    bool is_zip = body.size() > 10 && body.compare(0, 4, "PK\3\4") == 0;
    if (!html::pump::unpack_archive(*archive))
        check(archive->data.is_empty());
    else if (!is_zip)
        check(archive->data.size() == int(body.size()));
    tool::cabinet::clear();
    return 0;
}
