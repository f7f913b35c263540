// Fuzz target of the image factory: the input's bytes go through every decoder in its order
// (GIF, BMP, PNG, JPEG, icon file), and a decoded pixel image is encoded again on demand.
// No input may crash, read outside its bytes, leak or make more pixels than the lowered limit.
#include "graphics/image_factory.h"
#include "fuzz/image_fuzz.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    image_fuzz::lower_limits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    tool::handle<gool::image> picture(
        gool::image_from_bytes("fuzz:image", bytes.data(), bytes.size()));
    if (!picture) return 0;
    (void)image_fuzz::touch_image(picture);
    // A small decoded picture also goes through both encoders.
    gool::dib* pixels = gool::dib::pixel_source(picture);
    if (pixels && pixels->is_valid() &&
        int64_t(pixels->size().width) * pixels->size().height < 4096) {
        tool::array<uint8_t> png, jpeg;
        (void)gool::encode_image(picture, png, 1, 0);
        (void)gool::encode_image(picture, jpeg, 2, 50);
    }
    return 0;
}
