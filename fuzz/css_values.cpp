// Reads random text as the value of one declaration of a random property (the first two bytes
// choose it among the 187, the rest are the text, one byte a character) into a declared
// record through the value-list reader and the dispatcher, also as a custom property value;
// then copies, merges and compares the record. A copy must compare equal to its record.
#include "core/tool_startup.h"
#include "css/html_style.h"
#include "css/parse/css_parser.h"
#include "css/parse/css_properties.h"
#include "css/parse/css_value_lists.h"
#include "dom/html_document.h"
#include "fuzz/dictionary_option.h"
#include "platform/kernel32/kernel32_module.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    tool::startup::process_attach(platform_engine_module());
    fuzz_dictionary::add_beside(__FILE__, argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 14)) return 0;
    const int id = (data[0] | data[1] << 8) % html::css_property_count;
    const int length = int(size - 2);
    // The text in a buffer of exactly its size, so that a read past the end is caught.
    std::unique_ptr<char16_t[]> text(new char16_t[size_t(length) + 1]);
    for (int i = 0; i < length; ++i)
        text[size_t(i)] = char16_t(data[size_t(i) + 2]);
    tool::slice<char16_t> chars(text.get(), length);

    tool::handle<html::document> owner(new html::document("http://fuzz.test/dir/page.htm"));
    tool::handle<html::style> record(new html::style());
    {
        css_parser parser(chars, owner.ptr(), "http://fuzz.test/s.css", "k", 1);
        (void)html::parse_and_apply_declaration(*record, parser, html::style_name_by_id(id),
                                                parser.styles);
        check(parser.scanner.position() <= parser.scanner.end());
    }
    {
        css_parser parser(chars, owner.ptr(), "http://fuzz.test/s.css", "k", 1);
        tool::value custom;
        (void)html::parse_custom_property_value(parser, custom);
        check(parser.scanner.position() <= parser.scanner.end());
    }

    tool::handle<html::style> copy(new html::style(*record));
    check(!copy->differs(*record));
    tool::handle<html::style> merged(new html::style());
    merged->merge(record.ptr(), html::merge_all);
    merged->merge(record->ensure_extension(false), html::merge_all);
    (void)merged->differs(*record);
    (void)merged->affects_layout();
    tool::handle<html::style> assigned(new html::style());
    assigned->assign(*record);
    check(!assigned->differs(*record));
    return 0;
}
