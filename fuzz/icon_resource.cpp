// Fuzz target of the icon readers: the input's bytes are an icon file read for several sizes
// (every entry's offset and byte count checked against the data, its BMP or PNG bytes decoded)
// and a packed DIB. No input may crash, read outside its bytes or leak.
#include "graphics/image_conversions.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    // A copy of exactly the input's size, so that the sanitizer sees any read past it.
    std::vector<uint8_t> bytes(data, data + size);
    static const int32_t sizes[][4] = {
        {16, 16, 16, 16}, {32, 32, 16, 16}, {48, 48, 32, 32}, {256, 256, 48, 48}, {8, 8, 256, 256},
    };
    for (const auto& s : sizes) {
        tool::handle<gool::dib32> icon =
            gool::icon_from_resource(s[0], s[1], s[2], s[3], bytes.data(), bytes.size());
        if (icon && icon->is_valid()) (void)icon->row(0)[0];
    }
    tool::handle<gool::dib> picture = gool::dib_from_packed_dib(bytes.data(), bytes.size());
    if (picture && picture->is_valid()) (void)picture->row(0)[0];
    return 0;
}
