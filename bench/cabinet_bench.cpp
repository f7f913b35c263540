// Opening a 2,000-entry, 50 MB archive from memory: into the cabinet, and through libzip reading
// every entry from the same bytes, so the ratio shows what the cabinet's checks, copies and
// table add to the inflating.
#include "net/cabinet.h"

#include <benchmark/benchmark.h>
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// 2,000 entries of 25,600 bytes come to 51,200,000 bytes unpacked. The count must fit the 16-bit
// fields of the zip end record, and both benchmarks compare against it.
constexpr int entry_count = 2000;
constexpr size_t entry_bytes = 25 * 1024;

// Zip fields are little-endian, so the low byte goes first: 0x21 becomes 21 00. Bits above the
// sixteenth are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Text-like entries that deflate to about a third, each one different.
std::string entry_text(int n) {
    // An odd multiplier modulo 2^32 gives a different seed for each n, and the same text for the
    // same n on each run.
    std::string out;
    uint32_t seed = uint32_t(n) * 2654435761u + 1;
    while (out.size() < entry_bytes) {
        seed = seed * 1103515245u + 12345u;
        // Each turn adds seven bytes, so 3,658 turns reach 25,606 and the resize cuts the last
        // six. The low three bits of the seed run through all eight values in turn, which puts a
        // newline after every eighth word.
        out += "word";
        out += char('a' + (seed >> 16) % 26);
        out += char('a' + (seed >> 8) % 26);
        out += (seed & 7) ? ' ' : '\n';
    }
    out.resize(entry_bytes);
    return out;
}

// A zip archive of deflated entries, written with zlib.
std::vector<uint8_t> make_archive() {
    // The central directory has to follow all the entries, so its records gather in a buffer of
    // their own and are appended at the end.
    std::vector<uint8_t> out, directory;
    for (int i = 0; i < entry_count; ++i) {
        std::string name = "dir" + std::to_string(i / 100) + "/entry" + std::to_string(i) + ".txt";
        std::string text = entry_text(i);
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size()));
        // compressBound leaves enough room for a single deflate call with Z_FINISH to write the
        // whole stream.
        std::vector<uint8_t> packed(compressBound(uLong(text.size())));
        z_stream z{};
        // Negative window bits ask for raw deflate: zip keeps the CRC and sizes in its own headers
        // and has no place for a zlib header or trailer.
        deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        z.next_in = reinterpret_cast<Bytef*>(text.data());
        z.avail_in = uInt(text.size());
        z.next_out = packed.data();
        z.avail_out = uInt(packed.size());
        deflate(&z, Z_FINISH);
        packed.resize(z.total_out);
        deflateEnd(&z);
        // Taken before the local header is written, because the directory record must point at
        // that header and not at the data behind it.
        uint32_t offset = uint32_t(out.size());
        put32(out, 0x04034b50);
        // Version 2.0, no flags, method 8 (deflate), time 0 and DOS date 0x21, which is 1 January
        // 1980. CRC and sizes are already known here, so no data descriptor is needed after the
        // data.
        put16(out, 20), put16(out, 0), put16(out, 8), put16(out, 0), put16(out, 0x21);
        put32(out, uint32_t(crc)), put32(out, uint32_t(packed.size()));
        put32(out, uint32_t(text.size()));
        put16(out, uint32_t(name.size())), put16(out, 0);
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), packed.begin(), packed.end());
        // The directory record repeats the CRC, sizes and name of the local header; the two must
        // agree for a reader that compares them.
        put32(directory, 0x02014b50);
        put16(directory, 20), put16(directory, 20), put16(directory, 0), put16(directory, 8);
        put16(directory, 0), put16(directory, 0x21);
        put32(directory, uint32_t(crc)), put32(directory, uint32_t(packed.size()));
        put32(directory, uint32_t(text.size()));
        put16(directory, uint32_t(name.size())), put16(directory, 0), put16(directory, 0);
        put16(directory, 0), put16(directory, 0), put32(directory, 0), put32(directory, offset);
        directory.insert(directory.end(), name.begin(), name.end());
    }
    uint32_t directory_at = uint32_t(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    put32(out, 0x06054b50);
    // Both disk numbers are 0, and the entry count appears twice: for this disk and for the whole
    // archive.
    put16(out, 0), put16(out, 0), put16(out, entry_count), put16(out, entry_count);
    put32(out, uint32_t(directory.size())), put32(out, directory_at), put16(out, 0);
    return out;
}

// Built at the first call and kept until the program ends, so the building stays outside the timed
// loops and libzip can borrow the bytes.
const std::vector<uint8_t>& archive() {
    static const std::vector<uint8_t> bytes = make_archive();
    return bytes;
}

void into_cabinet(benchmark::State& state) {
    const std::vector<uint8_t>& zip = archive();
    for (auto _ : state) {
        // Emptying the cabinet and copying the archive happen with the clock stopped; only the
        // opening is meant to be measured.
        state.PauseTiming();
        tool::cabinet::clear();
        tool::array<uint8_t> bytes;
        bytes.append(zip.data(), int(zip.size()));
        state.ResumeTiming();
        int count = tool::cabinet::open_zip("mem://bench/", bytes);
        if (count != entry_count) state.SkipWithError("entries missing");
    }
    tool::cabinet::clear();
    // The rate counts unpacked bytes, as in through_libzip, so the two figures can be compared
    // directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * entry_count * int64_t(entry_bytes));
}

void through_libzip(benchmark::State& state) {
    const std::vector<uint8_t>& zip = archive();
    for (auto _ : state) {
        zip_error_t error;
        zip_error_init(&error);
        // The 0 tells libzip not to free the buffer, which belongs to archive().
        zip_source_t* source = zip_source_buffer_create(zip.data(), zip.size(), 0, &error);
        zip_t* z = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
        if (!z) {
            state.SkipWithError("libzip cannot open the archive");
            break;
        }
        int64_t n = zip_get_num_entries(z, 0);
        size_t total = 0;
        for (int64_t i = 0; i < n; ++i) {
            zip_stat_t st;
            // An entry that cannot be described or opened is passed over here; its bytes are then
            // lacking from the total, which the check after the loop reports.
            if (zip_stat_index(z, uint64_t(i), 0, &st) != 0) continue;
            std::vector<uint8_t> out(st.size);
            zip_file_t* f = zip_fopen_index(z, uint64_t(i), 0);
            if (!f) continue;
            zip_int64_t got = zip_fread(f, out.data(), out.size());
            zip_fclose(f);
            // zip_fread returns -1 on failure, which must not be converted to size_t and added.
            if (got > 0) total += size_t(got);
        }
        // Closes the archive without writing anything back, and releases the source that the
        // archive took over when it was opened.
        zip_discard(z);
        if (total != entry_count * entry_bytes) state.SkipWithError("bytes missing");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * entry_count * int64_t(entry_bytes));
}

} // namespace

BENCHMARK(into_cabinet)->Name("zip_open_2000/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(through_libzip)->Name("zip_open_2000/libzip")->Unit(benchmark::kMillisecond);
