// The file forms of the bytecode writer and reader: compiling a source stream and writing its
// code, and opening a compiled file by its path and loading it.
#include "script/compiler/bytecode.h"

#include "script/compiler/compiler.h"
#include "script/compiler/loading.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/stream.h"
#include "script/vm/vm.h"

namespace qrl {

bool bytecode_writer::write_compiled(VM& vm, stream& source, stream& output, bool template_mode) {
    value function = compiler_of(vm).compile_file(source, template_mode, 0);
    if (function == value{}) return true;
    value code = object_of<function_layout>(function)->code;
    temporary_root code_root(vm, code);
    return write_code(vm, output, code); // false when the code holds what no file can store
}

bool bytecode_reader::load_path(VM& vm, const char16_t* path) {
    tool::ustring name = path ? tool::ustring(path) : tool::ustring();
    stream* input = open_file_stream(vm, name, tool::ustring(u"rb"));
    if (!input) vm.raise_error(qrl_error::file_not_found, name.c_str());
    stream_closer closer(input);
    return load_stream(vm, *input);
}

} // namespace qrl
