// Fuzz target of the SVG reader: the input is an SVG document, recognised by the image probe
// when it holds "<svg" (else read anyway), parsed and rendered into 64 x 64. No input may crash,
// read outside its bytes or run without bound.
#include "graphics/svg/svg_image.h"
#include "graphics/svg/svg_parser.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    tool::handle<gool::image> picture(gool::svg_image_probe(data, size));
    if (picture) {
        static_cast<gool::svg_image*>(picture.ptr())->render(64, 64);
        return 0;
    }
    std::vector<uint8_t> pixels(64 * 64 * 4);
    agg2d canvas;
    canvas.attach(pixels.data(), 64, 64, 64 * 4);
    try {
        agg_svg::parser reader(canvas);
        reader.parse(reinterpret_cast<const char*>(data), size);
    } catch (const agg_svg::exception&) {
    }
    return 0;
}
