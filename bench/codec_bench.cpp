// The image codecs beside stb_image and stb_image_write (and giflib for GIF): decoding a
// photo-sized picture (1920 x 1280) from PNG, JPEG (quality 85), GIF and BMP, and encoding it as
// PNG and JPEG. Every peer decodes the same bytes, written once before the runs.
#include "graphics/codecs/image_codec.h"
#include "graphics/dib_section.h"
#include "graphics/gool_dib.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int width = 1920;
constexpr int height = 1280;

// A photo-like picture: smooth light over the frame with fine texture and some sharp edges, so
// that neither codec meets a trivial case.
uint8_t channel(int x, int y, int c, uint32_t& noise) {
    // The generator's state lives with the caller and moves on at each call, so the grain depends
    // on the order in which photo() visits rows, pixels and channels.
    noise = noise * 1664525u + 1013904223u;
    int smooth = (x * (3 + c) + y * (5 - c)) / 24;
    int ripple = ((x / 37 + y / 23 + c) & 1) ? 18 : 0;
    // The top four bits give 0 to 15, so the grain runs from -8 to 7.
    int grain = int(noise >> 28) - 8;
    // Folds the value into a wave that climbs to 255 and falls back without a jump. At x = 1000, y
    // = 600, c = 0 the light is 250 and the ripple 18; with no grain that is 268, which folds to
    // 243. A sum of -8 masks to 504 and folds to 7.
    int v = (smooth + ripple + grain) & 511;
    return uint8_t(v > 255 ? 511 - v : v);
}

tool::handle<gool::dib_section> photo() {
    tool::handle<gool::dib_section> picture(new gool::dib_section(width, height));
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture->row(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] = channel(x, y, c, noise);
    }
    return picture;
}

// The same picture as RGB bytes in rows from the top, the form stb_image_write takes.
std::vector<uint8_t> rgb_rows(gool::dib_section& picture) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = picture.row(y);
        // The cast comes first so that the offset is computed in size_t; the whole picture takes
        // 7,372,800 bytes.
        uint8_t* out = &rgb[size_t(y) * width * 3];
        for (int x = 0; x < width; ++x) {
            // The section keeps blue, green, red, so the outer two channels change places.
            out[x * 3] = row[x * 3 + 2];
            out[x * 3 + 1] = row[x * 3 + 1];
            out[x * 3 + 2] = row[x * 3];
        }
    }
    return rgb;
}

// Has the signature stb_image_write expects of its output function; context is the vector that was
// passed along with it. It may be called many times for one picture, so it appends.
void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// giflib compares the returned count with the one it asked for and takes any other number as a
// failed write.
int gif_write(GifFileType* file, const GifByteType* data, int size) {
    append_bytes(file->UserData, const_cast<GifByteType*>(data), size);
    return size;
}

// The picture in 6 x 7 x 6 levels of red, green and blue, written by giflib.
std::vector<uint8_t> gif_file(const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> out;
    int error = 0;
    // The address of out becomes the file's UserData, which gif_write appends to, so the vector
    // must stay in place until the file is closed.
    GifFileType* file = EGifOpen(&out, gif_write, &error);
    GifColorType colours[256] = {};
    // An index is red * 42 + green * 6 + blue, with levels 0 to 5, 0 to 6 and 0 to 5. Index 100
    // splits into 2, 2 and 4, the colour 102, 84, 204. The last four of the 256 entries stay
    // black; a GIF colour table needs a power of two.
    for (int i = 0; i < 252; ++i)
        colours[i] = {uint8_t(i / 42 * 51), uint8_t(i / 6 % 7 * 42), uint8_t(i % 6 * 51)};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    EGifPutScreenDesc(file, width, height, 8, 0, map);
    EGifPutImageDesc(file, 0, 0, width, height, false, nullptr);
    std::vector<GifPixelType> line(width);
    for (int y = 0; y < height; ++y) {
        // Each channel is rounded down to its level, the inverse of the table above: 200, 100, 50
        // gives 3 * 42 + 2 * 6 + 0 = 138. White gives 251, the highest index in use.
        const uint8_t* p = &rgb[size_t(y) * width * 3];
        for (int x = 0; x < width; ++x, p += 3)
            line[size_t(x)] = GifPixelType(p[0] / 51 * 42 + p[1] / 42 * 6 + p[2] / 51);
        EGifPutLine(file, line.data(), width);
    }
    // Closing writes the end of the file, so out is complete only after this. giflib keeps its own
    // copy of the colour map, which is why map is freed separately.
    EGifCloseFile(file, &error);
    GifFreeMapObject(map);
    return out;
}

// PNG, JPEG and BMP are written by the engine's own encoders and the GIF by giflib; every decoder
// of a format then reads the same bytes.
struct material {
    // Must be declared before rgb: members are initialised in this order, and rgb is made from the
    // finished picture.
    tool::handle<gool::dib_section> picture;
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> png, jpeg, gif, bmp;

    material() : picture(photo()), rgb(rgb_rows(*picture)) {
        tool::array<uint8_t> bytes;
        (void)gool::png_codec(nullptr, 0, &bytes).encode(picture, 0);
        png.assign(bytes.head(), bytes.head() + bytes.size());
        // One array serves three encoders in turn, so it has to be emptied after each result is
        // copied out, or the next file would start with the last one's bytes.
        bytes.clear();
        (void)gool::jpeg_codec(nullptr, 0, &bytes).encode(picture, 85);
        jpeg.assign(bytes.head(), bytes.head() + bytes.size());
        bytes.clear();
        (void)gool::bmp_codec(nullptr, 0, &bytes).encode(picture, 0);
        bmp.assign(bytes.head(), bytes.head() + bytes.size());
        gif = gif_file(rgb);
    }
};

// Built at the first call. The benchmarks call it before their loops, so the encoding of the
// inputs is not measured.
const material& files() {
    static const material m;
    return m;
}

template <class Codec>
void decode_vantle(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    for (auto _ : state) {
        Codec codec(bytes.data(), bytes.size());
        // The pointer owns the decoded image and frees it at the end of each turn, within the
        // timing, as decode_stb does with its pixels.
        std::unique_ptr<gool::image> picture(codec.decode());
        if (!picture) state.SkipWithError("no image");
        benchmark::DoNotOptimize(picture.get());
    }
    // The rate counts packed bytes, so it compares decoders of the same file; between formats it
    // says little, as their files differ in size.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void decode_stb(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        // The final 0 asks for the channels the file has, so stb does no conversion to another
        // count.
        stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 0);
        if (!pixels) state.SkipWithError("no image");
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// A reading position over borrowed bytes. at never passes the end, which keeps the subtraction in
// gif_read from wrapping.
struct gif_source {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

int gif_read(GifFileType* file, GifByteType* out, int n) {
    auto* source = static_cast<gif_source*>(file->UserData);
    size_t left = source->bytes->size() - source->at;
    // Near the end fewer bytes than asked for are copied, and at the end none; giflib sees the
    // short count and reports a read error.
    size_t take = std::min(left, size_t(n));
    std::memcpy(out, source->bytes->data() + source->at, take);
    source->at += take;
    return int(take);
}

void decode_giflib(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    for (auto _ : state) {
        // A new source for every turn, since reading moves the position and the next decoding must
        // begin at byte 0.
        gif_source source{&bytes, 0};
        int error = 0;
        GifFileType* file = DGifOpen(&source, gif_read, &error);
        // DGifSlurp reads and unpacks every image of the file, which makes this comparable to a
        // full decode. The null test comes first, so it is not called on a file that did not open.
        if (!file || DGifSlurp(file) != GIF_OK) state.SkipWithError("no image");
        benchmark::DoNotOptimize(file);
        if (file) DGifCloseFile(file, &error);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void png_decode_vantle(benchmark::State& s) {
    decode_vantle<gool::png_codec>(s, files().png);
}
void png_decode_stb(benchmark::State& s) {
    decode_stb(s, files().png);
}
void jpeg_decode_vantle(benchmark::State& s) {
    decode_vantle<gool::jpeg_codec>(s, files().jpeg);
}
void jpeg_decode_stb(benchmark::State& s) {
    decode_stb(s, files().jpeg);
}
void gif_decode_vantle(benchmark::State& s) {
    decode_vantle<gool::gif_codec>(s, files().gif);
}
void gif_decode_stb(benchmark::State& s) {
    decode_stb(s, files().gif);
}
void gif_decode_giflib(benchmark::State& s) {
    decode_giflib(s, files().gif);
}
void bmp_decode_vantle(benchmark::State& s) {
    decode_vantle<gool::bmp_codec>(s, files().bmp);
}
void bmp_decode_stb(benchmark::State& s) {
    decode_stb(s, files().bmp);
}

// The codec gets no input bytes, only the array to write to. An encode result of 0 counts as
// failure.
template <class Codec>
void encode_vantle(benchmark::State& state, int quality) {
    const material& m = files();
    for (auto _ : state) {
        // Starts empty on each turn, so the growth of the output is part of the time, as it is
        // with the vectors of the stb versions.
        tool::array<uint8_t> out;
        if (Codec(nullptr, 0, &out).encode(m.picture, quality) == 0)
            state.SkipWithError("nothing written");
        benchmark::DoNotOptimize(out.head());
    }
}

void png_encode_vantle(benchmark::State& s) {
    encode_vantle<gool::png_codec>(s, 0);
}
void jpeg_encode_vantle(benchmark::State& s) {
    // The same quality number as in jpeg_encode_stb and in the file used for decoding.
    encode_vantle<gool::jpeg_codec>(s, 85);
}

void png_encode_stb(benchmark::State& state) {
    const material& m = files();
    for (auto _ : state) {
        std::vector<uint8_t> out;
        // The last argument is the length of a row in bytes; the rows of rgb follow each other
        // without padding.
        if (!stbi_write_png_to_func(append_bytes, &out, width, height, 3, m.rgb.data(), width * 3))
            state.SkipWithError("nothing written");
        benchmark::DoNotOptimize(out.data());
    }
}

void jpeg_encode_stb(benchmark::State& state) {
    const material& m = files();
    for (auto _ : state) {
        std::vector<uint8_t> out;
        if (!stbi_write_jpg_to_func(append_bytes, &out, width, height, 3, m.rgb.data(), 85))
            state.SkipWithError("nothing written");
        benchmark::DoNotOptimize(out.data());
    }
}

} // namespace

// Names share the part before the slash, so the results of one task can be matched across
// libraries.
#define CODEC_BENCH(function, name) BENCHMARK(function)->Name(name)->Unit(benchmark::kMillisecond)

CODEC_BENCH(png_decode_vantle, "decode_png_1920x1280/vantle");
CODEC_BENCH(png_decode_stb, "decode_png_1920x1280/stb");
CODEC_BENCH(jpeg_decode_vantle, "decode_jpeg_1920x1280/vantle");
CODEC_BENCH(jpeg_decode_stb, "decode_jpeg_1920x1280/stb");
CODEC_BENCH(gif_decode_vantle, "decode_gif_1920x1280/vantle");
CODEC_BENCH(gif_decode_stb, "decode_gif_1920x1280/stb");
CODEC_BENCH(gif_decode_giflib, "decode_gif_1920x1280/giflib");
CODEC_BENCH(bmp_decode_vantle, "decode_bmp_1920x1280/vantle");
CODEC_BENCH(bmp_decode_stb, "decode_bmp_1920x1280/stb");
CODEC_BENCH(png_encode_vantle, "encode_png_1920x1280/vantle");
CODEC_BENCH(png_encode_stb, "encode_png_1920x1280/stb");
CODEC_BENCH(jpeg_encode_vantle, "encode_jpeg_1920x1280/vantle");
CODEC_BENCH(jpeg_encode_stb, "encode_jpeg_1920x1280/stb");
