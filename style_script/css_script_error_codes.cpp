// The message lookups of the CSS script's error codes, expanded from their tables.
#include "style_script/css_script_error_codes.h"

#include <cstddef>

namespace html {

namespace {

// Expands each error table into an array of codes and texts and finds a code by linear scan, so
// the codes may have gaps, as the run-time table has between 7 and 9.
struct error_row {
    int code;
    const char* message;
};

#define CSS_SCRIPT_ERROR_ROW(code, name, message) {code, message},
const error_row parse_rows[] = {CSS_SCRIPT_PARSE_ERRORS(CSS_SCRIPT_ERROR_ROW)};
const error_row runtime_rows[] = {CSS_SCRIPT_RUNTIME_ERRORS(CSS_SCRIPT_ERROR_ROW)};
#undef CSS_SCRIPT_ERROR_ROW

// N is deduced from the array, so a row added to a table is searched without a count to maintain.
template <size_t N>
const char* message_of(const error_row (&rows)[N], int code) {
    for (const error_row& row : rows)
        if (row.code == code) return row.message;
    return "";
}

} // namespace

const char* css_script_parse_message(int code) {
    return message_of(parse_rows, code);
}

const char* css_script_runtime_message(int code) {
    return message_of(runtime_rows, code);
}

} // namespace html
