// The script value encoding, the type of each kind, the fixed symbols and the symbol table.
#include "script/vm/symbols.h"
#include "script/vm/type_record.h"
#include "script/vm/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace qrl;

namespace {

// Copies the bytes with memcpy, because reading a double through a uint64_t pointer would break
// the aliasing rules. from_bits is the way back.
uint64_t bits_of(double d) {
    uint64_t b;
    std::memcpy(&b, &d, 8);
    return b;
}

double from_bits(uint64_t b) {
    double d;
    std::memcpy(&d, &b, 8);
    return d;
}

TEST(ValueEncoding, KindIsDecidedByTheHighWord) {
    struct row {
        uint64_t bits;
        const type_record* type; // null: a reference, checked apart
        bool reference;
    };
    // class_of reads the type through the address, so the first row needs a real header, aligned
    // to 8 bytes like a heap object.
    alignas(8) static const object_header object = {&object_type};
    const uint64_t address = uint64_t(uintptr_t(&object));
    // In these rows a set top bit means Float. High words starting 0x4000 are told apart by their
    // low byte: 0 is an Integer, 1 a Length and 15 a Color. The last row has a high word that
    // belongs to no kind, so it has no type and is not a reference.
    const row rows[] = {
        {address, &object_type, true},
        {0x0000000100000000ull | (address & 0xFFFFFFFFull), nullptr, true}, // high word 1
        {0x2000000000000005ull, &symbol_type, false},
        {0x4000000000000007ull, &integer_type, false},
        {0x8000000000000000ull, &float_type, false},
        {0xC000000000000000ull, &float_type, false},
        {0x4000000F00FF0000ull, &color_type, false},
        {0x4000010F00000000ull, &color_type, false}, // low byte 15 is a Color whatever else
        {0x4000000100000BB8ull, &length_type, false},
        {0x3000000000000000ull, nullptr, false},
    };
    for (const row& r : rows) {
        value v(r.bits);
        EXPECT_EQ(is_reference(v), r.reference) << std::hex << r.bits;
        // Skips the row whose address is made up: class_of would follow it into memory that holds
        // no object. The last row, no reference at all, is still checked and must give null.
        if (r.type || !r.reference) {
            EXPECT_EQ(class_of(v), r.type) << std::hex << r.bits;
        }
    }
    EXPECT_EQ(class_of(null_reference), nullptr);
}

// Both zeros have a zero payload, so only the tag in the high word separates them. Code that
// compares encoded values relies on this to tell 0 from 0.0.
TEST(ValueEncoding, IntegerZeroAndFloatZeroDiffer) {
    value i = make_integer(0), f = make_float(0.0);
    EXPECT_NE(i, f);
    EXPECT_NE(i.high(), f.high());
    EXPECT_TRUE(is_integer(i));
    EXPECT_TRUE(is_float(f));
    for (int32_t n :
         {0, 1, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        value v = make_integer(n);
        // The sign of an integer stays in the low word. If it spread into the high word, -1 would
        // set the top bit and be taken for a Float.
        EXPECT_EQ(v.high() & 0x80000000u, 0u);
        EXPECT_EQ(integer_of(v), n);
        EXPECT_EQ(class_of(v), &integer_type);
    }
}

TEST(ValueEncoding, FloatDropsTheLowestMantissaBit) {
    // 1.5 with its lowest bit set is 1.5 + 2^-52, the next double up. It comes back as 1.5, so two
    // doubles that differ only in that bit become one value.
    double odd = from_bits(bits_of(1.5) | 1);
    ASSERT_NE(odd, 1.5);
    value v = make_float(odd);
    EXPECT_EQ(bits_of(float_of(v)), bits_of(odd) & ~uint64_t(1));
    EXPECT_EQ(make_float(odd), make_float(1.5));
    for (double d : {0.0, -0.0, 1.0, -2.5, 1e300, -1e-300, std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        // The mask is applied to the expected bits because values such as 1e300 may have the
        // lowest bit set. The zeros and infinities have it clear and come back exactly, sign
        // included.
        EXPECT_EQ(bits_of(float_of(make_float(d))), bits_of(d) & ~uint64_t(1)) << d;
        EXPECT_TRUE(is_float(make_float(d)));
    }
    EXPECT_TRUE(std::isnan(float_of(make_float(std::nan("")))));
    EXPECT_EQ(tagged_double(2.0), make_float(2.0));
}

TEST(ValueEncoding, UnitValues) {
    // All 32 bits of the colour, top bit included, go into the low word, so the high word is the
    // same for every colour.
    value c = make_color(0x80FF0000u);
    EXPECT_EQ(c.high(), 0x4000000Fu);
    EXPECT_TRUE(is_color(c));
    EXPECT_TRUE(is_color_or_length(c));
    EXPECT_FALSE(is_length(c));
    EXPECT_EQ(color_of(c), 0x80FF0000u);

    // The magnitude is signed and the unit is held apart from it, so a negative length does not
    // disturb its unit.
    value l = make_length(-1500, 1);
    EXPECT_TRUE(is_length(l));
    EXPECT_FALSE(is_color(l));
    EXPECT_EQ(length_unit(l), 1u);
    EXPECT_EQ(length_magnitude(l), -1500);
    EXPECT_FALSE(is_color_or_length(make_integer(3)));
}

TEST(ValueEncoding, ReferencesKeepFortyEightAddressBits) {
    alignas(8) static const object_header object = {&string_type};
    value r = make_reference(&object);
    EXPECT_TRUE(is_heap_reference(r));
    EXPECT_EQ(reference_address(r), &object);
    EXPECT_EQ(class_of(r), &string_type);

    // An interior value packs a small index in with the object's address. is_reference is false
    // for it, so code that handles references has to go through interior_object to reach the
    // object.
    value interior = make_interior(&object, 3);
    EXPECT_TRUE(is_interior(interior));
    EXPECT_FALSE(is_reference(interior));
    EXPECT_EQ(interior_index(interior), 3u);
    EXPECT_EQ(interior_object(interior), r);
}

TEST(ValueEncoding, InteriorReferencesSelectAnAlternateType) {
    // The index in the interior value picks the slot: 1 gives bytes_type and 2 gives array_type.
    // The slots not listed are null, so index 5 has no type.
    static const type_record* const alternates[16] = {&string_type, &bytes_type, &array_type};
    static type_record with_table = default_type_record("WithTable", nullptr);
    // A record that is its own base is the top of its chain, as with several built-in records.
    with_table.base = &with_table;
    with_table.alternate_types = alternates;
    alignas(8) static const object_header has_table = {&with_table};
    alignas(8) static const object_header no_table = {&object_type};
    EXPECT_EQ(class_of(make_interior(&has_table, 1)), &bytes_type);
    EXPECT_EQ(class_of(make_interior(&has_table, 2)), &array_type);
    EXPECT_EQ(class_of(make_interior(&has_table, 5)), nullptr);
    // A record without a table gives null as well, so the table pointer has to be tested before it
    // is indexed.
    EXPECT_EQ(class_of(make_interior(&no_table, 1)), nullptr);
}

TEST(ValueEncoding, NothingIsStoredAsUndefined) {
    // Only nothing is replaced. null and 0 pass through unchanged, so the conversion can be
    // applied to any value about to be stored.
    EXPECT_EQ(nothing_to_undefined(nothing_value), undefined_value);
    EXPECT_EQ(nothing_to_undefined(null_value), null_value);
    EXPECT_EQ(nothing_to_undefined(make_integer(0)), make_integer(0));
    EXPECT_EQ(make_boolean(true), true_value);
    EXPECT_EQ(make_boolean(false), false_value);
}

TEST(TypeRecords, BasesOfTheBuiltInRecords) {
    struct row {
        const type_record& type;
        const char* name;
        const type_record& base;
    };
    // Symbol, Object and native-property are their own bases. A walk up the chain therefore has to
    // stop when a record repeats, as it meets no null at the top.
    const row rows[] = {
        {symbol_type, "Symbol", symbol_type},
        {property_tuple_type, "PropertyTuple", structure_type},
        {namespace_type, "Namespace", object_type},
        {class_type, "Class", object_type},
        {object_type, "Object", object_type},
        {cobject_type, "CObject", object_type},
        {native_property_type, "native-property", native_property_type},
        {error_type, "Error", structure_type},
        {moved_vector_type, "MovedVector", array_type},
        {math_type, "Math", object_type},
        {moved_environment_type, "MovedEnvironment", environment_type},
        {stack_environment_type, "StackEnvironment", environment_type},
    };
    for (const row& r : rows) {
        EXPECT_STREQ(r.type.name, r.name);
        EXPECT_EQ(r.type.base, &r.base) << r.name;
    }
}

TEST(Symbols, FixedSymbolsComeFirst) {
    const char* names[] = {"nothing",  "undefined", "null",   "true",    "false",   "prototype",
                           "toString", "valueOf",   "this",   "boolean", "integer", "float",
                           "string",   "date",      "array",  "object",  "class",   "symbol",
                           "function", "color",     "length", "storage", "index"};
    // Ids start at 1, hence names[id - 1]. The table above must have an entry for each fixed
    // symbol, in id order, or the loop compares the wrong names or reads past its end.
    for (uint32_t id = 1; id <= fixed_symbol_count; ++id) {
        EXPECT_STREQ(symbol_name(id), names[id - 1]);
        EXPECT_EQ(symbol_intern(names[id - 1]), id);
    }
    EXPECT_EQ(symbol_value_from_cstr("index"), make_symbol(sym_index));
    // The text "true" interns to the boolean itself, since true_value is a fixed symbol.
    EXPECT_EQ(symbol_value("true"), true_value);
    EXPECT_EQ(nothing_value.high(), 0x20000000u);
    EXPECT_EQ(nothing_value.low(), 1u);
}

TEST(Symbols, NamesOfIndexesOutsideTheTable) {
    // Valid ids run from 1 to symbol_count(). Anything else gives a null name, which
    // symbol_to_string turns into an empty string.
    EXPECT_EQ(symbol_name(0), nullptr);
    EXPECT_EQ(symbol_name(symbol_count() + 1), nullptr);
    EXPECT_EQ(symbol_name(0xFFFFFFFFu), nullptr);
    EXPECT_TRUE(symbol_to_string(make_symbol(0)).is_empty());
    EXPECT_TRUE(symbol_to_string(make_symbol(symbol_count() + 7)).is_empty());
}

TEST(Symbols, InterningIsStableAndDense) {
    // The table is shared by the whole process, so the test counts from its current size. The two
    // new names must not have been interned before.
    uint32_t before = symbol_count();
    uint32_t a = symbol_intern("value_test_first_name");
    uint32_t b = symbol_intern("value_test_first_nam"); // a prefix gets its own index
    EXPECT_EQ(a, before + 1);
    EXPECT_EQ(b, before + 2);
    EXPECT_EQ(symbol_intern("value_test_first_name"), a);
    // The length wins over the terminator: the first 21 characters are the earlier name, and XYZ
    // is not read.
    EXPECT_EQ(symbol_intern("value_test_first_nameXYZ", 21), a);
    EXPECT_EQ(symbol_value(tool::string("value_test_first_nam")), make_symbol(b));
    EXPECT_STREQ(symbol_to_string(make_symbol(a)).c_str(), "value_test_first_name");
    // Compares the names and not the ids: b was interned later but is a prefix of a, so it comes
    // first.
    EXPECT_LT(symbol_compare_names(b, a), 0);
    EXPECT_EQ(symbol_compare_names(a, a), 0);
    // UTF-16 names are interned as UTF-8.
    value wide = symbol_value_from_wchars(u"caf\u00e9", 0);
    EXPECT_STREQ(symbol_name(symbol_id(wide)), "caf\xC3\xA9");
    EXPECT_EQ(symbol_value_from_chars("caf\xC3\xA9!", 5), wide);
}

TEST(Symbols, ManyThreadsInternTheSameNames) {
    constexpr int threads = 8, names = 2000;
    // Sized in full before the threads start. Each worker writes only to its own row, so the
    // symbol table is the only thing they contend for.
    std::vector<std::vector<uint32_t>> ids(threads, std::vector<uint32_t>(names));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t, &ids] {
            for (int i = 0; i < names; ++i) {
                // 7 and 2000 have no common factor, so each thread visits every name exactly once.
                // The offset staggers them: at i = 0 thread 0 asks for name 0 and thread 1 for
                // name 13, which mixes first insertions with lookups.
                int n = (i * 7 + t * 13) % names;
                ids[t][n] = symbol_intern(("threaded_" + std::to_string(n)).c_str());
            }
        });
    for (std::thread& w : workers)
        w.join();
    std::set<uint32_t> distinct;
    for (int i = 0; i < names; ++i) {
        for (int t = 1; t < threads; ++t)
            EXPECT_EQ(ids[t][i], ids[0][i]);
        distinct.insert(ids[0][i]);
        EXPECT_EQ(std::string(symbol_name(ids[0][i])), "threaded_" + std::to_string(i));
    }
    // Had two names been given one id, the set would hold fewer than 2000 entries.
    EXPECT_EQ(int(distinct.size()), names);
}

} // namespace
