// The JPEG codec over the libjpeg interface (libjpeg-turbo at its own library version): decoding
// to 24-bit images and encoding through a destination manager of our own. Every library call
// runs under a recovery point: a library error ends the call, never the process, and its
// messages are not printed.
#include "graphics/codecs/image_codec.h"

#include "graphics/dib_section.h"
#include "graphics/image_limits.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <memory>

namespace gool {

namespace {

// The error manager: a library error jumps back to the call's recovery point.
struct jpeg_error_state {
    // Must stay the first member: cinfo->err points at this field, and on_jpeg_error casts that
    // pointer back to the whole structure.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    int code = 0; // the message code of the error that ended the call
};

[[noreturn]] void on_jpeg_error(j_common_ptr cinfo) {
    auto* state = reinterpret_cast<jpeg_error_state*>(cinfo->err);
    // Stored before the jump because decode() later picks the refusal text from it. The handler
    // may not return: libjpeg assumes that error_exit never comes back.
    state->code = cinfo->err->msg_code;
    std::longjmp(state->jump, 1);
}

void jpeg_say_nothing(j_common_ptr) {}

void install_error_manager(jpeg_error_state& state) {
    // Fills in the library's default handlers, so the two replacements have to be assigned after
    // it.
    jpeg_std_error(&state.manager);
    state.manager.error_exit = on_jpeg_error;
    state.manager.output_message = jpeg_say_nothing;
}

// The progress monitor ends a progressive file after the scan limit.
struct jpeg_progress_state {
    // First member for the same reason as the error manager: on_jpeg_progress casts
    // cinfo->progress back to this structure.
    jpeg_progress_mgr manager;
    int32_t max_scans = 0;
    bool too_many_scans = false;
};

void on_jpeg_progress(j_common_ptr cinfo) {
    auto* state = reinterpret_cast<jpeg_progress_state*>(cinfo->progress);
    if (!cinfo->is_decompressor) return;
    // The limit itself is allowed: with max_scans 100, scan 100 goes on and scan 101 ends the
    // decode.
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= state->max_scans) return;
    state->too_many_scans = true;
    // The code only gives the error exit something to record; decode() tests too_many_scans before
    // it looks at codes. The call leaves by long jump, through the library, to the recovery point
    // in run_decode.
    cinfo->err->msg_code = JERR_NOTIMPL;
    cinfo->err->error_exit(cinfo);
}

// Holds what needs destroying, outside run_decode: a long jump back into that function would not
// run the destructors of objects created below its recovery point.
struct jpeg_decode_job {
    jpeg_decode_job() {
        // With a zeroed structure the destroy call in the destructor finds no memory manager and
        // does nothing, which covers a create call that failed early.
        std::memset(&cinfo, 0, sizeof cinfo);
        std::memset(&progress.manager, 0, sizeof progress.manager);
    }
    ~jpeg_decode_job() { jpeg_destroy_decompress(&cinfo); }
    jpeg_decode_job(const jpeg_decode_job&) = delete;
    jpeg_decode_job& operator=(const jpeg_decode_job&) = delete;

    jpeg_decompress_struct cinfo;
    jpeg_error_state error;
    jpeg_progress_state progress;
    decode_limits limits;
    std::unique_ptr<dib> picture;
    decoded_form form = decoded_form::natural;
    tool::array<uint8_t> scanline;
    bool over_limit = false;
};

bool run_decode(jpeg_decode_job& job, const uint8_t* data, size_t size) {
    jpeg_decompress_struct& cinfo = job.cinfo;
    // Set before the create call, which can already report an error and keeps this pointer while
    // it clears the rest of the structure.
    cinfo.err = &job.error.manager;
    // Answers 0 when first passed; a library error comes back here with 1, and the function then
    // fails with the details left in the job.
    if (setjmp(job.error.jump)) return false;
    jpeg_create_decompress(&cinfo);
    // The memory manager exists only after the create call, which also clears the progress
    // pointer, so both are set up below it.
    cinfo.mem->max_memory_to_use = long(job.limits.jpeg_max_memory);
    job.progress.manager.progress_monitor = on_jpeg_progress;
    job.progress.max_scans = job.limits.jpeg_max_scans;
    cinfo.progress = &job.progress.manager;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
    // Multiplied in 64 bits, since 50000 x 50000 is 2,500,000,000 and would not fit in an int32_t.
    // The test comes before decompression starts, so no picture is allocated for a refused size.
    if (int64_t(cinfo.image_width) * cinfo.image_height > job.limits.max_pixels) {
        job.over_limit = true;
        return false;
    }
    // Goes between reading the header, which sets a default here, and starting the decompression,
    // which fixes the conversion.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    int32_t width = int32_t(cinfo.output_width);
    int32_t height = int32_t(cinfo.output_height);
    if (job.form == decoded_form::four_bytes)
        job.picture.reset(new dib32(width, height));
    else
        job.picture.reset(new dib_section(width, height));
    if (!job.picture->is_valid()) return false;
    // Opaque pixels: a 32-bit picture's fourth byte (T = 255 - alpha) is 0.
    const int32_t step = job.picture->bytes_per_pixel();
    job.scanline.set_size(width * 3);
    JSAMPROW buffer = job.scanline.head();
    // jpeg_read_scanlines advances output_scanline, so the row pointer is taken before the call.
    while (cinfo.output_scanline < cinfo.output_height) {
        uint8_t* row = job.picture->row(int32_t(cinfo.output_scanline));
        if (jpeg_read_scanlines(&cinfo, &buffer, 1) != 1) return false;
        for (int32_t x = 0; x < width; ++x) {
            // The library delivers red, green, blue and the picture stores blue, green, red. For x
            // = 1 in a 32-bit picture, buffer bytes 3, 4, 5 go to row bytes 6, 5, 4, and byte 7
            // becomes 0.
            uint8_t* p = row + x * step;
            p[0] = buffer[x * 3 + 2];
            p[1] = buffer[x * 3 + 1];
            p[2] = buffer[x * 3];
            if (step == 4) p[3] = 0;
        }
    }
    // An error raised here still fails the decode, although the rows are complete.
    jpeg_finish_decompress(&cinfo);
    return true;
}

// The encoder's destination: 256 bytes at a time appended to the output array.
constexpr size_t destination_size = 256;

// The manager comes first here too, as the callbacks cast cinfo->dest to this structure.
struct jpeg_destination {
    jpeg_destination_mgr manager;
    tool::array<uint8_t>* output = nullptr;
    JOCTET buffer[destination_size];
};

// Appends the bytes, or ends the encode as a library error when they cannot be kept.
void append_or_fail(j_compress_ptr cinfo, const JOCTET* bytes, size_t n) {
    auto* destination = reinterpret_cast<jpeg_destination*>(cinfo->dest);
    // An exception must not travel through the C library's frames, so it is caught here and turned
    // into a library error. The flag lets the handler finish before error_exit jumps away.
    bool kept = false;
    try {
        destination->output->append(bytes, int(n));
        kept = true;
    } catch (...) {
        kept = false;
    }
    if (!kept) {
        cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
        cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    }
}

// Runs when compression starts and again after each full buffer, to rewind the write position.
void jpeg_dest_init(j_compress_ptr cinfo) {
    auto* destination = reinterpret_cast<jpeg_destination*>(cinfo->dest);
    std::memset(destination->buffer, 0, destination_size);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = destination_size;
}

boolean jpeg_dest_empty(j_compress_ptr cinfo) {
    auto* destination = reinterpret_cast<jpeg_destination*>(cinfo->dest);
    // Writes the whole buffer and ignores free_in_buffer, which libjpeg does not keep up to date
    // when it calls this function.
    append_or_fail(cinfo, destination->buffer, destination_size);
    jpeg_dest_init(cinfo);
    return TRUE;
}

void jpeg_dest_term(j_compress_ptr cinfo) {
    auto* destination = reinterpret_cast<jpeg_destination*>(cinfo->dest);
    // Only the used part is written: with 56 bytes free, 256 - 56 = 200 are appended.
    append_or_fail(cinfo, destination->buffer,
                   destination_size - destination->manager.free_in_buffer);
}

struct jpeg_encode_job {
    jpeg_encode_job() { std::memset(&cinfo, 0, sizeof cinfo); }
    ~jpeg_encode_job() { jpeg_destroy_compress(&cinfo); }
    jpeg_encode_job(const jpeg_encode_job&) = delete;
    jpeg_encode_job& operator=(const jpeg_encode_job&) = delete;

    jpeg_compress_struct cinfo;
    jpeg_error_state error;
    jpeg_destination destination;
    tool::array<uint8_t> scanline;
};

bool run_encode(jpeg_encode_job& job, dib& pixels, int32_t quality) {
    jpeg_compress_struct& cinfo = job.cinfo;
    cinfo.err = &job.error.manager;
    if (setjmp(job.error.jump)) return false;
    gool::size extent = pixels.size();
    int32_t bytes = pixels.bytes_per_pixel();
    jpeg_create_compress(&cinfo);
    // The destination is attached after the create call, which clears the structure and would drop
    // the pointer.
    job.destination.manager.init_destination = jpeg_dest_init;
    job.destination.manager.empty_output_buffer = jpeg_dest_empty;
    job.destination.manager.term_destination = jpeg_dest_term;
    cinfo.dest = &job.destination.manager;
    cinfo.image_width = JDIMENSION(extent.width);
    cinfo.image_height = JDIMENSION(extent.height);
    // The component count and colour space must be known before jpeg_set_defaults, which chooses
    // the file's colour space from them.
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // libjpeg itself brings the quality into 1 to 100; TRUE keeps the quantisation tables within
    // baseline limits.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    job.scanline.set_size(extent.width * 3);
    JSAMPROW buffer = job.scanline.head();
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* row = pixels.row(int32_t(cinfo.next_scanline));
        for (int32_t x = 0; x < extent.width; ++x) {
            const uint8_t* p = row + x * bytes;
            // Back from blue, green, red to the library's order; the fourth byte of a 32-bit pixel
            // is dropped, so transparency is not encoded.
            buffer[x * 3] = p[2];
            buffer[x * 3 + 1] = p[1];
            buffer[x * 3 + 2] = p[0];
        }
        jpeg_write_scanlines(&cinfo, &buffer, 1);
    }
    // Flushes the last partly filled buffer through jpeg_dest_term, so the output is incomplete
    // until this returns.
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

image* jpeg_codec::decode() {
    jpeg_decode_job job;
    install_error_manager(job.error);
    job.limits = current_decode_limits();
    // The codec's own limit replaces the general one, as the image factory may have lowered it.
    job.limits.max_pixels = max_pixels;
    job.form = form;
    if (run_decode(job, cursor, remaining())) return job.picture.release();
    // The scan limit is tested before the error codes because it also ends in a library error. A
    // failure that matches none of these cases, such as a damaged file, gives null without a
    // reason.
    if (job.over_limit)
        refuse_pixels();
    else if (job.progress.too_many_scans)
        refuse("more than %d scans", int(job.limits.jpeg_max_scans));
    else if (job.error.code == JERR_OUT_OF_MEMORY || job.error.code == JERR_NO_BACKING_STORE)
        refuse("more than %lld bytes of decoder memory",
               static_cast<long long>(job.limits.jpeg_max_memory));
    return nullptr;
}

int32_t jpeg_codec::encode(image* picture, int32_t quality) {
    dib* pixels = dib::pixel_source(picture);
    if (!output || !pixels || !pixels->is_valid()) return 0;
    gool::size extent = pixels->size();
    int32_t bytes = pixels->bytes_per_pixel();
    if (extent.width <= 0 || extent.height <= 0 || (bytes != 3 && bytes != 4)) return 0;
    // Blocks of 256 bytes may already have been appended when an encode fails; this length is what
    // the output is cut back to.
    int start = output->size();
    jpeg_encode_job job;
    install_error_manager(job.error);
    job.destination.output = output;
    if (!run_encode(job, *pixels, quality)) {
        output->set_size(start);
        return 0;
    }
    return output->size();
}

} // namespace gool
