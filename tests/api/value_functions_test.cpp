// The exported value functions: a host in C, the records' layout in both languages, and the
// functions' answers for every type, null pointers, object values and the edge cases.
#include "vantle_behavior.h"
#include "vantle_dom.h"
#include "vantle_pellik.h"
#include "vantle_value.h"

#include "core/tool_value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <string>
#include <vector>

// Drives the exported C value functions over records that clear themselves and compares the
// outcome with values made by the tool::value factories. A held_value is handed to the exported
// functions as a VantleValue and viewed through as_tool() as the tool::value in the same bytes, so
// both sides must agree on layout. The helpers parsed() and text_of() themselves go through
// ValueFromString and ValueStringData, so a break in either shows up in many tests at once. Where
// values are objects, test_object sits behind the record and writes down what reached it. Several
// tests reuse one record from step to step, so their statements and table rows depend on order.
extern "C" int value_host_program(void);
// The caller takes the return value as the number of entries written to out, in the same order as
// the list in RecordsHaveTheSameLayoutInCAndCxx.
extern "C" int record_layouts(size_t* out, int capacity);

namespace {

// A record that clears itself.
struct held_value : VantleValue {
    // All zeros is the undefined value, the state the tests check with t == 0. The other
    // constructor delegates here first, so its assignment runs over a valid undefined value and
    // not over indeterminate bytes.
    held_value() : VantleValue{0, 0, 0} {}
    explicit held_value(const tool::value& v) : held_value() { as_tool() = v; }
    ~held_value() { ValueClear(this); }
    // A member-wise copy would duplicate the raw record, and two destructors would then clear the
    // same contents. ValueCopy or as_tool() assignment makes a second value.
    held_value(const held_value&) = delete;
    held_value& operator=(const held_value&) = delete;
    // Views the record's own bytes as a tool::value, with no conversion or copy, so writes through
    // the reference change what the exported functions see. It holds only while VantleValue and
    // tool::value have the same layout and type numbers.
    tool::value& as_tool() {
        return *reinterpret_cast<tool::value*>(static_cast<VantleValue*>(this));
    }
};

// Copies by length, so the text does not depend on a terminator. A record that is not a string
// gives a marker text, which makes a comparison fail with a readable message instead of reading
// through a null pointer.
std::u16string text_of(const VantleValue& v) {
    const VANTLE_UTF16* chars = nullptr;
    unsigned length = 0;
    if (ValueStringData(&v, &chars, &length) != VALUE_OK) return u"<not a string>";
    return std::u16string(chars, length);
}

// An answer of 0 means the whole text was read. The check does not stop the test, so after a
// failed parse the caller still gets whatever the record holds. The returned value is a copy, made
// before the local record clears itself.
tool::value parsed(const char16_t* text) {
    held_value v;
    std::u16string s(text);
    EXPECT_EQ(ValueFromString(&v, s.data(), unsigned(s.size()), VALUE_PARSE_TEXT), 0u) << "parse";
    return v.as_tool();
}

// An object value that answers every operation and writes down what it was asked.
class test_object : public tool::value_object {
public:
    // Adds up everything it received so that one number proves self, count and first argument all
    // arrived: 2 arguments, the first 5, with self 100 give 2 + 5 + 100 = 107. With argc 0, argv
    // is not touched and may be null.
    bool invoke(const tool::value& self, int argc, const tool::value* argv,
                tool::value& result) override {
        result = tool::value::make_int(argc + (argc > 0 ? argv[0].get_int() : 0) + self.get_int());
        return true;
    }
    int element_count() override { return 7; }
    // The result encodes the index, so a caller can see which n arrived: 30 means 3.
    bool get_element(int n, tool::value& out) override {
        out = tool::value::make_int(n * 10);
        return true;
    }
    // Notes the index and item before deciding, so a refused call leaves its traces too. The same
    // holds for set_item and set_native_data.
    bool set_element(int n, const tool::value& item) override {
        last_index = n;
        last_item = item;
        return refuse_sets ? false : true;
    }
    // Echoes the key, which proves that the key itself got through unchanged.
    bool get_item(const tool::value& key, tool::value& out) override {
        out = key;
        return true;
    }
    bool set_item(const tool::value& key, const tool::value& item) override {
        last_item = item;
        last_key = key;
        return !refuse_sets;
    }
    void* native_pointer() override { return this; }
    // The data comes with a count and no promise of a terminator, hence the assignment by length.
    bool set_native_data(const void* data, int count) override {
        native_bytes.assign(static_cast<const char*>(data), size_t(count));
        return !refuse_sets;
    }
    tool::value to_plain_value() override { return tool::value::make_int(99); }

    // When true, the three setters answer false, which the exported writers report as
    // VALUE_INCOMPATIBLE.
    bool refuse_sets = false;
    // -1 stands for no call yet, as the test passes index 2.
    int last_index = -1;
    tool::value last_item, last_key;
    std::string native_bytes;
};

TEST(ValueFunctions, HostProgramInC) {
    EXPECT_EQ(value_host_program(), 0);
}

TEST(ValueFunctions, RecordsHaveTheSameLayoutInCAndCxx) {
    // Entry i here is compared with entry i from the C side, so the order is a contract: a field
    // added, dropped or moved in this list needs the same change in record_layouts.
    std::vector<size_t> expected = {sizeof(VantleValue),
                                    offsetof(VantleValue, u),
                                    offsetof(VantleValue, d),
                                    sizeof(HELEMENT),
                                    sizeof(HPELLIK),
                                    sizeof(VantleMouseParams),
                                    offsetof(VantleMouseParams, target),
                                    offsetof(VantleMouseParams, pos_view),
                                    offsetof(VantleMouseParams, cursor_type),
                                    offsetof(VantleMouseParams, dragging),
                                    offsetof(VantleMouseParams, dragging_mode),
                                    sizeof(VantleKeyParams),
                                    offsetof(VantleKeyParams, key_code),
                                    sizeof(VantleFocusParams),
                                    offsetof(VantleFocusParams, by_mouse_click),
                                    sizeof(VantleScrollParams),
                                    offsetof(VantleScrollParams, vertical),
                                    sizeof(VantleGestureParams),
                                    offsetof(VantleGestureParams, delta_xy),
                                    offsetof(VantleGestureParams, delta_v),
                                    sizeof(VantleBehaviorEventParams),
                                    offsetof(VantleBehaviorEventParams, source),
                                    offsetof(VantleBehaviorEventParams, data),
                                    sizeof(VantleTimerParams),
                                    sizeof(VantleDrawParams),
                                    offsetof(VantleDrawParams, dc),
                                    offsetof(VantleDrawParams, area),
                                    offsetof(VantleDrawParams, reserved),
                                    sizeof(VantleDataArrivedParams),
                                    offsetof(VantleDataArrivedParams, data),
                                    offsetof(VantleDataArrivedParams, data_size),
                                    offsetof(VantleDataArrivedParams, uri),
                                    sizeof(VantleValueParams),
                                    offsetof(VantleValueParams, value),
                                    sizeof(VantleIsEmptyParams),
                                    sizeof(VantleScriptingMethodParams),
                                    offsetof(VantleScriptingMethodParams, argv),
                                    offsetof(VantleScriptingMethodParams, argc),
                                    offsetof(VantleScriptingMethodParams, result),
                                    sizeof(VantleScriptCallParams),
                                    offsetof(VantleScriptCallParams, argv),
                                    offsetof(VantleScriptCallParams, argc),
                                    offsetof(VantleScriptCallParams, result)};
    // The eight spare slots give a longer list on the C side room to show itself as a different
    // count.
    std::vector<size_t> from_c(expected.size() + 8);
    int count = record_layouts(from_c.data(), int(from_c.size()));
    // Stops the test on a mismatch, since comparing shifted lists would only report noise. A
    // negative count also fails here, because it turns into a huge size_t before it could reach
    // resize.
    ASSERT_EQ(size_t(count), expected.size());
    from_c.resize(size_t(count));
    EXPECT_EQ(from_c, expected);
    // Pointers in records are pointer-sized.
    EXPECT_EQ(sizeof(HELEMENT), sizeof(void*));
    // The member before target takes one pointer's width, padding included: offset 8 where
    // pointers have 8 bytes, 4 where they have 4.
    EXPECT_EQ(offsetof(VantleMouseParams, target), sizeof(void*));
    EXPECT_EQ(sizeof(VantleTimerParams), sizeof(void*));
}

// Every function given a null record (or a null required out pointer) answers 1.
TEST(ValueFunctions, NullPointersAnswerOne) {
    // Both records start out undefined and serve as the valid arguments, so in each row the null
    // is what gets refused. A row with a null argument array passes count 2, because null with
    // count 0 is accepted.
    held_value v, w;
    int n = 0;
    unsigned u = 0;
    long long ll = 0;
    double d = 0;
    const VANTLE_UTF16* chars = nullptr;
    const uint8_t* bytes = nullptr;
    auto cb = [](void*, const VantleValue*, const VantleValue*) -> int { return 1; };
    // Braced initialisers are evaluated from left to right, so all the calls have been made, on
    // the same v and w, before the loop below looks at the first answer.
    struct row {
        const char* name;
        int answer;
    } rows[] = {
        {"ValueInit", ValueInit(nullptr)},
        {"ValueClear", ValueClear(nullptr)},
        {"ValueCopy dst", ValueCopy(nullptr, &w)},
        {"ValueCopy src", ValueCopy(&v, nullptr)},
        {"ValueCompare", ValueCompare(&v, nullptr)},
        {"ValueType value", ValueType(nullptr, &u, &u)},
        {"ValueType type", ValueType(&v, nullptr, &u)},
        {"ValueIsolate", ValueIsolate(nullptr)},
        {"ValueStringData", ValueStringData(&v, nullptr, &u)},
        {"ValueStringDataSet value", ValueStringDataSet(nullptr, u"x", 1, 0)},
        {"ValueStringDataSet chars", ValueStringDataSet(&v, nullptr, 1, 0)},
        {"ValueIntData", ValueIntData(&v, nullptr)},
        {"ValueIntDataSet", ValueIntDataSet(nullptr, 1, VALUE_TYPE_INT, 0)},
        {"ValueInt64Data", ValueInt64Data(nullptr, &ll)},
        {"ValueInt64DataSet", ValueInt64DataSet(nullptr, 1, VALUE_TYPE_DATE, 0)},
        {"ValueFloatData", ValueFloatData(nullptr, &d)},
        {"ValueFloatDataSet", ValueFloatDataSet(nullptr, 1, VALUE_TYPE_FLOAT, 0)},
        {"ValueBinaryData bytes", ValueBinaryData(&v, nullptr, &u)},
        {"ValueBinaryData length", ValueBinaryData(&v, &bytes, nullptr)},
        {"ValueBinaryDataSet", ValueBinaryDataSet(&v, nullptr, 3, VALUE_TYPE_BYTES, 0)},
        {"ValueElementsCount", ValueElementsCount(&v, nullptr)},
        {"ValueNthElementValue", ValueNthElementValue(&v, 0, nullptr)},
        {"ValueNthElementValueSet", ValueNthElementValueSet(&v, 0, nullptr)},
        {"ValueNthElementKey", ValueNthElementKey(nullptr, 0, &w)},
        {"ValueEnumElements callback", ValueEnumElements(&v, nullptr, nullptr)},
        {"ValueEnumElements value", ValueEnumElements(nullptr, cb, nullptr)},
        {"ValueSetValueToKey", ValueSetValueToKey(&v, nullptr, &w)},
        {"ValueGetValueOfKey", ValueGetValueOfKey(&v, &w, nullptr)},
        {"ValueToString", ValueToString(nullptr, 0)},
        {"ValueFromString value", int(ValueFromString(nullptr, u"1", 1, 1))},
        {"ValueFromString chars", int(ValueFromString(&v, nullptr, 4, 1))},
        {"ValueInvoke self", ValueInvoke(&v, nullptr, 0, nullptr, &w, nullptr)},
        {"ValueInvoke result", ValueInvoke(&v, &w, 0, nullptr, nullptr, nullptr)},
        {"ValueInvoke arguments", ValueInvoke(&v, &w, 2, nullptr, &w, nullptr)},
    };
    for (const row& r : rows)
        EXPECT_EQ(r.answer, VALUE_BAD_PARAMETER) << r.name;
    (void)n;
    (void)chars;
    EXPECT_EQ(v.t, 0u); // nothing was changed
}

// Which types each reader and writer takes: 0 for the taken ones, 2 for the others.
TEST(ValueFunctions, TypesEachFunctionTakes) {
    // The name ties a sample to the lists of taken types below. A name spelled differently there
    // would count as a refusal for that type.
    struct sample {
        const char* name;
        tool::value v;
    };
    std::vector<sample> samples = {
        {"undefined", tool::value()},
        {"null", tool::value::make_null()},
        {"bool", tool::value::make_bool(true)},
        {"int", tool::value::make_int(5)},
        {"float", tool::value::make_float(2.5)},
        {"string", tool::value::make_string(u"ab")},
        {"date", tool::value::make_date(1000, 1)},
        {"currency", tool::value::make_currency(25000)},
        {"length", tool::value::make_length(3, tool::unit_px)},
        {"array", parsed(u"[1,2]")},
        {"map", parsed(u"{a:1}")},
        {"bytes", tool::value::make_bytes("xyz", 3)},
    };
    // The functions have different signatures, so each is wrapped in a lambda without captures
    // that converts to one plain function pointer type. Any sample whose name is not in taken must
    // answer VALUE_INCOMPATIBLE.
    struct expectation {
        const char* function;
        std::vector<std::string> taken;
        int (*call)(VantleValue&);
    };
    std::vector<expectation> table = {
        {"ValueStringData",
         {"string"},
         [](VantleValue& v) {
             // The length pointer may be null here, unlike in ValueBinaryData, where a null length
             // answers 1.
             const VANTLE_UTF16* c;
             return ValueStringData(&v, &c, nullptr);
         }},
        {"ValueIntData",
         {"bool", "int"},
         [](VantleValue& v) {
             int n;
             return ValueIntData(&v, &n);
         }},
        {"ValueInt64Data",
         {"date", "currency"},
         [](VantleValue& v) {
             long long n;
             return ValueInt64Data(&v, &n);
         }},
        {"ValueFloatData",
         {"int", "float", "length"},
         [](VantleValue& v) {
             // An int can be read both here and by ValueIntData. A bool is taken only there, a
             // float or length only here.
             double d;
             return ValueFloatData(&v, &d);
         }},
        {"ValueBinaryData",
         {"bytes"},
         [](VantleValue& v) {
             const uint8_t* b;
             unsigned n;
             return ValueBinaryData(&v, &b, &n);
         }},
        {"ValueElementsCount",
         {"array", "map"},
         [](VantleValue& v) {
             int n;
             return ValueElementsCount(&v, &n);
         }},
        {"ValueNthElementValue",
         {"array", "map"},
         [](VantleValue& v) {
             held_value out;
             return ValueNthElementValue(&v, 0, &out);
         }},
        {"ValueNthElementKey",
         {"map"},
         [](VantleValue& v) {
             // Elements of an array have no key, so the array that ValueNthElementValue accepts is
             // refused here.
             held_value out;
             return ValueNthElementKey(&v, 0, &out);
         }},
        {"ValueEnumElements",
         {"array", "map"},
         [](VantleValue& v) {
             // A non-zero return asks for the next element, so this walk runs to the end.
             return ValueEnumElements(
                 &v, [](void*, const VantleValue*, const VantleValue*) { return 1; }, nullptr);
         }},
        {"ValueGetValueOfKey",
         {"map"},
         [](VantleValue& v) {
             held_value key(tool::value::make_string(u"a")), out;
             return ValueGetValueOfKey(&v, &key, &out);
         }},
        {"ValueInvoke",
         {},
         [](VantleValue& v) {
             // The samples contain no object value, so the taken list is empty. Null arguments
             // with count 0 get past the pointer check, which is why the answer is 2 and not 1.
             held_value self, out;
             return ValueInvoke(&v, &self, 0, nullptr, &out, nullptr);
         }},
    };
    for (const expectation& e : table) {
        // Covers each pairing of 11 functions with 12 samples, 132 calls. A new record per call
        // keeps one function from affecting what the next one sees.
        for (sample& s : samples) {
            held_value record(s.v);
            bool taken = false;
            for (const std::string& t : e.taken)
                taken |= t == s.name;
            EXPECT_EQ(e.call(record), taken ? VALUE_OK : VALUE_INCOMPATIBLE)
                << e.function << " on " << s.name;
        }
    }
}

// Each writer makes the types it knows; any other type answers 2 and leaves the value alone.
TEST(ValueFunctions, WritersMakeTheirTypesAndRefuseOthers) {
    // Passed to each row as a parameter, since lambdas without captures cannot reach a local
    // variable.
    const uint8_t* ab = reinterpret_cast<const uint8_t*>("ab");
    // The rows run in order on a single record, and a refused row expects what the row before it
    // left. "int as float" expects a length with units 7 only because "int length" has just
    // written that, so inserting or moving a row means checking its neighbours.
    struct row {
        const char* name;
        // The calls pass plain type numbers while the expected column uses the names, so the table
        // also ties the two together: 2 must make VALUE_TYPE_BOOL and 12 VALUE_TYPE_BYTES.
        int (*write)(VantleValue*, const uint8_t*);
        int answer;
        unsigned type; // and units afterwards (unchanged from the row before when refused)
        unsigned units;
    } rows[] = {
        {"bool", [](VantleValue* v, const uint8_t*) { return ValueIntDataSet(v, 7, 2, 3); }, 0,
         VALUE_TYPE_BOOL, 3},
        {"int", [](VantleValue* v, const uint8_t*) { return ValueIntDataSet(v, 7, 3, 15); }, 0,
         VALUE_TYPE_INT, 15},
        {"int length", [](VantleValue* v, const uint8_t*) { return ValueIntDataSet(v, 7, 8, 7); },
         0, VALUE_TYPE_LENGTH, 7},
        {"int as float", [](VantleValue* v, const uint8_t*) { return ValueIntDataSet(v, 7, 4, 0); },
         2, VALUE_TYPE_LENGTH, 7},
        {"float", [](VantleValue* v, const uint8_t*) { return ValueFloatDataSet(v, 1.5, 4, 2); }, 0,
         VALUE_TYPE_FLOAT, 2},
        {"float length",
         [](VantleValue* v, const uint8_t*) { return ValueFloatDataSet(v, 1.5, 8, 1); }, 0,
         VALUE_TYPE_LENGTH, 1},
        {"float as int",
         [](VantleValue* v, const uint8_t*) { return ValueFloatDataSet(v, 1, 3, 0); }, 2,
         VALUE_TYPE_LENGTH, 1},
        // A date takes units 0 whatever the argument.
        {"date", [](VantleValue* v, const uint8_t*) { return ValueInt64DataSet(v, 77, 6, 5); }, 0,
         VALUE_TYPE_DATE, 0},
        {"currency", [](VantleValue* v, const uint8_t*) { return ValueInt64DataSet(v, 77, 7, 0); },
         0, VALUE_TYPE_CURRENCY, 0},
        {"int64 as int",
         [](VantleValue* v, const uint8_t*) { return ValueInt64DataSet(v, 7, 3, 0); }, 2,
         VALUE_TYPE_CURRENCY, 0},
        {"bytes",
         [](VantleValue* v, const uint8_t* b) { return ValueBinaryDataSet(v, b, 2, 12, 4); }, 0,
         VALUE_TYPE_BYTES, 4},
        // Bytes become an object's native data only on a value that is an object already.
        {"bytes as object",
         [](VantleValue* v, const uint8_t* b) { return ValueBinaryDataSet(v, b, 2, 13, 0); }, 2,
         VALUE_TYPE_BYTES, 4},
        {"string",
         [](VantleValue* v, const uint8_t*) { return ValueStringDataSet(v, u"abc", 2, 6); }, 0,
         VALUE_TYPE_STRING, 6},
    };
    held_value v;
    for (const row& r : rows) {
        EXPECT_EQ(r.write(&v, ab), r.answer) << r.name;
        unsigned type = 0, units = 0;
        EXPECT_EQ(ValueType(&v, &type, &units), VALUE_OK);
        EXPECT_EQ(type, r.type) << r.name;
        EXPECT_EQ(units, r.units) << r.name;
    }
    // The last row passed "abc" with length 2, so the writer must go by the length and not by the
    // terminator.
    EXPECT_EQ(text_of(v), u"ab");
}

TEST(ValueFunctions, EdgeCases) {
    // n = -1 on an array of two elements gives element 1.
    held_value pair(parsed(u"[10, 20]")), out;
    int n = 0;
    EXPECT_EQ(ValueNthElementValue(&pair, -1, &out), VALUE_OK);
    EXPECT_EQ(ValueIntData(&out, &n), VALUE_OK);
    EXPECT_EQ(n, 20);
    // Past the end, and the one index whose magnitude an int cannot hold: undefined.
    EXPECT_EQ(ValueNthElementValue(&pair, 2, &out), VALUE_OK);
    EXPECT_EQ(out.t, 0u);
    // Negating INT_MIN would need 2147483648, one more than INT_MAX, and would overflow.
    EXPECT_EQ(ValueNthElementValue(&pair, INT_MIN, &out), VALUE_OK);
    EXPECT_EQ(out.t, 0u);

    // An integer key on a map answers 2 and changes nothing; on an integer value it answers 2
    // and leaves an empty map.
    held_value map(parsed(u"{a: 1}")), key(tool::value::make_int(1)),
        item(tool::value::make_int(5));
    EXPECT_EQ(ValueSetValueToKey(&map, &key, &item), VALUE_INCOMPATIBLE);
    EXPECT_EQ(map.as_tool(), parsed(u"{a: 1}"));
    held_value number(tool::value::make_int(3));
    // The answer 2 does not mean the value was kept: the 3 is gone. A caller who needs the old
    // value after a refusal must hold a copy.
    EXPECT_EQ(ValueSetValueToKey(&number, &key, &item), VALUE_INCOMPATIBLE);
    EXPECT_EQ(number.t, unsigned(VALUE_TYPE_MAP));
    EXPECT_EQ(ValueElementsCount(&number, &n), VALUE_OK);
    EXPECT_EQ(n, 0);

    // An integer read as a float; a float is no integer.
    double d = 0;
    held_value f(tool::value::make_float(2.5));
    EXPECT_EQ(ValueIntData(&f, &n), VALUE_INCOMPATIBLE);
    EXPECT_EQ(ValueFloatData(&item, &d), VALUE_OK);
    // Small integers are exact in a double, so plain equality is enough.
    EXPECT_EQ(d, 5.0);

    // Mode 9 leaves an empty string.
    held_value text(tool::value::make_int(12));
    // The conversion works in place, and an unknown mode still answers VALUE_OK, so the number 12
    // is lost without an error.
    EXPECT_EQ(ValueToString(&text, 9), VALUE_OK);
    EXPECT_EQ(text.t, unsigned(VALUE_TYPE_STRING));
    EXPECT_EQ(text_of(text), u"");

    // The empty string still reads as a zero-terminated text.
    held_value empty;
    const VANTLE_UTF16* chars = nullptr;
    // Starts at 9 so that the 0 checked below must have been written by the function.
    unsigned length = 9;
    EXPECT_EQ(ValueStringDataSet(&empty, u"", 0, 0), VALUE_OK);
    EXPECT_EQ(ValueStringData(&empty, &chars, &length), VALUE_OK);
    // Must stop the test on failure, because the next line reads through the pointer.
    ASSERT_NE(chars, nullptr);
    EXPECT_EQ(chars[0], 0);
    EXPECT_EQ(length, 0u);

    // Two equal strings compare equal; ValueIsolate of null answers 1.
    held_value a(tool::value::make_string(u"same")), b(tool::value::make_string(u"same"));
    // The two values are made separately, so it is their text that is compared.
    EXPECT_EQ(ValueCompare(&a, &b), VALUE_OK_TRUE);
    EXPECT_EQ(ValueIsolate(nullptr), VALUE_BAD_PARAMETER);
    // A string has nothing to isolate, so the answer is VALUE_OK. VALUE_OK_TRUE is what an object
    // gives when it is replaced by its plain value.
    EXPECT_EQ(ValueIsolate(&a), VALUE_OK);
}

TEST(ValueFunctions, NthElementValueSet) {
    held_value item(tool::value::make_int(7)), out;
    int n = 0;
    // A negative index answers 2 and changes nothing.
    held_value array(parsed(u"[1, 2]"));
    // Reading accepts a negative index and writing does not, so an index that worked with
    // ValueNthElementValue cannot simply be passed on here.
    EXPECT_EQ(ValueNthElementValueSet(&array, -1, &item), VALUE_INCOMPATIBLE);
    EXPECT_EQ(array.as_tool(), parsed(u"[1, 2]"));
    // Below the count it replaces; past it it appends, whatever the index.
    EXPECT_EQ(ValueNthElementValueSet(&array, 0, &item), VALUE_OK);
    // Index 100 does not stretch an existing array: the array goes from [1, 2] to [7, 2] and then
    // to [7, 2, 7], with the item at index 2.
    EXPECT_EQ(ValueNthElementValueSet(&array, 100, &item), VALUE_OK);
    EXPECT_EQ(array.as_tool(), parsed(u"[7, 2, 7]"));
    // The value itself as the item: a copy of what it was goes in.
    held_value self(parsed(u"[1]"));
    // Target and item are the same record, so the item has to be taken before the target is
    // modified. Element 0 then refers to the very array that contains it.
    EXPECT_EQ(ValueNthElementValueSet(&self, 0, &self), VALUE_OK);
    EXPECT_EQ(ValueNthElementValue(&self, 0, &out), VALUE_OK);
    EXPECT_EQ(out.t, unsigned(VALUE_TYPE_ARRAY));
    ValueClear(&out);
    // Without this the array would keep a reference to itself and outlive the clearing of self.
    self.as_tool().get_array()->elements.clear(); // breaks the cycle

    // Maps: past the end a pair without a key, which key look-ups do not find.
    held_value map(parsed(u"{a: 1}")), key;
    EXPECT_EQ(ValueNthElementValueSet(&map, 0, &item), VALUE_OK);
    // The map has one pair, so index 5 lands at position 1 and the count becomes 2. Index 0 before
    // it replaced the value under "a" and kept the key.
    EXPECT_EQ(ValueNthElementValueSet(&map, 5, &item), VALUE_OK);
    EXPECT_EQ(ValueElementsCount(&map, &n), VALUE_OK);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(ValueNthElementKey(&map, 1, &key), VALUE_OK);
    EXPECT_EQ(key.t, 0u);
    EXPECT_EQ(ValueNthElementValue(&map, 0, &out), VALUE_OK);
    EXPECT_EQ(ValueIntData(&out, &n), VALUE_OK);
    EXPECT_EQ(n, 7);

    // Other types become an array of n + 1 undefined elements with element n set.
    held_value fresh(tool::value::make_string(u"x"));
    // Here the index does set the size: n = 2 gives 3 elements, and the string "x" is lost. That
    // differs from an existing array, which grows by one.
    EXPECT_EQ(ValueNthElementValueSet(&fresh, 2, &item), VALUE_OK);
    EXPECT_EQ(fresh.as_tool(), parsed(u"[undefined, undefined, 7]"));
    // A size no memory holds answers 2 and leaves the value as it was.
    held_value huge(tool::value::make_int(1));
    // n + 1 would be 2147483648 elements, more than an int can count.
    EXPECT_EQ(ValueNthElementValueSet(&huge, INT_MAX, &item), VALUE_INCOMPATIBLE);
    EXPECT_EQ(huge.as_tool(), tool::value::make_int(1));
    held_value long_text(tool::value::make_int(1));
    // The length is one above INT_MAX while the buffer holds a single character, so the refusal
    // must come before any text is read.
    EXPECT_EQ(ValueStringDataSet(&long_text, u"x", 0x80000000u, 0), VALUE_INCOMPATIBLE);
    EXPECT_EQ(ValueBinaryDataSet(&long_text, reinterpret_cast<const uint8_t*>("x"), 0x80000000u,
                                 VALUE_TYPE_BYTES, 0),
              VALUE_INCOMPATIBLE);
    EXPECT_EQ(long_text.as_tool(), tool::value::make_int(1));
}

TEST(ValueFunctions, SetValueToKeyAddsReplacesAndRemoves) {
    held_value map, key(tool::value::make_string(u"k")), one(tool::value::make_int(1)),
        two(tool::value::make_int(2)), undefined, out;
    int n = 0;
    EXPECT_EQ(ValueSetValueToKey(&map, &key, &one), VALUE_OK); // undefined becomes a map
    // The same key again replaces the value, so the count stays at 1.
    EXPECT_EQ(ValueSetValueToKey(&map, &key, &two), VALUE_OK);
    EXPECT_EQ(ValueElementsCount(&map, &n), VALUE_OK);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ValueGetValueOfKey(&map, &key, &out), VALUE_OK);
    EXPECT_EQ(out.as_tool(), tool::value::make_int(2));
    // Storing undefined removes the pair instead of keeping a key with an undefined value.
    EXPECT_EQ(ValueSetValueToKey(&map, &key, &undefined), VALUE_OK);
    EXPECT_EQ(ValueElementsCount(&map, &n), VALUE_OK);
    EXPECT_EQ(n, 0);
    // A key that is absent also answers VALUE_OK, with an undefined result. Callers must look at
    // the result's type to learn whether something was found.
    EXPECT_EQ(ValueGetValueOfKey(&map, &key, &out), VALUE_OK);
    EXPECT_EQ(out.t, 0u);
    held_value int_key(tool::value::make_int(3));
    // The refusal concerns the type of the key: the map is empty by now, and an absent string key
    // was answered with VALUE_OK.
    EXPECT_EQ(ValueGetValueOfKey(&map, &int_key, &out), VALUE_INCOMPATIBLE);
}

TEST(ValueFunctions, FromStringInEveryMode) {
    // A marker for the table, not an answer the function is expected to give. Rows that carry it
    // are checked against a range.
    const unsigned failed = ~0u;
    struct row {
        const char16_t* text;
        unsigned mode;
        unsigned answer; // what the function returns
        tool::value expected;
    } rows[] = {
        {u"12", VALUE_PARSE_GUESS, 0, tool::value::make_int(12)},
        {u"hello", VALUE_PARSE_GUESS, 0, tool::value::make_string(u"hello")},
        {u"[1, 2]", VALUE_PARSE_TEXT, 0, parsed(u"[1,2]")},
        {u"a: 1, b: 2", VALUE_PARSE_PAIRS, 0, parsed(u"{a: 1, b: 2}")},
        {u"0d2015-09-25", VALUE_PARSE_TEXT_EXTENDED, 0, parsed(u"0d2015-09-25")},
        // Reading fails at "1": the answer counts the units from there to the end (whether
        // the failing token itself counts is the text reader's rule).
        {u"a 1, b:2", VALUE_PARSE_PAIRS, failed, tool::value()},
        {u"[1, }", VALUE_PARSE_TEXT, failed, tool::value()},
        {u"", VALUE_PARSE_TEXT, 0, tool::value()},
    };
    for (const row& r : rows) {
        // Starts as -1 so that the failing rows prove something: a failed parse must replace the
        // old value with undefined, not leave it.
        held_value v(tool::value::make_int(-1));
        std::u16string text(r.text);
        unsigned answer = ValueFromString(&v, text.data(), unsigned(text.size()), r.mode);
        // Zero would mean success, so a failure has to answer at least 1 and at most the text's
        // length. For "a 1, b:2", 8 units long, there are 6 units from the "1" on, or 5 if that
        // token is not counted; both pass.
        if (r.answer == failed)
            EXPECT_TRUE(answer > 0 && answer <= text.size()) << answer;
        else
            EXPECT_EQ(answer, r.answer)
                << std::string(text.begin(), text.end()) << " mode " << r.mode;
        EXPECT_EQ(v.as_tool(), r.expected) << std::string(text.begin(), text.end());
    }
    // Any other mode reads nothing and answers the length.
    held_value v(tool::value::make_int(-1));
    // An unknown mode keeps the old value, unlike a parse that starts and fails. The answer 3 says
    // that all three units are unread.
    EXPECT_EQ(ValueFromString(&v, u"[1]", 3, 4), 3u);
    EXPECT_EQ(v.as_tool(), tool::value::make_int(-1));
    // A length above INT_MAX is turned down the same way even in a known mode. The buffer has
    // three units, so nothing may be read before the length is checked.
    EXPECT_EQ(ValueFromString(&v, u"[1]", 0x80000000u, 1), 0x80000000u);
    EXPECT_EQ(v.as_tool(), tool::value::make_int(-1));
}

TEST(ValueFunctions, ToStringModes) {
    // The expected texts show the scales at work. Currency counts in ten-thousandths, so 125000 is
    // 12.5, written 12$5 in the extended form. The int -1 read as 32 unsigned bits is 4294967295.
    // Mode 6 is unknown and gives empty text.
    struct row {
        tool::value v;
        unsigned mode;
        const char16_t* text;
    } rows[] = {
        {tool::value::make_int(-1), VALUE_STRING_PLAIN, u"-1"},
        {tool::value::make_int(-1), VALUE_STRING_JSON, u"-1"},
        {tool::value::make_int(-1), VALUE_STRING_UNSIGNED, u"4294967295"},
        {tool::value::make_currency(125000), VALUE_STRING_EXTENDED, u"12$5"},
        {tool::value::make_currency(125000), VALUE_STRING_JSON, u"12.5"},
        {tool::value::make_string(u"q"), VALUE_STRING_JSON, u"\"q\""},
        {tool::value::make_int(1), 6, u""},
    };
    for (const row& r : rows) {
        held_value v(r.v);
        EXPECT_EQ(ValueToString(&v, r.mode), VALUE_OK);
        // The record itself has become the string, so its units must be 0 as well.
        EXPECT_EQ(v.u, 0u);
        EXPECT_EQ(text_of(v), std::u16string(r.text)) << "mode " << r.mode;
    }
}

TEST(ValueFunctions, ObjectValuesUseTheObjectsOperations) {
    // The handle keeps its own hold on the object, so its fields can be inspected while values
    // that refer to it come and go.
    tool::handle<test_object> object(new test_object());
    held_value v(tool::value::make_object(object.ptr())), out, key(tool::value::make_string(u"k"));
    int n = 0;
    EXPECT_EQ(ValueElementsCount(&v, &n), VALUE_OK);
    EXPECT_EQ(n, 7);
    // The index arrives by its magnitude, not counted from the end: -3 becomes 3 and gives 30.
    // Counting back from 7 elements would have given index 4 and 40.
    EXPECT_EQ(ValueNthElementValue(&v, -3, &out), VALUE_OK);
    EXPECT_EQ(out.as_tool(), tool::value::make_int(30));
    EXPECT_EQ(ValueGetValueOfKey(&v, &key, &out), VALUE_OK);
    EXPECT_EQ(out.as_tool(), key.as_tool());
    held_value item(tool::value::make_int(4));
    EXPECT_EQ(ValueNthElementValueSet(&v, 2, &item), VALUE_OK);
    EXPECT_EQ(object->last_index, 2);
    // A null item is accepted and reaches the object as undefined, while a null key answers 1. The
    // item noted before was 4, so finding undefined proves this call arrived.
    EXPECT_EQ(ValueSetValueToKey(&v, &key, nullptr), VALUE_OK);
    EXPECT_TRUE(object->last_item.is_undefined());
    object->refuse_sets = true;
    EXPECT_EQ(ValueNthElementValueSet(&v, 2, &item), VALUE_INCOMPATIBLE);
    EXPECT_EQ(ValueSetValueToKey(&v, &key, &item), VALUE_INCOMPATIBLE);
    // With VALUE_TYPE_OBJECT on a value that is an object, the bytes go to set_native_data. The
    // object notes them before refusing, so "ab" is there although the answer is 2.
    EXPECT_EQ(
        ValueBinaryDataSet(&v, reinterpret_cast<const uint8_t*>("ab"), 2, VALUE_TYPE_OBJECT, 0),
        VALUE_INCOMPATIBLE);
    EXPECT_EQ(object->native_bytes, "ab");

    // The native pointer has the size of a pointer.
    const uint8_t* pointer = nullptr;
    unsigned length = 0;
    EXPECT_EQ(ValueBinaryData(&v, &pointer, &length), VALUE_OK);
    // For an object the function hands out the native pointer itself, and the length is the size
    // of a pointer, not of the data behind it.
    EXPECT_EQ(pointer, reinterpret_cast<const uint8_t*>(static_cast<void*>(object.ptr())));
    EXPECT_EQ(length, unsigned(sizeof(void*)));

    // Invoke: self, count and arguments reach the object; the result comes back.
    held_value self(tool::value::make_int(100)), args[2], result;
    args[0].as_tool() = tool::value::make_int(5);
    // The array of held_value is walked as an array of VantleValue, which works only while
    // held_value adds no data members and both have the same size. args[1] stays undefined and
    // counts through argc alone.
    EXPECT_EQ(ValueInvoke(&v, &self, 2, args, &result, nullptr), VALUE_OK);
    EXPECT_EQ(result.as_tool(), tool::value::make_int(107));

    // Isolate replaces the object by its plain value.
    held_value copy;
    // Isolation changes the record in place, so it is done on a copy and v remains an object.
    ValueCopy(&copy, &v);
    EXPECT_EQ(ValueIsolate(&copy), VALUE_OK_TRUE);
    EXPECT_EQ(copy.as_tool(), tool::value::make_int(99));
}

TEST(ValueFunctions, EnumerationStopsWhenAskedAndSurvivesTheCallbackClearingTheValue) {
    held_value map(parsed(u"{a: 1, b: 2, c: 3}"));
    // Reaches the callback through the untyped param pointer. The subject is the very record being
    // enumerated, which lets the callback clear it in the middle of the walk.
    struct walk {
        VantleValue* subject;
        std::u16string keys;
        int calls = 0;
    } w{&map, u"", 0};
    auto callback = [](void* param, const VantleValue* key, const VantleValue* value) -> int {
        walk* state = static_cast<walk*>(param);
        // The key's text is copied out before the clear below.
        state->keys += text_of(*key);
        (void)value;
        ValueClear(state->subject); // the walk goes on over what it started with
        // The first call makes calls 1, and 1 < 2 asks for more. The second makes it 2 and returns
        // 0, which ends the walk before "c", so the keys collected are "ab".
        return ++state->calls < 2;
    };
    // Stopping early is no error: the answer is VALUE_OK, as for a full walk.
    EXPECT_EQ(ValueEnumElements(&map, callback, &w), VALUE_OK);
    EXPECT_EQ(w.keys, u"ab");
    // The callback's clear sticks; the walk does not put the map back into the record when it
    // ends.
    EXPECT_EQ(map.t, 0u);
}

} // namespace
