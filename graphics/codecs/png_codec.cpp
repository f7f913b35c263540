// The PNG codec over libpng: still images, animated PNG assembled from frames that libpng
// decodes one rebuilt stream at a time, and the 8-bit RGB or RGBA encoder. Every library call
// runs under a recovery point: a library error ends the call, never the process, and nothing is
// printed.
#include "graphics/codecs/image_codec.h"

#include "graphics/codecs/animated_image.h"
#include "graphics/codecs/apng_frames.h"
#include "graphics/dib_section.h"
#include "graphics/gool_dib.h"
#include "graphics/image_limits.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace gool {

namespace {

// What the error callback leaves: libpng's message, kept for the limit test.
struct png_error_record {
    char message[128] = {};
    bool over_limit = false;
};

[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
    auto* record = static_cast<png_error_record*>(png_get_error_ptr(png));
    if (record && message) {
        std::strncpy(record->message, message, sizeof record->message - 1);
        if (std::strstr(message, "exceeds user limit")) record->over_limit = true;
    }
    png_longjmp(png, 1);
}

// The header check warns of each side past the user limit before its one error.
void on_png_warning(png_structp png, png_const_charp message) {
    auto* record = static_cast<png_error_record*>(png_get_error_ptr(png));
    if (record && message && std::strstr(message, "exceeds user limit")) record->over_limit = true;
}

// One run of libpng over a stream, and what it made. Everything with a destructor lives here,
// outside the function that holds the recovery point, so that a long jump skips nothing.
struct png_read_job {
    png_read_job(image_codec& source, apng_collector* collector, int64_t max_pixels)
        : source(source), collector(collector), max_pixels(max_pixels) {}
    ~png_read_job() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    png_read_job(const png_read_job&) = delete;
    png_read_job& operator=(const png_read_job&) = delete;

    image_codec& source;
    apng_collector* collector; // null for a frame's stream
    int64_t max_pixels;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_error_record error;
    uint32_t width = 0;
    uint32_t height = 0;
    png_stream_header header; // the file's chunks that frame streams repeat
    std::unique_ptr<dib> picture;
    tool::array<uint8_t*> rows;
    bool failed = false;     // a library error ended the run
    bool image_read = false; // every row of the image was read
    bool over_limit = false;
};

void png_read_bytes(png_structp png, png_bytep out, size_t n) {
    auto* source = static_cast<image_codec*>(png_get_io_ptr(png));
    if (!source->read(out, n)) png_error(png, "PNG read error");
}

// Hands the animation chunks to the collector: 1 handled, -1 when the chunk cannot be kept
// (which libpng turns into an error).
int png_read_chunk(png_structp png, png_unknown_chunkp chunk) {
    auto* job = static_cast<png_read_job*>(png_get_user_chunk_ptr(png));
    if (!job || !job->collector) return 1;
    bool kept = false;
    try {
        char name[5];
        std::memcpy(name, chunk->name, 4);
        name[4] = 0;
        job->collector->set_canvas(png_get_image_width(png, job->info),
                                   png_get_image_height(png, job->info));
        kept = job->collector->add_chunk(name, chunk->data, chunk->size);
    } catch (...) {
        kept = false;
    }
    return kept ? 1 : -1;
}

// IHDR's fields and the PLTE, tRNS and gAMA chunks as the file has them, before the
// transformations change what libpng reports.
void capture_header(png_read_job& job, int bit_depth, int color_type, int interlace) {
    png_stream_header& h = job.header;
    h.bit_depth = uint8_t(bit_depth);
    h.color_type = uint8_t(color_type);
    h.interlace = uint8_t(interlace);
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(job.png, job.info, &palette, &entries) == PNG_INFO_PLTE) {
        for (int i = 0; i < entries; ++i) {
            const uint8_t rgb[3] = {palette[i].red, palette[i].green, palette[i].blue};
            h.palette.append(rgb, 3);
        }
    }
    png_bytep alphas = nullptr;
    int count = 0;
    png_color_16p color = nullptr;
    if (png_get_tRNS(job.png, job.info, &alphas, &count, &color) == PNG_INFO_tRNS) {
        if (color_type == PNG_COLOR_TYPE_PALETTE) {
            if (count > 0) h.transparency.append(alphas, count);
        } else if (color) {
            const uint16_t samples[3] = {color->red, color->green, color->blue};
            const uint8_t grey[2] = {uint8_t(color->gray >> 8), uint8_t(color->gray)};
            if (color_type == PNG_COLOR_TYPE_GRAY) {
                h.transparency.append(grey, 2);
            } else {
                for (uint16_t s : samples) {
                    const uint8_t bytes[2] = {uint8_t(s >> 8), uint8_t(s)};
                    h.transparency.append(bytes, 2);
                }
            }
        }
    }
    png_fixed_point gamma = 0;
    if (png_get_gAMA_fixed(job.png, job.info, &gamma) == PNG_INFO_gAMA && gamma > 0) {
        h.has_gamma = true;
        h.gamma = uint32_t(gamma);
    }
}

// The library's part of a decode, under its recovery point. How far it came is left in the job.
void run_read(png_read_job& job) {
    png_structp png = job.png;
    png_infop info = job.info;
    if (setjmp(png_jmpbuf(png))) {
        job.failed = true;
        job.over_limit = job.error.over_limit;
        return;
    }
    png_set_read_fn(png, &job.source, png_read_bytes);
    png_set_read_user_chunk_fn(png, &job, png_read_chunk);
    auto side = png_uint_32(std::min<int64_t>(job.max_pixels, PNG_UINT_31_MAX));
    png_set_user_limits(png, side, side);
    // No chunk outside the image data can be longer than the bytes that remain.
    png_set_chunk_malloc_max(png, job.source.remaining() + 1);
    png_read_info(png, info);
    png_set_bgr(png);
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, color_type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bit_depth, &color_type, &interlace, nullptr, nullptr);
    if (int64_t(width) * int64_t(height) > job.max_pixels) {
        job.over_limit = true;
        return;
    }
    job.width = width;
    job.height = height;
    if (job.collector) {
        job.collector->set_canvas(width, height);
        job.collector->image_started();
        if (job.collector->is_animated()) capture_header(job, bit_depth, color_type, interlace);
    }

    if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (color_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bit_depth == 16) png_set_strip_16(png);
    if (bit_depth < 8) png_set_packing(png);
    // Opaque pixels asked for in 32 bits get an alpha of 255 from the library itself.
    bool has_alpha = (color_type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    if (!has_alpha && job.source.form == decoded_form::four_bytes)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    double file_gamma = 0.45455;
    if (png_get_valid(png, info, PNG_INFO_gAMA)) png_get_gAMA(png, info, &file_gamma);
    png_set_gamma(png, 2.2, file_gamma);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    size_t channels = png_get_rowbytes(png, info) / width;
    if (channels == 3)
        job.picture.reset(new dib_section(int32_t(width), int32_t(height)));
    else if (channels == 4)
        job.picture.reset(new dib32(int32_t(width), int32_t(height)));
    if (!job.picture || !job.picture->is_valid()) {
        job.picture.reset();
        return;
    }
    job.rows.set_size(int32_t(height));
    for (int32_t y = 0; y < int32_t(height); ++y)
        job.rows[y] = job.picture->row(y);
    png_read_image(png, job.rows.head());
    job.image_read = true;
    // With the info structure: without it libpng skips the chunks after the image unread.
    png_read_end(png, info);
}

void read_png(png_read_job& job) {
    job.png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &job.error, on_png_error, on_png_warning);
    if (job.png) job.info = png_create_info_struct(job.png);
    if (!job.png || !job.info) {
        job.failed = true;
        return;
    }
    run_read(job);
}

// Alpha into the transparency convention over the whole picture: rows that the library never
// reached hold alpha 0 and so become fully transparent.
void finish_picture(png_read_job& job) {
    // Only a 32-bit picture is its own dib32: another kind would answer a converted copy.
    if (!job.picture || job.picture->bytes_per_pixel() != 4) return;
    if (dib32* pixels = job.picture->as_dib32()) invert_alpha_byte(*pixels);
}

// A frame of the animation decoded from its own stream; null unless every row was read.
std::unique_ptr<dib> decode_frame(const png_stream_header& header, const apng_frame& frame,
                                  int64_t max_pixels) {
    tool::array<uint8_t> stream = build_frame_stream(header, frame);
    if (stream.is_empty()) return nullptr;
    png_codec source(stream.head(), size_t(stream.size()));
    png_read_job job(source, nullptr, max_pixels);
    read_png(job);
    if (!job.image_read) return nullptr;
    finish_picture(job);
    return std::move(job.picture);
}

int32_t frame_delay(const apng_frame_control& c) {
    if (c.delay_numerator == 0) return 1;
    int32_t delay = int32_t(c.delay_numerator) * 1000 /
                    (c.delay_denominator ? int32_t(c.delay_denominator) : 100);
    return delay ? delay : 1;
}

int32_t frame_dispose(const apng_frame_control& c) {
    return c.dispose == 1 ? 2 : c.dispose == 2 ? 3 : 1;
}

int32_t frame_blend(const apng_frame_control& c) {
    return c.blend == 1 ? 0 : 1;
}

// The animation from the gathered frames: frames are taken in order until one cannot be had
// (its data does not decode, or the frames would pass the pixel limit). No frame gives the
// file's image, one frame its own image, more an animated image of the canvas.
image* assemble_animation(png_codec& codec, png_read_job& job, const apng_collector& collector,
                          int64_t max_pixels) {
    struct decoded_frame {
        std::unique_ptr<dib> picture;
        const apng_frame_control* control;
    };
    std::vector<decoded_frame> decoded;
    const tool::array<apng_frame>& frames = collector.frames();
    int64_t pixel_sum = 0;
    bool all_taken = true;
    for (int i = 0; i < frames.size(); ++i) {
        const apng_frame& frame = frames[i];
        int64_t pixels = int64_t(frame.control.width) * frame.control.height;
        if (pixels > max_pixels - pixel_sum) {
            codec.refuse("an animation cut after %d frames: frames of more than %lld pixels",
                         int(decoded.size()), static_cast<long long>(max_pixels));
            all_taken = false;
            break;
        }
        std::unique_ptr<dib> picture;
        if (frame.from_idat) {
            if (job.image_read) picture = std::move(job.picture);
        } else {
            picture = decode_frame(job.header, frame, max_pixels);
        }
        if (!picture) {
            all_taken = false;
            break;
        }
        pixel_sum += pixels;
        decoded.push_back({std::move(picture), &frame.control});
    }
    if (all_taken && collector.end_reason())
        codec.refuse("an animation cut after %d frames: %s", int(decoded.size()),
                     collector.end_reason());
    if (decoded.empty()) return job.picture.release();
    if (decoded.size() == 1) return decoded[0].picture.release();
    std::unique_ptr<animated_image> animation(
        new animated_image(int32_t(job.width), int32_t(job.height)));
    animation->loop_count = int32_t(std::min<uint32_t>(collector.plays(), INT32_MAX));
    for (decoded_frame& f : decoded) {
        const apng_frame_control& c = *f.control;
        animation->add_frame(f.picture.release(), frame_delay(c), frame_dispose(c),
                             point(int32_t(c.x), int32_t(c.y)), frame_blend(c));
    }
    return animation.release();
}

// One run of the encoder; the structures are destroyed with it.
struct png_write_job {
    explicit png_write_job(tool::array<uint8_t>& output) : output(output) {}
    ~png_write_job() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
    png_write_job(const png_write_job&) = delete;
    png_write_job& operator=(const png_write_job&) = delete;

    tool::array<uint8_t>& output;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_error_record error;
    tool::array<uint8_t> row; // a 32-bit row with alpha in place of T
};

void png_write_bytes(png_structp png, png_bytep data, size_t n) {
    auto* job = static_cast<png_write_job*>(png_get_io_ptr(png));
    bool written = false;
    try {
        if (n <= size_t(INT32_MAX)) {
            job->output.append(data, int(n));
            written = true;
        }
    } catch (...) {
        written = false;
    }
    if (!written) png_error(png, "PNG write error");
}

void png_flush_nothing(png_structp) {}

bool run_write(png_write_job& job, dib& pixels) {
    png_structp png = job.png;
    png_infop info = job.info;
    if (setjmp(png_jmpbuf(png))) return false;
    gool::size extent = pixels.size();
    bool alpha = pixels.bytes_per_pixel() == 4;
    png_set_write_fn(png, &job, png_write_bytes, png_flush_nothing);
    png_set_IHDR(png, info, png_uint_32(extent.width), png_uint_32(extent.height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    // A 32-bit image is written through a row of its pixels with alpha for T: the image itself
    // is never changed.
    if (alpha) job.row.set_size(extent.width * 4);
    for (int32_t y = 0; y < extent.height; ++y) {
        const uint8_t* source = pixels.row(y);
        if (!alpha) {
            png_write_row(png, source);
            continue;
        }
        uint8_t* out = job.row.head();
        std::memcpy(out, source, size_t(extent.width) * 4);
        for (int32_t x = 0; x < extent.width; ++x)
            out[x * 4 + 3] = uint8_t(255 - out[x * 4 + 3]);
        png_write_row(png, out);
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

image* png_codec::decode() {
    if (remaining() <= 8 || png_sig_cmp(cursor, 0, 8) != 0) return nullptr;
    apng_collector collector;
    png_read_job job(*this, &collector, max_pixels);
    read_png(job);
    if (job.over_limit) {
        refuse_pixels();
        return nullptr;
    }
    finish_picture(job);
    if (!collector.is_animated()) return job.picture.release();
    return assemble_animation(*this, job, collector, max_pixels);
}

int32_t png_codec::encode(image* picture, int32_t) {
    dib* pixels = dib::pixel_source(picture);
    if (!output || !pixels || !pixels->is_valid()) return 0;
    gool::size extent = pixels->size();
    if (extent.width <= 0 || extent.height <= 0) return 0;
    int start = output->size();
    png_write_job job(*output);
    job.png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &job.error, on_png_error, on_png_warning);
    if (job.png) job.info = png_create_info_struct(job.png);
    if (!job.png || !job.info || !run_write(job, *pixels)) {
        output->set_size(start);
        return 0;
    }
    return output->size();
}

} // namespace gool
