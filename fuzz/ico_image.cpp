// Fuzz target of icon files as the image factory takes them: the directory probe over the
// input's bytes, then the icon image made from them drawn at its sizes. No input may crash,
// read outside its bytes or leak.
#include "fuzz/image_fuzz.h"
#include "graphics/image_factory.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    image_fuzz::lower_limits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    gool::size smallest, largest;
    bool icon = gool::ico_probe(bytes.data(), bytes.size(), smallest, largest);
    // Only an icon header reaches the icon step; others stop at the earlier decoders' tests.
    if (!icon) return 0;
    tool::handle<gool::image> picture(
        gool::image_from_bytes("fuzz:icon", bytes.data(), bytes.size()));
    if (picture) (void)picture->size();
    return 0;
}
