// The script stream's base layer, the two codecs, the string stream and value printing.
#include "script/stream.h"
#include "script/symbols.h"
#include "script/vm.h"

#include "core/tool_utf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace qrl;

namespace {

std::string utf8(const tool::ustring& text) { return tool::to_utf8(text).c_str(); }

std::vector<int> bytes_of(const string_stream& s) {
    return std::vector<int>(s.buffer().begin(), s.buffer().end());
}

TEST(StringStream, AlwaysBeginsWithTheByteOrderMark) {
    string_stream empty;
    EXPECT_EQ(bytes_of(empty), (std::vector<int>{0xEF, 0xBB, 0xBF}));
    EXPECT_TRUE(empty.to_ustring().is_empty());
    EXPECT_EQ(empty.get(), 0xFEFF); // reading starts at the mark
    EXPECT_EQ(empty.get(), -1);

    string_stream marked(u"\uFEFFab", 3);
    EXPECT_EQ(bytes_of(marked), (std::vector<int>{0xEF, 0xBB, 0xBF, 'a', 'b'}));
    string_stream plain(u"ab", 2);
    EXPECT_EQ(bytes_of(plain), bytes_of(marked));

    string_stream eight_bit("\xEF\xBB\xBFxy", 5);
    EXPECT_EQ(bytes_of(eight_bit), (std::vector<int>{0xEF, 0xBB, 0xBF, 'x', 'y'}));
    string_stream eight_bit_plain("xy", 2);
    EXPECT_EQ(bytes_of(eight_bit_plain), bytes_of(eight_bit));
}

TEST(StringStream, PutAppendsAtTheEndAndGetReadsCodePoints) {
    string_stream s(u"a\u00e9", 2);
    EXPECT_EQ(s.get(), 0xFEFF);
    EXPECT_EQ(s.get(), 'a');
    EXPECT_TRUE(s.put(0x1F600));
    EXPECT_EQ(s.get(), 0xE9);
    EXPECT_EQ(s.get(), 0x1F600);
    EXPECT_EQ(s.get(), -1);
    EXPECT_EQ(s.to_ustring(), tool::ustring(u"a\u00e9\U0001F600"));
    s.reset();
    EXPECT_TRUE(s.to_ustring().is_empty());
    EXPECT_TRUE(s.is_input() && s.is_output() && s.is_string());
    EXPECT_TRUE(s.finish());
}

TEST(StringStream, TextWritersJoinSurrogatePairs) {
    string_stream s;
    EXPECT_TRUE(s.print_wcstr(u"x\U00010348y"));
    EXPECT_TRUE(s.print_string("caf\xC3\xA9"));
    EXPECT_TRUE(s.printf(u"<%d|%s>", 42, u"\U0001F600"));
    EXPECT_EQ(utf8(s.to_ustring()), "x\xF0\x90\x8D\x88y" "caf\xC3\xA9<42|\xF0\x9F\x98\x80>");
}

// A stream over a byte buffer, to drive the codecs.
class byte_stream : public stream {
public:
    explicit byte_stream(std::vector<int> in) : in_(std::move(in)) {}
    int read() override { return at_ < in_.size() ? in_[at_++] : -1; }
    bool write(int byte) override {
        out.push_back(byte & 0xFF);
        return true;
    }
    void rewind() override { at_ = 0; }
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
    no_mark.set_encoding(nullptr);
    EXPECT_STREQ(no_mark.get_encoding()->name(), "raw");
}

TEST(Printing, ValuesInTheirPrintedForms) {
    auto vm = std::make_unique<VM>(feature_all, 0x800000, 0x800000);
    value a = vm->new_array(3);
    temporary_root root(*vm, a);
    vm->array_set(a, 0, make_integer(1));
    vm->array_set(a, 1, vm->new_string_from_cstr("a"));
    vm->array_set(a, 2, make_float(2.5));
    auto printed = [&](value v) {
        string_stream out;
        vm->print_value(out, v);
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
    EXPECT_EQ(through_handler(vm->new_string_from_cstr("x\"y")), "\"x\"y\"");
    EXPECT_EQ(printed(symbol_value_from_cstr("caf\xC3\xA9")), "caf\xC3\xA9");
    EXPECT_EQ(printed(make_integer(-7)), "-7");
    EXPECT_EQ(printed(vm->new_bytes("ab", 2)), "Bytes");
    EXPECT_EQ(printed(vm->global_namespace()), "[object Object]");
    EXPECT_EQ(printed(make_color(0)), "[object Color]");
    value s = vm->new_structure(structure_type);
    object_of<structure_layout>(s)->values()[0] = make_integer(1);
    object_of<structure_layout>(s)->values()[1] = vm->new_string_from_cstr("two");
    EXPECT_EQ(printed(s), "[Structure 1,two,undefined,undefined]");
}

} // namespace
