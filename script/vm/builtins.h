// The ordered registry of the VM's construction steps after its global namespace: the built-in
// classes and global functions, made in a fixed order.
#pragma once

namespace qrl {

class VM;

// The construction order.
enum class builtin_order : int {
    object_and_class,
    type,
    function_and_property,
    array,
    symbol,
    string,
    integer,
    color,
    length,
    bytes,
    float_class,
    internal_types, // CObject and its companions
    error,
    stream, // with stdin, stdout, stderr
    regexp,
    date,
    storage,
    index,
    xml_scanner,
    system,
    global_functions,
    unit_functions, // px, em, ..., color, length
    math,
    code_loader, // only with the code-loading feature
    end
};

struct builtin_step {
    builtin_order order;
    const char* name;
    void (*create)(VM& vm);
};

// The steps in construction order, ended by a row whose order is builtin_order::end. Each
// built-in class adds its row to this table (builtins.cpp) where its order puts it.
const builtin_step* builtin_steps();

// The steps, each defined beside the class it makes.
void create_object_and_class(VM& vm);
void create_type_class(VM& vm);
void create_symbol_class(VM& vm);
void create_function_and_property(VM& vm);
void create_array_class(VM& vm);
void create_string_class(VM& vm);
void create_integer_class(VM& vm);
void create_color_class(VM& vm);
void create_length_class(VM& vm);
void create_bytes_class(VM& vm);
void create_float_class(VM& vm);
void create_internal_type_classes(VM& vm);
void create_error_class(VM& vm);
void create_regexp_class(VM& vm);
void create_date_class(VM& vm);
// Storage and Index (storage.cpp, storage_index.cpp).
void create_storage_class(VM& vm);
void create_index_class(VM& vm);
// Stream, with the globals stdin, stdout and stderr.
void create_stream_class(VM& vm);
// The System class (system_class.cpp).
void create_system_class(VM& vm);
// XMLScanner (xml_scanner_class.cpp).
void create_xml_scanner_class(VM& vm);
// hash, symbol, rand, gc, toInteger, toFloat, dumpScopes, missed, crackUrl, membersOf.
void create_global_functions(VM& vm);
// px, pt, pc, in, em, ex, pr, flex, mm, cm, dip, color, length (color_length.cpp).
void create_unit_functions(VM& vm);
// load, eval, parseData, emit, compile, loadbc, store, fetch, inspectCode (with feature 0x4).
void create_loading_functions(VM& vm);
// The global Math object (math_object.cpp).
void create_math_object(VM& vm);

} // namespace qrl
