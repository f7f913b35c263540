// The codec base: bounded reading from the input and the refusal record.
#include "graphics/codecs/image_codec.h"

#include "graphics/image_limits.h"

#include <cstdarg>
#include <cstring>

namespace gool {

// Null data makes begin, end and cursor null alike, so remaining() is 0 whatever size says.
image_codec::image_codec(const uint8_t* data, size_t size, tool::array<uint8_t>* output)
    : begin(data), end(data ? data + size : data), cursor(data), output(output),
      max_pixels(current_decode_limits().max_pixels) {}

image_codec::~image_codec() = default;

bool image_codec::read(void* buffer, size_t n) {
    if (n > remaining()) return false;
    // The bound is tested before the cursor moves, so it stays within begin and end; a zero count
    // skips memcpy, whose pointers may then be null.
    if (n) std::memcpy(buffer, cursor, n);
    cursor += n;
    return true;
}

void image_codec::refuse(const char* format, ...) {
    if (refusal.length()) return;
    va_list args;
    va_start(args, format);
    refusal = tool::string::vformat(format, args);
    va_end(args);
}

void image_codec::refuse_pixels() {
    // Set outside refuse(), so the flag holds even when an earlier reason stands.
    past_pixel_limit = true;
    refuse("an image of more than %lld pixels", static_cast<long long>(max_pixels));
}

} // namespace gool
