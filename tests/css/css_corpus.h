// The public CSS parsing corpus of the python-tinycss2-common package, read at test time: each
// file is one JSON array, read as a value.
#pragma once

#include "core/tool_string.h"
#include "core/tool_value.h"
#include "core/tool_value_text.h"

#include <fstream>
#include <sstream>
#include <string>

namespace css_test {

constexpr char corpus_folder[] = "/usr/share/python-tinycss2-common/css-parsing-tests/";

// The JSON array of a corpus file; false when the file is missing or is no array.
inline bool read_corpus(const char* name, tool::value& cases) {
    std::ifstream file(std::string(corpus_folder) + name, std::ios::binary);
    if (!file) return false;
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::string text = bytes.str();
    tool::ustring units(tool::utf8_bytes, text.data(), int(text.size()));
    int count = units.length();
    cases = tool::value_from_text(units.c_str(), count);
    return cases.is_array() && cases.length() > 0;
}

} // namespace css_test

#define REQUIRE_CORPUS(name, cases)                                                                \
    ASSERT_TRUE(css_test::read_corpus(name, cases))                                                \
        << "cannot read " << css_test::corpus_folder << name                                       \
        << ": the test data package python-tinycss2-common is missing (tools/install-deps.sh)"
