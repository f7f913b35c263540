// Texts handed to the host: the per-thread result rings and the callback forms.
#include "api/text_results.h"

#include "core/tool_array.h"
#include "dom/html_writer.h"

namespace api {

namespace {

template <class T>
void fill(tool::array<T>& buffer, const T* text, int length) {
    if (length > 0) buffer.append(text, length);
    buffer.push(T(0));
}

} // namespace

const char16_t* text_result(const char16_t* text, int length) {
    tool::array<char16_t>* buffer = html::next_api_string_buffer();
    fill(*buffer, text, length);
    return buffer->head();
}

const char* bytes_result(const char* bytes, int length) {
    tool::array<uint8_t>* buffer = html::next_api_byte_buffer();
    fill(*buffer, reinterpret_cast<const uint8_t*>(bytes), length);
    return reinterpret_cast<const char*>(buffer->head());
}

void pass_text(VantleStringReceiver receiver, void* param, const char16_t* text, int length) {
    if (!receiver) return;
    if (length < 0) length = 0;
    tool::array<char16_t> copy;
    fill(copy, text, length);
    receiver(copy.head(), unsigned(length), param);
}

void pass_bytes(VantleByteReceiver receiver, void* param, const uint8_t* bytes, int length) {
    if (!receiver) return;
    if (length < 0) length = 0;
    tool::array<uint8_t> copy;
    fill(copy, bytes, length);
    receiver(copy.head(), unsigned(length), param);
}

} // namespace api
