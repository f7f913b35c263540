// Fuzz target of the XML scanner's tokenizer: the input's bytes are UTF-8 text read through a
// string stream, once as text tokens and once as words. No input may crash or read outside its
// text; the tokens end, names stay within their limit.
#include "script/classes/xml_scanner.h"
#include "script/io/stream.h"

#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void scan(const uint8_t* data, size_t size, bool words) {
    qrl::string_stream input(reinterpret_cast<const char*>(data), int(size));
    qrl::xml_scanner s;
    // A token reads a new character or the one the token before it gave back, so a loop
    // that reads nothing is caught.
    for (size_t count = 0;; ++count) {
        check(count <= 2 * size + 4);
        int t = s.token(&input, words);
        check(t >= qrl::xml_error && t <= qrl::xml_doctype);
        check(s.tag_length <= qrl::xml_name_limit && s.attr_length <= qrl::xml_name_limit);
        if (t == qrl::xml_eof) break;
    }
    check(s.token(&input, words) == qrl::xml_eof);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    scan(data, size, false);
    scan(data, size, true);
    return 0;
}
