// How exports hand texts to the host: in the next buffer of the calling thread's ring of its
// kind (valid until sixteen further calls of that kind on the thread), or once to a receiver
// of the "CB" forms. Both texts are zero-terminated.
#pragma once

#include "api/include/vantle_dom.h"

#include "core/tool_string.h"

#include <cstdint>

namespace api {

// A copy of the text in the next 16-bit buffer. Throws std::bad_alloc when memory runs out.
const char16_t* text_result(const char16_t* text, int length);
inline const char16_t* text_result(const tool::ustring& text) {
    return text_result(text.c_str(), text.length());
}
// A copy of the bytes (UTF-8) in the next 8-bit buffer.
const char* bytes_result(const char* bytes, int length);
inline const char* bytes_result(const tool::string& text) {
    return bytes_result(text.c_str(), text.length());
}

// Calls the receiver once with a zero-terminated copy of the text.
void pass_text(VantleStringReceiver receiver, void* param, const char16_t* text, int length);
void pass_bytes(VantleByteReceiver receiver, void* param, const uint8_t* bytes, int length);

} // namespace api
