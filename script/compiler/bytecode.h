// Compiled script files and stored values: one big-endian tagged format written by the bytecode
// writer and read by the bytecode reader over script streams, and the check every code object
// read from outside passes before it may run.
//
// File layout: "c", the kind (1 compiled code, 2 stored value), the version 1024, the symbol
// count and the symbol entries (a 32-bit length and the 8-bit name each), then one tagged value.
#pragma once

#include "script/vm/value.h"

#include <cstdint>

namespace qrl {

class VM;
class stream;

// The tags of the values in a file.
enum bytecode_tag : uint8_t {
    tag_undefined = 0,
    tag_null = 1,
    tag_true = 2,
    tag_false = 3,
    tag_reference = 4, // an array or object written earlier, by its position in writing order
    tag_compiled_code = 5,
    tag_array = 6,
    tag_object = 7,
    tag_symbol = 8,
    tag_string = 9,
    tag_integer = 10,
    tag_float = 11,
    tag_bytes = 12,
    tag_date = 13,
    tag_color = 14,
    tag_length = 15,
};

constexpr uint8_t bytecode_magic = 99; // "c"
constexpr uint8_t file_kind_code = 1;
constexpr uint8_t file_kind_value = 2;
constexpr uint32_t bytecode_version = 1024;

// Values nest at most this deep (arrays in arrays, code objects in code objects) in a file read
// or written; deeper input is refused instead of exhausting the thread's stack.
constexpr int value_nesting_limit = 256;
// A symbol name read from a file is at most this long.
constexpr uint32_t symbol_name_limit = 1u << 20;
// A code object has at most this many elements: literal operands are 16 bits.
constexpr uint32_t code_element_limit = 65536;
// A code object's bytecode is at most this long: jump targets are 16 bits.
constexpr uint32_t bytecode_length_limit = 65536;

class bytecode_writer {
public:
    // Writes the code object as a compiled-code file: header with kind 1, its symbol table and the
    // code (tag 5). A failed write raises error 12 "Writing file"; a code object holding a value
    // the format cannot represent is not written and answers false.
    [[nodiscard]] static bool write_code(VM& vm, stream& output, value code_object);
    // Writes the value as a stored-value file (kind 2); true when everything was written.
    [[nodiscard]] static bool store(VM& vm, stream& output, value v);
    // Compiling a source stream and writing its code (write_compiled) is defined by the loader.
    [[nodiscard]] static bool write_compiled(VM& vm, stream& source, stream& output,
                                             bool template_mode);
};

class bytecode_reader {
public:
    // Reads "c", the kind byte 1 and the version: true when they are 99, 1 and 1024. With raise
    // set, a wrong first or second byte raises error 22 and a wrong version error 23; otherwise
    // the answer is false.
    [[nodiscard]] static bool check_header(VM& vm, stream& input, bool raise);
    // Reads a compiled-code file (header errors raise as above): false when the symbol table
    // cannot be read; otherwise true with code the checked code object, or undefined when the
    // value was no code object, was malformed or failed its check.
    [[nodiscard]] static bool read_compiled(VM& vm, stream& input, value& code);
    // Reads a compiled-code file and runs its code as a function of the current namespace with
    // no arguments. False when the symbol table cannot be read; true otherwise, also when the
    // code was malformed or failed its check, in which case nothing runs.
    [[nodiscard]] static bool load_stream(VM& vm, stream& input);
    // Reads a stored-value file into out; true on success.
    [[nodiscard]] static bool fetch(VM& vm, stream& input, value& out);
    // Opening a path and loading it (load_path) is defined by the loader.
    [[nodiscard]] static bool load_path(VM& vm, const char16_t* path);
};

// True when the code object may run: well-formed elements and function header, every opcode
// known, every instruction inside the code, jump targets at instruction starts, literal operands
// within the code object, local operands naming a slot, the value stack never taken below the
// frame, and no path that runs past the end of the code. Nested code objects are checked when
// they are read, each by itself.
bool check_code_object(value code_object);

} // namespace qrl
