// The script stream's base layer, the two codecs, the memory streams, the standard-stream
// reference, host streams, value printing and scanning.
#include "script/io/stream.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include "core/tool_utf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace qrl;

namespace {

// Gives the UTF-8 bytes as a std::string, so results can be compared with literals written as byte
// escapes. The bytes are copied before the temporary goes away.
std::string utf8(const tool::ustring& text) {
    return tool::to_utf8(text).c_str();
}

// Shows what the stream stores, mark included, while to_ustring leaves the mark out. Bytes are
// widened to int to compare with plain lists of numbers.
std::vector<int> bytes_of(const string_stream& s) {
    return std::vector<int>(s.buffer().begin(), s.buffer().end());
}

TEST(StringStream, AlwaysBeginsWithTheByteOrderMark) {
    string_stream empty;
    EXPECT_EQ(bytes_of(empty), (std::vector<int>{0xEF, 0xBB, 0xBF}));
    EXPECT_TRUE(empty.to_ustring().is_empty());
    EXPECT_EQ(empty.get(), 0xFEFF); // reading starts at the mark
    EXPECT_EQ(empty.get(), -1);

    // A mark already in the given text is not doubled: three units with the mark and two without
    // it both store the same five bytes.
    string_stream marked(u"\uFEFFab", 3);
    EXPECT_EQ(bytes_of(marked), (std::vector<int>{0xEF, 0xBB, 0xBF, 'a', 'b'}));
    string_stream plain(u"ab", 2);
    EXPECT_EQ(bytes_of(plain), bytes_of(marked));

    string_stream eight_bit("\xEF\xBB\xBFxy", 5);
    EXPECT_EQ(bytes_of(eight_bit), (std::vector<int>{0xEF, 0xBB, 0xBF, 'x', 'y'}));
    string_stream eight_bit_plain("xy", 2);
    EXPECT_EQ(bytes_of(eight_bit_plain), bytes_of(eight_bit));
}

// Reading and appending keep separate positions: the put after 'a' goes behind the unread U+00E9,
// so that one still comes back first.
TEST(StringStream, PutAppendsAtTheEndAndGetReadsCodePoints) {
    string_stream s(u"a\u00e9", 2);
    EXPECT_EQ(s.get(), 0xFEFF);
    EXPECT_EQ(s.get(), 'a');
    EXPECT_TRUE(s.put(0x1F600));
    EXPECT_EQ(s.get(), 0xE9);
    EXPECT_EQ(s.get(), 0x1F600);
    EXPECT_EQ(s.get(), -1);
    // The whole text is answered however far reading has got; here every character has already
    // been read.
    EXPECT_EQ(s.to_ustring(), tool::ustring(u"a\u00e9\U0001F600"));
    s.reset();
    EXPECT_TRUE(s.to_ustring().is_empty());
    EXPECT_TRUE(s.is_input() && s.is_output() && s.is_string());
    EXPECT_TRUE(s.finish());
}

// The three writers take UTF-16, UTF-8 and a format with UTF-16 arguments. The pair D800 DF48 must
// be stored as the single four-byte sequence F0 90 8D 88, not as two sequences of three bytes.
TEST(StringStream, TextWritersJoinSurrogatePairs) {
    string_stream s;
    EXPECT_TRUE(s.print_wcstr(u"x\U00010348y"));
    EXPECT_TRUE(s.print_string("caf\xC3\xA9"));
    EXPECT_TRUE(s.printf(u"<%d|%s>", 42, u"\U0001F600"));
    EXPECT_EQ(utf8(s.to_ustring()), "x\xF0\x90\x8D\x88y"
                                    "caf\xC3\xA9<42|\xF0\x9F\x98\x80>");
}

// A stream over a byte buffer, to drive the codecs.
class byte_stream : public stream {
public:
    // What is written goes to `out` and never joins the input, so one object can check decoding
    // and encoding independently.
    explicit byte_stream(std::vector<int> in) : in_(std::move(in)) {}
    int read() override { return at_ < in_.size() ? in_[at_++] : -1; }
    bool write(int byte) override {
        out.push_back(byte & 0xFF);
        return true;
    }
    void rewind() override { at_ = 0; }
    // set_encoding looks for a mark to skip only on a stream that answers true here.
    bool is_input() const override { return true; }
    std::vector<int> out;

private:
    std::vector<int> in_;
    size_t at_ = 0;
};

TEST(Encodings, RawAndUtf8) {
    byte_stream raw({0xC3, 0xA9});
    EXPECT_STREQ(raw.get_encoding()->name(), "raw");
    EXPECT_EQ(raw.get(), 0xC3);
    EXPECT_TRUE(raw.put(0x1E9)); // raw writes the low 8 bits
    EXPECT_EQ(raw.out, (std::vector<int>{0xE9}));

    // After the mark come C3 A9 (3 << 6 | 0x29 = 0xE9), the four bytes of U+1F600, and FF, which
    // can start no sequence and so reads as a single '?'.
    byte_stream with_mark({0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80, 0xFF});
    with_mark.set_encoding(utf8_encoding_instance()); // skips the mark of an input
    EXPECT_EQ(with_mark.get(), 0xE9);
    EXPECT_EQ(with_mark.get(), 0x1F600);
    EXPECT_EQ(with_mark.get(), '?');
    EXPECT_EQ(with_mark.get(), -1);
    EXPECT_TRUE(with_mark.put(0x20AC));
    EXPECT_EQ(with_mark.out, (std::vector<int>{0xE2, 0x82, 0xAC}));

    byte_stream no_mark({'a', 'b'});
    no_mark.set_encoding(utf8_encoding_instance()); // anything else is read again
    EXPECT_EQ(no_mark.get(), 'a');
    // Null is accepted and brings back the raw codec a stream starts with.
    no_mark.set_encoding(nullptr);
    EXPECT_STREQ(no_mark.get_encoding()->name(), "raw");
}

// Compares two ways of printing: print_value writes a string's bare text, also inside an array,
// while the type handler of the class puts quotes around it.
TEST(Printing, ValuesInTheirPrintedForms) {
    auto vm = std::make_unique<VM>(feature_all, 0x800000, 0x800000);
    value a = vm->new_array(3);
    // Only a C++ local holds the array, so it is rooted before the allocations that fill it.
    temporary_root root(*vm, a);
    vm->array_set(a, 0, make_integer(1));
    vm->array_set(a, 1, vm->new_string_from_cstr("a"));
    vm->array_set(a, 2, make_float(2.5));
    auto printed = [&](value v) {
        string_stream out;
        EXPECT_TRUE(vm->print_value(out, v));
        return utf8(out.to_ustring());
    };
    auto through_handler = [&](value v) {
        string_stream out;
        class_of(v)->print(*vm, v, out, 0);
        return utf8(out.to_ustring());
    };
    EXPECT_EQ(printed(a), "1,a,2.500000");
    EXPECT_EQ(through_handler(a), "1,\"a\",2.500000");
    EXPECT_EQ(printed(vm->new_string_from_cstr("x\"y")), "x\"y");
    // The handler adds the outer quotes but writes the inner one as it is, without an escape.
    EXPECT_EQ(through_handler(vm->new_string_from_cstr("x\"y")), "\"x\"y\"");
    EXPECT_EQ(printed(symbol_value_from_cstr("caf\xC3\xA9")), "caf\xC3\xA9");
    EXPECT_EQ(printed(make_integer(-7)), "-7");
    EXPECT_EQ(printed(vm->new_bytes("ab", 2)), "Bytes");
    EXPECT_EQ(printed(vm->global_namespace()), "[object Object]");
    EXPECT_EQ(printed(make_color(0)), "color(0,0,0)");
    // Only the first two of the four slots are set; the others print as undefined.
    value s = vm->new_structure(structure_type);
    object_of<structure_layout>(s)->values()[0] = make_integer(1);
    object_of<structure_layout>(s)->values()[1] = vm->new_string_from_cstr("two");
    EXPECT_EQ(printed(s), "[Structure 1,two,undefined,undefined]");
}

TEST(StringStream, BadBytesAndZeroEndTheText) {
    // Each of the three bad bytes gives its own U+FFFD and reading goes on after it. The UTF-8
    // codec differs: there a byte that can start nothing reads as '?'.
    string_stream bad("a\xFF\x80\xC3", 4); // stray bytes, then a sequence cut by the end
    EXPECT_EQ(bad.get(), 0xFEFF);
    EXPECT_EQ(bad.get(), 'a');
    EXPECT_EQ(bad.get(), 0xFFFD);
    EXPECT_EQ(bad.get(), 0xFFFD);
    EXPECT_EQ(bad.get(), 0xFFFD);
    EXPECT_EQ(bad.get(), -1);

    // The length is passed explicitly, so the zero is part of the stored text; 'b' behind it is
    // not reached.
    string_stream zero("a\0b", 3); // a decoded zero reads as the end
    zero.get();
    EXPECT_EQ(zero.get(), 'a');
    EXPECT_EQ(zero.get(), -1);
}

TEST(StringStream, OwningFormIsDestroyedByClose) {
    // This form deletes itself in close, so it must come from new and the pointer is dead
    // afterwards.
    stream* owned = new string_stream_sd(u"text", 4); // leak checking catches a missed delete
    EXPECT_TRUE(owned->owns_self());
    EXPECT_TRUE(owned->close());

    string_stream kept(u"text", 4);
    EXPECT_FALSE(kept.owns_self());
    EXPECT_TRUE(kept.close()); // frees the buffer only
    EXPECT_TRUE(kept.to_ustring().is_empty());
    // A closed stream gives no mark either, whereas a new empty one answers 0xFEFF before -1.
    EXPECT_EQ(kept.get(), -1);
}

// A broken sequence gives one U+FFFD and takes the byte that broke it: in C3 'A' 'b' the 'A' is
// lost and reading resumes at 'b'. F4 90 80 80 would decode to 0x110000, one past the last code
// point.
TEST(Encodings, Utf8OnBadBytes) {
    struct bad_case {
        std::vector<int> bytes;
        std::vector<int> read;
    };
    const bad_case cases[] = {
        {{0x80, 'a'}, {'?', 'a'}},            // a continuation byte starts nothing
        {{0xF8, 0xFF}, {'?', '?'}},           // nor do bytes past the four-byte leads
        {{0xC3, 'A', 'b'}, {0xFFFD, 'b'}},    // cut by a byte that continues nothing
        {{0xE2, 0x82}, {0xFFFD}},             // cut by the end
        {{0xC0, 0x80}, {0xFFFD}},             // overlong
        {{0xF4, 0x90, 0x80, 0x80}, {0xFFFD}}, // past U+10FFFF
        {{0xF0, 0x90, 0x8D, 0x88}, {0x10348}},
    };
    for (const bad_case& c : cases) {
        byte_stream in(c.bytes);
        in.set_encoding(utf8_encoding_instance());
        std::vector<int> read;
        for (int ch; (ch = in.get()) != -1;)
            read.push_back(ch);
        EXPECT_EQ(read, c.read) << "first byte " << c.bytes[0];
    }

    byte_stream out(std::vector<int>{});
    out.set_encoding(utf8_encoding_instance());
    // Four bytes carry 3 + 6 + 6 + 6 = 21 bits, so 0x1FFFFF just fits and 0x200000 does not.
    // Writing thus accepts values above U+10FFFF that reading replaces. The two refused values
    // leave no bytes in `out`.
    EXPECT_TRUE(out.put(0x1FFFFF)); // the largest four-byte form
    EXPECT_FALSE(out.put(0x200000));
    EXPECT_FALSE(out.put(-1));
    EXPECT_EQ(out.out, (std::vector<int>{0xF7, 0xBF, 0xBF, 0xBF}));
}

TEST(MemoryStreams, TextAndByteInputs) {
    const char16_t text[] = u"a\U00010348";
    // The length counts UTF-16 units: 'a' and the two halves of the pair make 3.
    string_i_stream units(text, 3, tool::ustring(u"file://x.q"));
    EXPECT_TRUE(units.is_input() && units.is_string());
    EXPECT_FALSE(units.is_output());
    EXPECT_EQ(tool::ustring(units.name()), tool::ustring(u"file://x.q"));
    EXPECT_EQ(units.get(), 'a');
    EXPECT_EQ(units.get(), 0xD800); // units one by one, pairs not joined
    EXPECT_EQ(units.get(), 0xDF48);
    EXPECT_EQ(units.get(), -1);
    EXPECT_FALSE(units.put('x'));

    tool::array<uint8_t> bytes({0xEF, 0xBB, 0xBF, 'o', 'k'});
    stream* in = new binary_i_stream(bytes, tool::ustring(u"code.qb"), true);
    EXPECT_EQ(bytes.size(), 0);                 // taken over
    in->set_encoding(utf8_encoding_instance()); // not an input by its answer: nothing is skipped
    EXPECT_EQ(in->get(), 0xFEFF);
    EXPECT_EQ(in->get(), 'o');
    // read takes the next byte without the codec but shares its position with get, so it continues
    // after the 'o'.
    EXPECT_EQ(in->read(), 'k');
    EXPECT_EQ(in->read(), -1);
    // Goes back to the very first byte, the mark included.
    in->rewind();
    EXPECT_EQ(in->read(), 0xEF);
    EXPECT_EQ(tool::ustring(in->name()), tool::ustring(u"code.qb"));
    // The answer does not tell whether the object was destroyed: this one gives false, while the
    // self-owning string stream gives true. `in` must not be used after this.
    EXPECT_FALSE(in->close()); // destroyed: it owns itself

    tool::array<uint8_t> none;
    binary_i_stream empty(none, tool::ustring(), false);
    EXPECT_EQ(empty.read(), -1);
    EXPECT_FALSE(empty.owns_self());
}

// The reference holds the address of the VM's slot and looks there on each call, so it follows a
// replaced stream and must not outlive the VM.
TEST(StdStreamRef, FollowsTheSlotAndCloseLeavesTheStream) {
    auto vm = std::make_unique<VM>(feature_all, 0x800000, 0x800000);
    string_stream first, second;
    first.set_name(tool::ustring(u"first"));
    vm->std_output = &first;
    auto owned_ref = std::make_unique<std_stream_ref>(&vm->std_output);
    stream* ref = owned_ref.get();
    EXPECT_TRUE(ref->print_wcstr(u"one"));
    EXPECT_TRUE(ref->is_output() && ref->is_input());
    EXPECT_EQ(tool::ustring(ref->name()), tool::ustring(u"first"));
    vm->std_output = &second; // the host replaced the stream
    EXPECT_TRUE(ref->print_wcstr(u"two"));
    EXPECT_EQ(utf8(first.to_ustring()), "one");
    EXPECT_EQ(utf8(second.to_ustring()), "two");
    // The read comes from `second`, whose own read position is still at its mark although text has
    // been written to it.
    EXPECT_EQ(ref->get(), 0xFEFF);

    // With an empty slot the reference answers for itself: end of input, refused writes and a null
    // name.
    vm->std_output = nullptr;
    EXPECT_EQ(ref->get(), -1);
    EXPECT_FALSE(ref->put('x'));
    EXPECT_FALSE(ref->is_output());
    EXPECT_EQ(ref->name(), nullptr);

    vm->std_output = &second;
    EXPECT_FALSE(ref->owns_self()); // the VM owns the references it makes
    EXPECT_TRUE(ref->close());
    EXPECT_TRUE(ref->print_wcstr(u"?")); // still follows the slot
    EXPECT_TRUE(second.put('!'));
    EXPECT_EQ(utf8(second.to_ustring()), "two?!");
    // `second` is destroyed before the VM, so the slot must stop pointing at it first.
    vm->std_output = blackhole_stream_instance();
}

// A host object with its callbacks: reads `input`, collects what is put up to `room`
// characters, counts closes.
struct test_host : host_stream_object {
    std::u16string input;
    size_t at = 0;
    std::u16string output;
    // Counted in UTF-16 units of `output`; once it is reached, host_put refuses.
    size_t room = 100;
    int closes = 0;
};

// `h` is the host pointer given to host_stream, so the cast holds only for a test_host. False
// means the input has ended, which the stream turns into -1.
bool host_get(void* h, int* c) {
    test_host& host = *static_cast<test_host*>(h);
    if (host.at >= host.input.size()) return false;
    *c = host.input[host.at++];
    return true;
}
bool host_put(void* h, int c) {
    test_host& host = *static_cast<test_host*>(h);
    if (host.output.size() >= host.room) return false;
    // Keeps one UTF-16 unit, so the tests put only characters up to U+FFFF through here.
    host.output += char16_t(c);
    return true;
}
const char16_t* host_name(void*) {
    return u"host";
}
void host_close(void* h) {
    ++static_cast<test_host*>(h)->closes;
}

TEST(HostStream, CallsTheHostAndAnswersForMissingCallbacks) {
    const host_stream_functions all = {host_get, host_put, host_name, host_close};
    test_host host;
    host.functions = &all;
    host.input = u"hi";
    host.room = 4;
    host_stream s(&host, false);
    EXPECT_TRUE(s.is_input() && s.is_output());
    EXPECT_EQ(tool::ustring(s.name()), tool::ustring(u"host"));
    EXPECT_EQ(s.get(), 'h');
    EXPECT_EQ(s.get(), 'i');
    EXPECT_EQ(s.get(), -1);
    // The four characters taken before the refusal stay with the host; the false answer does not
    // undo them.
    EXPECT_FALSE(s.print_wcstr(u"abcdef")); // the host refuses the fifth character
    EXPECT_EQ(host.output, u"abcd");
    EXPECT_TRUE(s.close());
    EXPECT_EQ(host.closes, 1);

    const host_stream_functions none = {nullptr, nullptr, nullptr, nullptr};
    test_host bare;
    bare.functions = &none;
    host_stream empty(&bare, false);
    EXPECT_EQ(tool::ustring(empty.name()), tool::ustring());
    EXPECT_EQ(empty.get(), -1);
    // Whether the stream is an input or an output follows from which callbacks the host supplies.
    EXPECT_FALSE(empty.is_input() || empty.is_output());
    EXPECT_FALSE(empty.put('x'));
    EXPECT_FALSE(empty.close());

    host_stream no_host(nullptr, false);
    EXPECT_EQ(no_host.get(), -1);
    EXPECT_EQ(tool::ustring(no_host.name()), tool::ustring());

    stream* owned = new host_stream(&host, true);
    // An owning stream still calls the host's close before it is gone, which raises the count from
    // 1 to 2.
    EXPECT_TRUE(owned->close());
    EXPECT_EQ(host.closes, 2);
}

TEST(Blackhole, DropsWritesAndEndsReads) {
    stream* hole = blackhole_stream_instance();
    // Writing reports success although nothing is kept, so a caller does not see an error.
    EXPECT_TRUE(hole->print_wcstr(u"gone"));
    EXPECT_EQ(hole->get(), -1);
}

TEST(Scan, FieldsIntoAnArray) {
    auto vm = std::make_unique<VM>(feature_all, 0x800000, 0x800000);
    struct scan_case {
        const char* input;
        const char16_t* format;
        const char* fields; // the Array printed through each element's type handler
    };
    // The quotes in `fields` tell a scanned string from a number. %i takes its base from the
    // prefix, so 0x1f gives 31 and 010 gives 8. Empty input gives an empty Array, not null.
    const scan_case cases[] = {
        {"12 3.5 word", u"%d %lf %s", "12,3.500000,\"word\""},
        {"7,x", u"%d,%d", "7"}, // a mismatch keeps what came before
        {"0x1f 010", u"%i %i", "31,8"},
        {"ab\xF0\x9F\x98\x80z", u"%s", "\"ab\xF0\x9F\x98\x80z\""}, // a pair from one code point
        {"", u"%d", ""},
    };
    for (const scan_case& c : cases) {
        string_stream in(c.input, int(std::strlen(c.input)));
        // scan starts at the current read position, so the mark has to be consumed first or it
        // would stand before the first field.
        in.get(); // the byte-order mark
        value fields = in.scan(*vm, c.format);
        temporary_root root(*vm, fields);
        ASSERT_TRUE(is_array(fields));
        string_stream out;
        for (int32_t i = 0; i < vm->array_length(fields); ++i) {
            if (i) out.put(',');
            value v = vm->array_get(fields, i);
            class_of(v)->print(*vm, v, out, 0);
        }
        EXPECT_EQ(utf8(out.to_ustring()), c.fields) << c.input;
    }
}

} // namespace
