// The code-loading slots of the function table while this engine has no source loader: each
// answers false (and leaves the value out untouched) or does nothing.
#include "script/quarl_api_loading.h"

namespace qrl {

void api_set_std_streams(HVM, QuarlHostStream*, QuarlHostStream*, QuarlHostStream*) {}

bool api_load_script(HVM, QuarlValue, QuarlHostStream*, bool, QuarlValue*) { return false; }

bool api_eval_script(HVM, QuarlValue, const VANTLE_UTF16*, const VANTLE_UTF16*, QuarlValue*) {
    return false;
}

bool api_compile_script(HVM, QuarlHostStream*, QuarlHostStream*, bool) { return false; }

bool api_load_compiled(HVM, QuarlHostStream*) { return false; }

} // namespace qrl
