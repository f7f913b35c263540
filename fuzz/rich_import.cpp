// The rich HTML import over outside bytes: loaded as a document (with the UTF-8 flag and on
// the ANSI path), as a marked fragment and as an "HTML Format" text. Each result is exported in
// mode 0, imported and exported again; the two exports must be equal and every document must
// hold the model's invariants.
#include "fuzz_startup.h"

#include "richdoc/rich_check.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_html_format.h"
#include "richdoc/rich_html_reader.h"
#include "richdoc/rich_html_writer.h"
#include "richdoc/rich_visitor.h"
#include "tests/support/rich_export.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using test_support::export_plain;

void check(rubric::document* doc) {
    if (!rubric::check_document(doc).is_empty()) __builtin_trap();
}

tool::handle<rubric::document> load(const uint8_t* bytes, int length,
                                    rich_input_encoding encoding) {
    tool::handle<rubric::document> doc(new rubric::document(nullptr, "file:///fuzz/page.htm"));
    rich_html_reader reader(doc, bytes, length, encoding);
    static_cast<void>(import_html_document(reader, nullptr, nullptr));
    check(doc);
    return doc;
}

// Export, import, export: the second export is the first.
void round_trip(rubric::document* doc) {
    std::string first = export_plain(doc);
    if (first.empty()) return;
    tool::handle<rubric::document> again = load(reinterpret_cast<const uint8_t*>(first.data()),
                                                int(first.size()), rich_input_encoding::utf8);
    if (export_plain(again) != first) __builtin_trap();
}

void fragment(const uint8_t* bytes, int length, int offset, int fragment_length) {
    tool::handle<rubric::document> doc(new rubric::document(nullptr, "file:///fuzz/"));
    rich_html_reader reader(doc, bytes, length, rich_input_encoding::utf8);
    rubric::bookmark start, end;
    static_cast<void>(import_html_fragment(reader, start, end, offset, fragment_length));
    check(doc);
    round_trip(doc);
}

int find(const std::string& text, const char* what) {
    size_t at = text.find(what);
    return at == std::string::npos ? -1 : int(at);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    int length = int(size);
    for (rich_input_encoding encoding : {rich_input_encoding::utf8, rich_input_encoding::ansi}) {
        tool::handle<rubric::document> doc = load(data, length, encoding);
        round_trip(doc);
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    int start = find(text, "<!--StartFragment-->");
    int stop = find(text, "<!--EndFragment-->");
    if (start >= 0 && stop >= start)
        fragment(data, length, start, stop - start);
    else
        fragment(data, length, 0, 0);
    int start_html = 0, end_html = 0, start_fragment = 0, end_fragment = 0;
    tool::string source_url;
    tool::string envelope(text.data(), int(text.size()));
    if (rubric::parse_html_format(envelope, start_html, end_html, start_fragment, end_fragment,
                                  source_url))
        fragment(data + start_html, end_html - start_html, start_fragment - start_html,
                 end_fragment - start_fragment);
    return 0;
}
