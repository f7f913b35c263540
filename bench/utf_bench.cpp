// UTF-8 to UTF-16 and back over a few megabytes of mixed text (ASCII, Latin, Cyrillic, CJK,
// emoji), the engine's codec beside iconv doing the same conversions. Each checks the length of
// its output (a round trip: that it gives back the bytes it started from).
#include "core/tool_utf.h"

#include <benchmark/benchmark.h>

#include <iconv.h>
#include <string>
#include <vector>

namespace {

// About 4 MB of UTF-8: sentences of several scripts in a fixed, mixed order.
const std::string& mixed_text() {
    // Built once, on the first call, and shared by the benchmarks, so both codecs see the same
    // bytes. Callers reach it before or after their timed loop, so building it is not measured.
    static const std::string text = [] {
        // The Latin literal is split before its "e" because a hex escape takes in each hex digit
        // that follows it, and "\x9Fe" would be read as one escape.
        const char* const pieces[] = {
            "The quick brown fox jumps over the lazy dog. ",
            "Fran\xC3\xA7ois na\xC3\xAFve Stra\xC3\x9F"
            "e \xC3\xA9t\xC3\xA9 ",
            "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91 "
            "\xD1\x8D\xD1\x82\xD0\xB8\xD1\x85 ",
            "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x80\x82",
            "\xE4\xB8\xAD\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95 ",
            "<p class=\"note\">markup &amp; text</p>\n",
            "\xF0\x9F\x98\x80\xF0\x9F\x8E\x89 ",
        };
        const size_t count = sizeof pieces / sizeof pieces[0];
        std::string out;
        // Seven pieces and a step of 5, which shares no factor with 7, use every piece once per
        // round: 0, 5, 3, 1, 6, 4, 2. The i / count term starts the next round one later, at 1.
        // Whole pieces are appended until the size reaches 4 MiB, so the text can run slightly
        // over but never ends inside a character.
        for (size_t i = 0; out.size() < (4u << 20); ++i)
            out += pieces[(i * 5 + i / count) % count];
        return out;
    }();
    return text;
}

const std::u16string& mixed_units() {
    // Decoded by the engine's codec, so this is also the unit count that iconv's decoding is held
    // to.
    static const std::u16string units = [] {
        tool::array<char16_t> decoded;
        tool::utf8_decode(mixed_text().data(), int(mixed_text().size()), decoded);
        return std::u16string(decoded.begin(), decoded.end());
    }();
    return units;
}

class iconv_pair {
public:
    // The byte order is named because plain "UTF-16" can make iconv write a byte order mark, two
    // extra bytes that would upset the length checks.
    iconv_pair()
        : to_utf16_(iconv_open("UTF-16LE", "UTF-8")), to_utf8_(iconv_open("UTF-8", "UTF-16LE")) {}
    ~iconv_pair() {
        iconv_close(to_utf16_);
        iconv_close(to_utf8_);
    }

    // Converts the whole input into out, which is large enough; returns the bytes written.
    static size_t convert(iconv_t cd, const void* input, size_t size, std::vector<char>& out) {
        // Puts the descriptor back in its initial state, since it is reused for every iteration.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = static_cast<char*>(const_cast<void*>(input));
        char* at = out.data();
        size_t room = out.size();
        // iconv advances both pointers and lowers size and room as it goes. A conversion that
        // stops early therefore returns a short count, which the callers' length checks catch.
        iconv(cd, &in, &size, &at, &room);
        return out.size() - room;
    }

    iconv_t to_utf16_;
    iconv_t to_utf8_;
};

void utf8_decode_vantle(benchmark::State& state) {
    const std::string& text = mixed_text();
    tool::array<char16_t> units;
    for (auto _ : state) {
        tool::utf8_decode(text.data(), int(text.size()), units);
        benchmark::DoNotOptimize(units.begin());
    }
    if (size_t(units.size()) != mixed_units().size()) state.SkipWithError("units were lost");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void utf8_decode_iconv(benchmark::State& state) {
    const std::string& text = mixed_text();
    iconv_pair codec;
    // Two bytes per input byte is the worst case, reached by ASCII. Longer sequences need less:
    // three bytes become one unit, four become two.
    std::vector<char> out(text.size() * 2);
    size_t written = 0;
    for (auto _ : state) {
        written = iconv_pair::convert(codec.to_utf16_, text.data(), text.size(), out);
        benchmark::DoNotOptimize(written);
    }
    if (written != mixed_units().size() * 2) state.SkipWithError("units were lost");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void utf8_encode_vantle(benchmark::State& state) {
    const std::u16string& units = mixed_units();
    tool::array<uint8_t> bytes;
    for (auto _ : state) {
        // utf8_append adds to what is there, so without this the output would grow by one copy per
        // iteration.
        bytes.set_size(0);
        tool::utf8_append(units.data(), int(units.size()), bytes);
        benchmark::DoNotOptimize(bytes.begin());
    }
    if (size_t(bytes.size()) != mixed_text().size()) state.SkipWithError("bytes were lost");
    // Throughput counts the input, here two bytes per unit, so encode and decode rates have
    // different bases.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(units.size() * 2));
}

void utf8_encode_iconv(benchmark::State& state) {
    const std::u16string& units = mixed_units();
    iconv_pair codec;
    // A unit yields at most three bytes; a surrogate pair yields four from two units.
    std::vector<char> out(units.size() * 3);
    size_t written = 0;
    for (auto _ : state) {
        written = iconv_pair::convert(codec.to_utf8_, units.data(), units.size() * 2, out);
        benchmark::DoNotOptimize(written);
    }
    if (written != mixed_text().size()) state.SkipWithError("bytes were lost");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(units.size() * 2));
}

void utf8_roundtrip_vantle(benchmark::State& state) {
    const std::string& text = mixed_text();
    tool::array<char16_t> units;
    tool::array<uint8_t> bytes;
    for (auto _ : state) {
        tool::utf8_decode(text.data(), int(text.size()), units);
        bytes.set_size(0);
        tool::utf8_append(units.begin(), units.size(), bytes);
        benchmark::DoNotOptimize(bytes.begin());
    }
    if (bytes.size() != int(text.size())) state.SkipWithError("round trip changed the text");
    // The text counts once per round trip, not once per direction.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void utf8_roundtrip_iconv(benchmark::State& state) {
    const std::string& text = mixed_text();
    iconv_pair codec;
    std::vector<char> units(text.size() * 2);
    // The spare bytes let a slightly overlong result be counted instead of cut off at the expected
    // length.
    std::vector<char> bytes(text.size() + 16);
    size_t written = 0;
    for (auto _ : state) {
        // n is in bytes, as convert expects for the way back, not in units.
        size_t n = iconv_pair::convert(codec.to_utf16_, text.data(), text.size(), units);
        written = iconv_pair::convert(codec.to_utf8_, units.data(), n, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    if (written != text.size()) state.SkipWithError("round trip changed the text");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The shared prefix before the slash lets one name filter select both sides of a pair.
BENCHMARK(utf8_decode_vantle)->Name("utf8_decode/vantle")->Unit(benchmark::kMicrosecond);
BENCHMARK(utf8_decode_iconv)->Name("utf8_decode/iconv")->Unit(benchmark::kMicrosecond);
BENCHMARK(utf8_encode_vantle)->Name("utf8_encode/vantle")->Unit(benchmark::kMicrosecond);
BENCHMARK(utf8_encode_iconv)->Name("utf8_encode/iconv")->Unit(benchmark::kMicrosecond);
BENCHMARK(utf8_roundtrip_vantle)->Name("utf8_roundtrip/vantle")->Unit(benchmark::kMicrosecond);
BENCHMARK(utf8_roundtrip_iconv)->Name("utf8_roundtrip/iconv")->Unit(benchmark::kMicrosecond);

} // namespace
