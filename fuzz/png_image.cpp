// Fuzz target of one image decoder: the input's bytes are read as PNG files, animated ones too
// (their frames rebuilt as streams of their own). No input may crash, read outside its bytes, leak
// or make more pixels than the lowered limit.
#include "fuzz/image_fuzz.h"
#include "graphics/codecs/image_codec.h"

#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    image_fuzz::lower_limits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    // A copy of exactly the input's size, so that the sanitizer sees any read past it.
    std::vector<uint8_t> bytes(data, data + size);
    gool::png_codec codec(bytes.data(), bytes.size());
    std::unique_ptr<gool::image> picture(codec.decode());
    (void)image_fuzz::touch_image(picture.get());
    return 0;
}
