// Compiled script files and stored values: the exact bytes of a stored value, shared and cyclic
// structures, strings beyond the Basic Multilingual Plane, header errors, classes, values that
// cannot be stored, malformed input, and compiled code that runs or is refused before it runs.
#include "script/compiler/bytecode.h"
#include "script/vm/opcodes.h"

#include "script_test_support.h"

#include <cstring>

namespace {

using namespace script_test;

// A stream over an array of bytes: reads from the start, appends what is written; writes fail
// once the limit is reached.
class byte_stream : public qrl::stream {
public:
    // A default stream starts empty and serves as the target of a write; the other constructor
    // fills one to read from.
    byte_stream() = default;
    explicit byte_stream(std::vector<uint8_t> b) : bytes(std::move(b)) {}

    // A byte comes back as 0 to 255, so 0xFF stays distinct from the -1 that marks the end of the
    // input.
    int read() override { return position < bytes.size() ? bytes[position++] : -1; }
    // The limit is tested before the append, so bytes ends up holding exactly the part that was
    // written before the failure.
    bool write(int byte) override {
        if (bytes.size() >= write_limit) return false;
        bytes.push_back(uint8_t(byte));
        return true;
    }
    // Moves the read position alone; the bytes stay as they are, and writes append at the end
    // whatever the position is.
    void rewind() override { position = 0; }
    bool is_input() const override { return true; }
    bool is_output() const override { return true; }
    // HeaderErrors expects this name at the end of the wrong-format message.
    const char16_t* name() const override { return u"test.bin"; }

    std::vector<uint8_t> bytes;
    size_t position = 0;
    // The default sets no practical limit. A test lowers it to make a write fail partway.
    size_t write_limit = SIZE_MAX;
};

// Most significant byte first, the order of the counts and indexes in the file: be32(2) is 0, 0,
// 0, 2.
std::vector<uint8_t> be32(uint32_t n) {
    return {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
}

// A file header of the kind with the symbol table.
std::vector<uint8_t> header(uint8_t kind, std::vector<std::string> symbols = {}) {
    // The last four bytes are the version, also most significant first: 0, 0, 4, 0 is 1024. Kind 1
    // is a file of code and kind 2 a stored value.
    std::vector<uint8_t> out = {99, kind, 0, 0, 4, 0};
    for (uint8_t b : be32(uint32_t(symbols.size())))
        out.push_back(b);
    // Each symbol is its byte count followed by its bytes, with no terminator. With the one symbol
    // "a" the whole header is 6 + 4 + 4 + 1 = 15 bytes; with no symbols it is 10, which is where
    // the value then starts.
    for (const std::string& s : symbols) {
        for (uint8_t b : be32(uint32_t(s.size())))
            out.push_back(b);
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

// Joins two byte lists, so that a test can write a file as header plus value. The left side is
// taken by value, and the copy is what grows.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each test gets a fixture of its own and with it a fresh VM, so globals and classes defined by
// one test are not seen by another. The helpers pair up: stored with fetched for values, compiled
// with load_stream for code.
class Bytecode : public ::testing::Test {
protected:
    // Must stay declared before vm, which is bound to *machine: members are initialised in the
    // order of their declaration.
    std::unique_ptr<VM> machine = make_vm();
    VM& vm = *machine;

    // A refused value fails the test here but does not stop it; the bytes written so far are still
    // returned.
    std::vector<uint8_t> stored(value v) {
        byte_stream out;
        EXPECT_TRUE(bytecode_writer::store(vm, out, v));
        return out.bytes;
    }

    // Fetches from the bytes; nothing_value when the read failed.
    value fetched(std::vector<uint8_t> bytes) {
        // The two outcomes share one result, so a fetched nothing_value looks the same as a failed
        // read. Tests that expect a failure therefore use input that would otherwise give some
        // other value.
        byte_stream in(std::move(bytes));
        value out = undefined_value;
        return bytecode_reader::fetch(vm, in, out) ? out : nothing_value;
    }

    value round_trip(value v) { return fetched(stored(v)); }

    // A code object of the bytes with the literals from index 5.
    value code(std::vector<uint8_t> bytes, std::vector<value> literals = {}) {
        // The first literal is #5, the second #6, and so on. Instructions name them by a two-byte
        // operand with the low byte first, so 5, 0 means the first literal.
        return code_object(vm, bytes, literals);
    }

    // Writes without judging the instructions: the tests below pass unsound code through here and
    // expect the reader to refuse it.
    std::vector<uint8_t> compiled(value code_object) {
        byte_stream out;
        EXPECT_TRUE(bytecode_writer::write_code(vm, out, code_object));
        return out.bytes;
    }

    // Gives nothing_value for a variable that is not defined, which is how the tests see that a
    // piece of code did not run.
    value global(const char* name) {
        value out = nothing_value;
        return vm.get_variable(sym(name), &out) ? out : nothing_value;
    }
};

TEST_F(Bytecode, StoredIntegerHasTheExactBytes) {
    // Six bytes of header, four for an empty symbol table, the integer tag 10, then 123 in four
    // bytes.
    EXPECT_EQ(stored(make_integer(123)),
              (std::vector<uint8_t>{99, 2, 0, 0, 4, 0, 0, 0, 0, 0, 10, 0, 0, 0, 123}));
    EXPECT_EQ(fetched(stored(make_integer(-5))), make_integer(-5));
}

TEST_F(Bytecode, ImmediateValuesSurviveStoreAndFetch) {
    // The symbol is the one entry here that needs the symbol table. INT32_MIN and the negative
    // length cover the sign, and the float has an exponent far outside the range of a
    // single-precision number.
    const value values[] = {undefined_value,
                            null_value,
                            true_value,
                            false_value,
                            make_integer(INT32_MIN),
                            make_float(-2.5e300),
                            make_color(0x80FF2010),
                            make_length(-1200, 3),
                            sym("alpha"),
                            nothing_value};
    for (value v : values)
        EXPECT_EQ(round_trip(v), v) << text_of(vm.to_string_value(v));
}

TEST_F(Bytecode, StringsBytesAndNestedArraysSurvive) {
    value list = vm.new_array(3);
    // The root keeps the list alive through the allocations below. Each new value is put into the
    // list, and from then on it is reached through that root.
    temporary_root list_root(vm, list);
    value text = vm.new_string_from_cstr("caf\xC3\xA9 \xE2\x82\xAC");
    vm.array_set(list, 0, text);
    // 0 would end a C string and 255 would look like the end of the input if it were read as a
    // signed char, so both must be carried as plain bytes with an explicit count.
    const uint8_t raw[] = {0, 255, 7};
    value bytes = vm.new_bytes(raw, 3);
    vm.array_set(list, 1, bytes);
    value inner = vm.new_array(1);
    vm.array_set(inner, 0, sym("deep"));
    vm.array_set(list, 2, inner);

    value back = round_trip(list);
    ASSERT_TRUE(is_array(back));
    ASSERT_EQ(vm.array_length(back), 3);
    EXPECT_EQ(text_of(vm.array_get(back, 0)), "caf\xC3\xA9 \xE2\x82\xAC");
    const bytes_layout* b = object_of<bytes_layout>(vm.array_get(back, 1));
    ASSERT_EQ(b->length, 3u);
    EXPECT_EQ(std::memcmp(b->data(), raw, 3), 0);
    value inner_back = vm.array_get(back, 2);
    ASSERT_TRUE(is_array(inner_back));
    EXPECT_EQ(vm.array_get(inner_back, 0), sym("deep"));
}

TEST_F(Bytecode, SharedAndCyclicStructuresKeepTheirShape) {
    // [o, o] where o = {self: o, n: 1}
    value o = vm.new_object(undefined_value);
    temporary_root o_root(vm, o);
    // The object is its own property before it is stored, so a writer that followed every link
    // without remembering what it had written would not come to an end.
    vm.set_property(o, sym("self"), o);
    vm.set_property(o, sym("n"), make_integer(1));
    value pair = vm.new_array(2);
    vm.array_set(pair, 0, o);
    vm.array_set(pair, 1, o);

    std::vector<uint8_t> bytes = stored(pair);
    // The symbol table holds each symbol once; the second element is a back-reference to
    // object 1 (the array is object 0).
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 6, bytes.begin() + 10), be32(2));
    // Tag 4 followed by the number of an object already written. Objects are numbered in the order
    // in which they are met, starting from 0.
    const std::vector<uint8_t> reference = {4, 0, 0, 0, 1};
    // The second element is the last thing in the file, so the reference must be its last five
    // bytes.
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), bytes.end() - 5));

    value back = fetched(bytes);
    ASSERT_TRUE(is_array(back));
    value first = vm.array_get(back, 0);
    // Both elements must be the same object, not two equal copies; the same holds for the self
    // property below.
    EXPECT_EQ(vm.array_get(back, 1), first);
    EXPECT_EQ(get(vm, first, sym("self")), first);
    EXPECT_EQ(get(vm, first, sym("n")), make_integer(1));

    // An array holding itself.
    value loop = vm.new_array(1);
    // The element is a reference to object 0, the array that is still being read. The reader must
    // therefore give the array its number before it reads the elements.
    vm.array_set(loop, 0, loop);
    value loop_back = round_trip(loop);
    ASSERT_TRUE(is_array(loop_back));
    EXPECT_EQ(vm.array_get(loop_back, 0), loop_back);
}

TEST_F(Bytecode, LargeArraysReadBackWhole) {
    // More elements than the reader's first allocation, so the array grows while it is read.
    const int32_t n = 10000;
    // Each element holds three times its index, so an element lost or moved while the array grows
    // shows up as a wrong number.
    value big = vm.new_array(n);
    temporary_root big_root(vm, big);
    for (int32_t i = 0; i < n; ++i)
        vm.array_set(big, i, make_integer(i * 3));
    value back = round_trip(big);
    ASSERT_TRUE(is_array(back));
    ASSERT_EQ(vm.array_length(back), n);
    // The steps of 997 stop at 9970, so the last element, 9999, is checked separately below.
    for (int32_t i = 0; i < n; i += 997)
        EXPECT_EQ(vm.array_get(back, i), make_integer(i * 3));
    EXPECT_EQ(vm.array_get(back, n - 1), make_integer((n - 1) * 3));
}

TEST_F(Bytecode, CharacterBeyondTheBmpIsTwoThreeByteSequences) {
    // U+1F600 is the surrogate pair D83D DE00 in UTF-16, hence the length of 2.
    value s = vm.new_string(u"\U0001F600", 2);
    std::vector<uint8_t> bytes = stored(s);
    // The first 10 bytes are the header and the empty symbol table. The count after tag 9 is in
    // UTF-16 units, 2 here, though six bytes follow it. Each surrogate is encoded by itself: D83D
    // becomes ED A0 BD and DE00 becomes ED B8 80.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 10, bytes.end()),
              (std::vector<uint8_t>{9, 0, 0, 0, 2, 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}));
    value back = fetched(bytes);
    ASSERT_TRUE(is_string(back));
    const string_layout* text = object_of<string_layout>(back);
    ASSERT_EQ(text->length, 2u);
    EXPECT_EQ(text->units()[0], 0xD83D);
    EXPECT_EQ(text->units()[1], 0xDE00);

    // A byte that cannot start a sequence reads as "?"; a three-byte sequence is one unit.
    value odd =
        fetched(header(2) + std::vector<uint8_t>{9, 0, 0, 0, 3, 0x80, 0xF0, 0xE2, 0x82, 0xAC});
    // The count of 3 is used up by 0x80, by 0xF0 and by the sequence E2 82 AC. 0xF0 would begin a
    // four-byte sequence in standard UTF-8, but this format has none, so it becomes a "?" as well.
    EXPECT_EQ(text_of(odd), "??\xE2\x82\xAC");
}

TEST_F(Bytecode, HeaderErrors) {
    struct row {
        std::vector<uint8_t> bytes;
        int code;
        const char* message;
    };
    // The first row is a stored-value header where code is wanted, the second has a wrong first
    // byte, and the third has version 3 * 256 + 255 = 1023. They show that a wrong version has an
    // error code of its own, 23, apart from the 22 of a wrong format.
    const row rows[] = {
        {{99, 2, 0, 0, 4, 0}, 22, "Wrong bytecode format in test.bin"},
        {{98, 1, 0, 0, 4, 0}, 22, "Wrong bytecode format in test.bin"},
        {{99, 1, 0, 0, 3, 0xFF}, 23, "Wrong obj file version number - 1023"},
    };
    // The same bytes go through three calls, each with a fresh stream because a check moves the
    // read position. With false as its last argument check_header just answers false, with true it
    // raises, and load_stream raises the same code.
    for (const row& r : rows) {
        byte_stream quiet(r.bytes);
        EXPECT_FALSE(bytecode_reader::check_header(vm, quiet, false));
        byte_stream raising(r.bytes);
        EXPECT_EQ(error_code_of(
                      [&] { static_cast<void>(bytecode_reader::check_header(vm, raising, true)); }),
                  r.code);
        EXPECT_EQ(error_message(vm), r.message);
        byte_stream loading(r.bytes);
        EXPECT_EQ(
            error_code_of([&] { static_cast<void>(bytecode_reader::load_stream(vm, loading)); }),
            r.code);
    }
    byte_stream good(header(1));
    EXPECT_TRUE(bytecode_reader::check_header(vm, good, true));
    // A stored-value file wants kind 2.
    byte_stream code_file(header(1) + std::vector<uint8_t>{0});
    value out;
    // The value in the file, a lone tag 0, is well formed, so the error can come from the kind
    // alone.
    EXPECT_EQ(error_code_of([&] { static_cast<void>(bytecode_reader::fetch(vm, code_file, out)); }),
              22);
}

TEST_F(Bytecode, ScriptClassObjectIsFetchedAsAPlainObject) {
    value point = vm.new_class(sym("Point"), undefined_value);
    temporary_root point_root(vm, point);
    // The class has to be a global for the second half of the test, where the reader looks it up
    // by name.
    vm.define_variable(sym("Point"), point);
    value p = vm.new_object(point);
    temporary_root p_root(vm, p);
    vm.set_property(p, sym("x"), make_integer(5));
    value back = round_trip(p);
    ASSERT_TRUE(is_object_based(back));
    // The link to the class is lost in the file although Point is still defined in this VM; the
    // properties are kept.
    EXPECT_EQ(object_of<object_layout>(back)->class_value, undefined_value);
    EXPECT_EQ(get(vm, back, sym("x")), make_integer(5));

    // A class named by a symbol is looked up by that name; a name that does not resolve fails.
    value named =
        fetched(header(2, {"Point", "x"}) +
                std::vector<uint8_t>{7, 8, 0, 0, 0, 0, 0, 0, 0, 1, 8, 0, 0, 0, 1, 10, 0, 0, 0, 9});
    // The bytes read as tag 7 for an object, its class as symbol 0, "Point", a count of one
    // property, the key as symbol 1, "x", and the integer 9.
    ASSERT_TRUE(is_object_based(named));
    EXPECT_EQ(object_of<object_layout>(named)->class_value, global("Point"));
    EXPECT_EQ(get(vm, named, sym("x")), make_integer(9));
    EXPECT_EQ(
        fetched(header(2, {"NoSuchClass"}) + std::vector<uint8_t>{7, 8, 0, 0, 0, 0, 0, 0, 0, 0}),
        nothing_value);
}

TEST_F(Bytecode, ValuesTheFormatCannotHoldAreNotStored) {
    // A function whose code is no compiled code.
    value f = new_function(vm, make_integer(0), undefined_value, undefined_value, undefined_value);
    temporary_root f_root(vm, f);
    value holder = vm.new_array(2);
    temporary_root holder_root(vm, holder);
    // The first element could be stored and the second could not. A writer that wrote as it went
    // would already have put out the header and the integer 1 when it met the function.
    vm.array_set(holder, 0, make_integer(1));
    vm.array_set(holder, 1, f);
    // The class and the vector are made by a call inside the loop, right before they are stored,
    // so neither has to be kept alive while another entry is tested.
    const std::function<value()> makers[] = {
        [&] { return f; },
        [&] { return holder; },
        [&] { return vm.new_class(sym("K"), undefined_value); },
        [&] { return vm.new_vector(tuple_type, 1); },
    };
    for (const auto& make : makers) {
        value v = make();
        byte_stream out;
        EXPECT_FALSE(bytecode_writer::store(vm, out, v));
        EXPECT_TRUE(out.bytes.empty()) << "nothing is written before the value is known good";
    }
}

TEST_F(Bytecode, MalformedStoredValuesFailWithoutAnError) {
    struct row {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Arrays nested n deep around undefined.
    auto nested = [](int n) {
        // Each round puts one more array of one element in front, tag 6 and a count of 1, and the
        // innermost value is tag 0, undefined.
        std::vector<uint8_t> bytes;
        for (int i = 0; i < n; ++i)
            bytes = bytes + std::vector<uint8_t>{6, 0, 0, 0, 1};
        return header(2) + bytes + std::vector<uint8_t>{0};
    };
    // The limit itself is still allowed; the row with one level more is expected to fail.
    EXPECT_TRUE(is_array(fetched(nested(value_nesting_limit))));
    // Values nested far past the limit, each level opened by open and closed by close.
    auto deep = [](const std::vector<uint8_t>& open, const std::vector<uint8_t>& close,
                   const std::vector<std::string>& symbols) {
        // Enough levels that the reader has to give up by counting them, since one native call per
        // level could exhaust the stack first.
        constexpr int levels = 100000;
        std::vector<uint8_t> bytes = header(2, symbols);
        // Reserved in one go, since the whole file is known to be levels times both parts plus the
        // single byte in the middle: 500001 bytes after the header for the arrays.
        bytes.reserve(bytes.size() + levels * (open.size() + close.size()) + 1);
        for (int i = 0; i < levels; ++i)
            bytes.insert(bytes.end(), open.begin(), open.end());
        bytes.push_back(0);
        for (int i = 0; i < levels; ++i)
            bytes.insert(bytes.end(), close.begin(), close.end());
        return bytes;
    };
    // The rows with a huge count announce far more than the file holds, such as 0x0FFFFFFF array
    // elements with one byte left. The reader must find the end of the input and fail; memory set
    // aside for the announced count could raise an out-of-memory error, and these rows expect
    // none.
    const row rows[] = {
        {"unknown tag", header(2) + std::vector<uint8_t>{16}},
        {"symbol index past the table", header(2, {"a"}) + std::vector<uint8_t>{8, 0, 0, 0, 1}},
        {"reference to an object not read",
         header(2) + std::vector<uint8_t>{6, 0, 0, 0, 1, 4, 0, 0, 0, 1}},
        {"length without a unit", header(2) + std::vector<uint8_t>{15, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"length with the colour unit",
         header(2) + std::vector<uint8_t>{15, 0, 0, 0, 1, 0, 0, 0, 15}},
        {"huge array count", header(2) + std::vector<uint8_t>{6, 0x0F, 0xFF, 0xFF, 0xFF, 0}},
        {"huge string count", header(2) + std::vector<uint8_t>{9, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
        {"huge bytes count", header(2) + std::vector<uint8_t>{12, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
        {"huge symbol count", std::vector<uint8_t>{99, 2, 0, 0, 4, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0}},
        {"huge symbol length",
         std::vector<uint8_t>{99, 2, 0, 0, 4, 0, 0, 0, 0, 1, 0x7F, 0, 0, 0, 'a'}},
        {"huge code count", header(2) + std::vector<uint8_t>{5, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"object class that is no name",
         header(2) + std::vector<uint8_t>{7, 10, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"nesting past the limit", nested(value_nesting_limit + 1)},
        {"arrays nested 100000 deep", deep({6, 0, 0, 0, 1}, {}, {"a"})},
        {"objects nested 100000 deep", deep({7, 0, 0, 0, 0, 1, 8, 0, 0, 0, 0}, {}, {"a"})},
        {"code objects nested 100000 deep", deep({5, 0, 0, 0, 5}, {0, 0, 0, 0}, {"a"})},
    };
    for (const row& r : rows) {
        // The reader may have values on the VM stack when it gives up in the middle of a
        // structure. The stack pointer must be back at this place after each row.
        value* sp = vm.sp;
        // An error code of -1 stands for no error raised: bad content is reported by the result
        // alone, unlike a bad header.
        EXPECT_EQ(error_code_of([&] { EXPECT_EQ(fetched(r.bytes), nothing_value) << r.what; }), -1)
            << r.what;
        EXPECT_EQ(vm.sp, sp) << r.what;
    }
    // Dates need the Date class.
    if (!vm.date_type) {
        EXPECT_EQ(fetched(header(2) + std::vector<uint8_t>{13, 0, 0, 0, 0, 0, 0, 0, 1}),
                  nothing_value);
    }

    // Every cut of a good file past its header fails quietly.
    value o = vm.new_object(undefined_value);
    // The list and the key are reached through the object once they are set on it, so one root is
    // enough.
    temporary_root o_root(vm, o);
    value list = vm.new_array(2);
    vm.set_property(o, sym("list"), list);
    value key = vm.new_string_from_cstr("k\xC3\xA9y");
    vm.set_property(o, key, make_float(0.5));
    std::vector<uint8_t> whole = stored(o);
    // Shows that the uncut file is good, so that each failure in the loop is due to the cut.
    ASSERT_NE(fetched(whole), nothing_value);
    // Starts right after the six header bytes and ends one byte short of the whole, so the cuts
    // fall in the symbol table, in counts, in the middle of the two-byte character and inside the
    // float.
    for (size_t cut = 6; cut < whole.size(); ++cut)
        EXPECT_EQ(fetched(std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut))),
                  nothing_value)
            << "cut at " << cut;
}

// The code of a file: defines the global "ran" as true, then the given instructions.
std::vector<uint8_t> defining_ran(std::vector<uint8_t> body) {
    // The first three bytes, 49, 2, 0, are the function header, so the body begins at offset 7.
    // Jump targets in the bodies are absolute offsets, low byte first. The caller must pass the
    // symbol "ran" as the first literal.
    return std::vector<uint8_t>{49, 2, 0, 4, 96, 5, 0} + body; // LOAD_TRUE, DEFINE_VAR #5
}

TEST_F(Bytecode, WrittenCodeLoadsAndRuns) {
    // The file's code calls a nested function and defines "result" from what it answers.
    value nested = code({49, 2, 0, 25, 5, 0, 30}, {make_integer(42)});
    temporary_root nested_root(vm, nested);
    value main = code({49, 2, 0, 25, 5, 0, 51, 0, 6, 5, 6, 6, 31,
                       2,                 // function of #5, push it, this, class slot, CALL 2
                       96, 6, 0, 64, 30}, // DEFINE_VAR #6, LOAD_NOTHING, RETURN
                      {nested, sym("result")});
    temporary_root main_root(vm, main);
    std::vector<uint8_t> file = compiled(main);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 6),
              (std::vector<uint8_t>{99, 1, 0, 0, 4, 0}));
    byte_stream in(file);
    EXPECT_TRUE(bytecode_reader::load_stream(vm, in));
    EXPECT_EQ(global("result"), make_integer(42));

    // A write that fails raises "Writing file".
    byte_stream full;
    // The header and the symbol count take 10 bytes, so the write fails partway through the file
    // rather than at its start.
    full.write_limit = 20;
    EXPECT_EQ(
        error_code_of([&] { static_cast<void>(bytecode_writer::write_code(vm, full, main)); }), 12);
    EXPECT_EQ(error_message(vm), "Writing file");

    // A file whose symbol table is cut is answered false; one whose value is no code, true.
    byte_stream cut(std::vector<uint8_t>(file.begin(), file.begin() + 12));
    EXPECT_FALSE(bytecode_reader::load_stream(vm, cut));
    byte_stream not_code(header(1) + std::vector<uint8_t>{10, 0, 0, 0, 1});
    EXPECT_TRUE(bytecode_reader::load_stream(vm, not_code));
}

TEST_F(Bytecode, CraftedCodeIsRefusedBeforeItRuns) {
    struct row {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Targets count from the start of the code. 0xE8, 0x03 is offset 1000, and offset 5 is the
    // operand of DEFINE_VAR, which begins at 4. In the row with the cut operand, the lone 25
    // stands after a RETURN and is refused all the same: the bytes are checked as instructions
    // even where control does not reach them.
    const row rows[] = {
        {"jump past the end", defining_ran({3, 0xE8, 0x03})},
        {"jump into an instruction", defining_ran({3, 5, 0, 30})},
        {"unknown opcode", defining_ran({47, 30})},
        {"opcode byte past the table", defining_ran({200, 30})},
        {"literal index past the table", defining_ran({25, 9, 0, 30})},
        {"literal index below the literals", defining_ran({25, 0, 0, 30})},
        {"operand cut by the end", defining_ran({64, 30, 25})},
        {"local slot 0", defining_ran({33, 0, 0, 30})},
        {"switch target past the end", defining_ran({52, 1, 0, 5, 0, 0xFF, 0, 3, 0, 30})},
        {"runs past the end", defining_ran({64})},
        {"returns from an open block at the end", defining_ran({35, 0, 0, 0, 30})},
        {"catch target past the end", defining_ran({59, 0xFF, 0x7F, 30})},
        {"bad function header", {48, 2, 0, 30}},
        {"header without this and class slot", {49, 1, 0, 30}},
        {"no instruction", {49, 2, 0}},
    };
    for (const row& r : rows) {
        value c = code(r.bytes, {sym("ran")});
        // The check is called directly first, then through the loader, so a row shows both that
        // the code is unsound and that loading it has no effect.
        EXPECT_FALSE(check_code_object(c)) << r.what;
        byte_stream in(compiled(c));
        // load_stream answers true for refused code, so its result does not tell whether anything
        // ran. The variable does: code from defining_ran sets it before it gets to the bad
        // instruction.
        EXPECT_TRUE(bytecode_reader::load_stream(vm, in)) << r.what;
        EXPECT_EQ(global("ran"), nothing_value) << r.what;
    }

    // A bad code object nested as a literal of a good one is refused with it, also inside a
    // stored value.
    value bad = code({49, 2, 0, 3, 0xE8, 0x03});
    temporary_root bad_root(vm, bad);
    // The outer code carries the bad one as literal #6 and does not use it in any instruction.
    value outer = code(defining_ran({64, 30}), {sym("ran"), bad});
    temporary_root outer_root(vm, outer);
    ASSERT_FALSE(check_code_object(bad));
    // The check looks at one code object and not into its literals, so the outer one passes. Its
    // refusal below must come from the reader checking the nested one as well.
    ASSERT_TRUE(check_code_object(outer));
    byte_stream in(compiled(outer));
    EXPECT_TRUE(bytecode_reader::load_stream(vm, in));
    EXPECT_EQ(global("ran"), nothing_value);
    // stored succeeds, so the writer takes unsound code; it is the fetch that turns it down.
    EXPECT_EQ(fetched(stored(outer)), nothing_value);

    // The same file with sound code runs.
    value good = code(defining_ran({64, 30}), {sym("ran")});
    byte_stream good_in(compiled(good));
    EXPECT_TRUE(bytecode_reader::load_stream(vm, good_in));
    EXPECT_EQ(global("ran"), true_value);
}

TEST_F(Bytecode, FlowChecksFollowEveryPath) {
    struct row {
        const char* what;
        std::vector<uint8_t> bytes;
        bool sound;
    };
    // A RETURN inside a block leaves the block and goes on with the next instruction. In the
    // branch row the jump at offset 7 goes to 11 and skips the 36 at 10 that closes the block, so
    // the RETURN at 12 would go on past the end. In the gosub row the subroutine at 7 returns to
    // the RETURN at 6. In the last row the jump at 3 is fine when taken, but otherwise control
    // runs off the end at 6.
    const row rows[] = {
        {"block left before the return", {49, 2, 0, 35, 1, 0, 0, 36, 64, 30}, true},
        {"return inside a block goes on", {49, 2, 0, 35, 1, 0, 0, 30, 64, 30}, true},
        {"branch leaves a block open at the end",
         {49, 2, 0, 35, 0, 0, 0, 1, 11, 0, 36, 64, 30},
         false},
        {"try with a catch target", {49, 2, 0, 59, 7, 0, 60, 64, 30}, true},
        {"gosub returns after itself", {49, 2, 0, 86, 7, 0, 30, 6, 87}, true},
        {"code after an unconditional jump need not be reached",
         {49, 2, 0, 3, 7, 0, 64, 64, 30},
         true},
        {"conditional jump falls through to the end", {49, 2, 0, 1, 3, 0}, false},
    };
    for (const row& r : rows)
        EXPECT_EQ(check_code_object(code(r.bytes)), r.sound) << r.what;
}

TEST_F(Bytecode, RunTimeGuardsHoldWhatTheCheckCannotSee) {
    // Code that passes the check but, when it runs, takes what is not its own: a subroutine
    // return to an offset no GOSUB left, values the frame does not hold, the hidden slots of an
    // environment. Each raises and the stack is as before.
    struct row {
        const char* what;
        std::vector<uint8_t> body;
        int code;
    };
    // The literals are #5 = 4 and #6 = 3. The forged return pushes 4 as if a GOSUB had left it, an
    // offset inside the operand of the first instruction. The array row pushes one value and asks
    // for an array of 3, and the call row pushes two values and names 200.
    const row rows[] = {
        {"forged subroutine return", {25, 5, 0, 6, 87, 30}, 5},
        {"pop with nothing pushed", {43, 30}, 21},
        {"call with fewer values than it names", {6, 6, 31, 200, 30}, 21},
        {"copy of a value under the frame", {6, 45, 30}, 21},
        {"property of a missing object", {28, 30}, 21},
        {"array of more values than pushed", {6, 25, 6, 0, 48, 30}, 5},
        {"environment link as a local", {33, 0, 4, 30}, 8},
        {"spare slot as a local", {34, 0, 3, 30}, 8},
    };
    for (const row& r : rows) {
        value c = code(std::vector<uint8_t>{49, 2, 0} + r.body, {make_integer(4), make_integer(3)});
        // Fatal on purpose: if the check refused the code it would not run, and the error expected
        // below would have nothing to do with the guards.
        ASSERT_TRUE(check_code_object(c)) << r.what;
        byte_stream in(compiled(c));
        value* sp = vm.sp;
        EXPECT_EQ(error_code_of([&] { static_cast<void>(bytecode_reader::load_stream(vm, in)); }),
                  r.code)
            << r.what;
        EXPECT_EQ(vm.sp, sp) << r.what;
        // No saved state may be left linked in the VM after the error has been raised and caught.
        EXPECT_EQ(vm.saved_states, nullptr) << r.what;
    }
}

} // namespace
