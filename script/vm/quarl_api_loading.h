// The function table's slots that load, evaluate and compile code through host streams and
// that replace the standard streams by host streams. The table is the VM's; these slots' bodies
// call the compiler and live with it (script/compiler/quarl_api_loading.cpp).
#pragma once

#include "api/include/vantle_quarl.h"

namespace qrl {

class VM;

// The VM behind a handle, or null for a null or dead one. The thread's current VM is live.
VM* live_vm(HVM handle);

// Replaces the VM's standard input, output and error streams by host streams over the host
// objects.
void api_set_std_streams(HVM vm, QuarlHostStream* input, QuarlHostStream* output,
                         QuarlHostStream* error);
// Loads and runs the stream's source in the namespace (zero: the global one); with print set
// its template output goes to the VM's output stream.
[[nodiscard]] bool api_load_script(HVM vm, QuarlValue namespace_value, QuarlHostStream* input,
                                   bool print, QuarlValue* out);
// Evaluates the text in the namespace; url names the source in messages.
[[nodiscard]] bool api_eval_script(HVM vm, QuarlValue namespace_value, const VANTLE_UTF16* text,
                                   const VANTLE_UTF16* url, QuarlValue* out);
// Writes the compiled form of the input's source to the output.
[[nodiscard]] bool api_compile_script(HVM vm, QuarlHostStream* input, QuarlHostStream* output,
                                      bool template_mode);
// Loads and runs a compiled file.
[[nodiscard]] bool api_load_compiled(HVM vm, QuarlHostStream* input);

} // namespace qrl
