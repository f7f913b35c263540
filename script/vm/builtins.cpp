// The table of the VM's construction steps.
#include "script/vm/builtins.h"

namespace qrl {

namespace {

// Pairs each construction step with the function that carries it out, as a constant table handed
// out by pointer. The rows stand in the same sequence as the builtin_order enumerators, so a new
// step needs its enumerator and its row at matching places. No row count is given out: a walk has
// to stop at the row whose order is end.
const builtin_step steps[] = {
    {builtin_order::object_and_class, "Object and Class", create_object_and_class},
    {builtin_order::type, "Type", create_type_class},
    {builtin_order::function_and_property, "Function and Property", create_function_and_property},
    {builtin_order::array, "Array", create_array_class},
    {builtin_order::symbol, "Symbol", create_symbol_class},
    {builtin_order::string, "String", create_string_class},
    {builtin_order::integer, "Integer", create_integer_class},
    {builtin_order::color, "Color", create_color_class},
    {builtin_order::length, "Length", create_length_class},
    {builtin_order::bytes, "Bytes", create_bytes_class},
    {builtin_order::float_class, "Float", create_float_class},
    {builtin_order::internal_types, "CObject and its companions", create_internal_type_classes},
    {builtin_order::error, "Error", create_error_class},
    {builtin_order::stream, "Stream", create_stream_class},
    {builtin_order::regexp, "RegExp", create_regexp_class},
    {builtin_order::date, "Date", create_date_class},
    {builtin_order::storage, "Storage", create_storage_class},
    {builtin_order::index, "Index", create_index_class},
    {builtin_order::xml_scanner, "XMLScanner", create_xml_scanner_class},
    {builtin_order::system, "System", create_system_class},
    {builtin_order::global_functions, "global functions", create_global_functions},
    {builtin_order::unit_functions, "unit functions", create_unit_functions},
    {builtin_order::math, "Math", create_math_object},
    {builtin_order::code_loader, "code-loading functions", create_loading_functions},
    {builtin_order::end, nullptr, nullptr},
};

} // namespace

// The pointer refers to static constant storage, so callers never free it. Test a row's order
// before using its other fields, because the closing row holds null for both name and create.
const builtin_step* builtin_steps() {
    return steps;
}

} // namespace qrl
