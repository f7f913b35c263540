// Fuzz target of the path fields' "-filter" conversion: the input (UTF-8) is a filter text.
// A converted list must be well formed for the dialog: pairs of non-empty zero-terminated
// display texts and pattern lists, ended by one more zero, with no zero anywhere else.
#include "behaviors/file_picker_ctl.h"
#include "core/tool_utf.h"

#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    tool::ustring text(tool::utf8_bytes, reinterpret_cast<const char*>(data), int(size));
    tool::array<char16_t> list;
    list.push(u'x');
    if (!html::convert_file_filter(text, list)) {
        check(list.size() == 1 && list[0] == u'x'); // a failed conversion leaves the list alone
        html::all_files_filter(list);
    }
    int n = list.size();
    check(n >= 3 && list[n - 1] == 0 && list[n - 2] == 0);
    // Walk the texts: each one ends at a zero; the display text is never empty, and the
    // list ends after an even number of texts.
    int texts = 0;
    int start = 0;
    for (int i = 0; i < n - 1; ++i) {
        if (list[i] != 0) continue;
        if (texts % 2 == 0) check(i > start);
        ++texts;
        start = i + 1;
    }
    check(start == n - 1);
    check(texts >= 2 && texts % 2 == 0);
    return 0;
}
