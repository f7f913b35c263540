// Fuzz target of the exported value functions: the input's bytes choose a run of calls on four
// value records (every function, ValueFromString and ValueToString in every mode, indices
// negative, past the end and beyond memory), with items that are fresh values or parsed texts.
// No call may crash, read outside a value or leak; the answers keep their contracts.
#include "api/include/vantle_value.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Reads the input a byte or a run at a time; zeros once it is used up.
struct reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint32_t word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w = (w << 8) | byte();
        return w;
    }
    // A run of UTF-16 units: a length byte, then two bytes per unit.
    std::vector<VANTLE_UTF16> text() {
        size_t n = byte();
        std::vector<VANTLE_UTF16> units;
        for (size_t i = 0; i < n && more(); ++i) {
            uint8_t low = byte();
            // Mostly ASCII, so the text reader sees its own syntax; sometimes any unit.
            units.push_back(low & 0x80 ? VANTLE_UTF16((byte() << 8) | low) : VANTLE_UTF16(low));
        }
        return units;
    }
    // Indices: small ones, negative ones, the extremes.
    int index() {
        uint8_t b = byte();
        switch (b >> 5) {
        case 0:
            return INT_MAX;
        case 1:
            return INT_MIN;
        case 2:
            return -int(b & 31);
        default:
            return b & 63;
        }
    }
};

void fail_unless(bool condition) {
    if (!condition) std::abort();
}

// A fresh value made from the input: never one of the records, so no container ever holds
// itself.
void make_item(reader& in, VantleValue& item) {
    ValueClear(&item);
    switch (in.byte() % 6) {
    case 0:
        break;
    case 1:
        ValueIntDataSet(&item, int(in.word()), in.byte() % 9, in.byte());
        break;
    case 2:
        ValueFloatDataSet(&item, double(int32_t(in.word())) / 7.0, in.byte() % 9, in.byte());
        break;
    case 3: {
        std::vector<VANTLE_UTF16> t = in.text();
        ValueStringDataSet(&item, t.data() ? t.data() : u"", unsigned(t.size()), in.byte());
        break;
    }
    default: {
        std::vector<VANTLE_UTF16> t = in.text();
        ValueFromString(&item, t.data(), unsigned(t.size()), in.byte() % 4);
        break;
    }
    }
}

int VANTLE_API walk(void* param, const VantleValue* key, const VantleValue* value) {
    fail_unless(key != nullptr && value != nullptr);
    int* left = static_cast<int*>(param);
    return --*left > 0;
}

void check_string(const VantleValue& v) {
    const VANTLE_UTF16* chars = nullptr;
    unsigned length = 0;
    fail_unless(ValueStringData(&v, &chars, &length) == VALUE_OK);
    fail_unless(chars != nullptr && chars[length] == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    reader in{data, size};
    VantleValue slots[4] = {};
    VantleValue item = {}, out = {};
    int steps = 0;
    while (in.more() && ++steps < 256) {
        uint8_t op = in.byte();
        VantleValue& a = slots[op & 3];
        VantleValue& b = slots[(op >> 2) & 3];
        int n = 0;
        unsigned type = 0, units = 0, length = 0;
        long long ticks = 0;
        double d = 0;
        const VANTLE_UTF16* chars = nullptr;
        const uint8_t* bytes = nullptr;
        switch (in.byte() % 27) {
        case 0:
            ValueClear(&a);
            fail_unless(ValueInit(&a) == VALUE_OK);
            break;
        case 1:
            ValueCopy(&a, &b);
            fail_unless(ValueCompare(&a, &b) == VALUE_OK_TRUE || a.t == VALUE_TYPE_FLOAT);
            break;
        case 2:
            fail_unless(ValueType(&a, &type, &units) == VALUE_OK && type == a.t);
            break;
        case 3:
            ValueIsolate(&a);
            break;
        case 4:
            if (ValueStringData(&a, &chars, &length) == VALUE_OK) fail_unless(chars[length] == 0);
            break;
        case 5: {
            std::vector<VANTLE_UTF16> t = in.text();
            if (ValueStringDataSet(&a, t.data() ? t.data() : u"", unsigned(t.size()), in.byte()) ==
                VALUE_OK)
                check_string(a);
            break;
        }
        case 6:
            ValueIntData(&a, &n);
            ValueInt64Data(&a, &ticks);
            ValueFloatData(&a, &d);
            break;
        case 7:
            ValueIntDataSet(&a, int(in.word()), in.byte() % 16, in.byte());
            break;
        case 8:
            ValueInt64DataSet(&a, (long long)((uint64_t(in.word()) << 32) | in.word()),
                              in.byte() % 16, in.byte());
            break;
        case 9:
            ValueFloatDataSet(&a, double(int32_t(in.word())) * 1e-3, in.byte() % 16, in.byte());
            break;
        case 10:
            if (ValueBinaryData(&a, &bytes, &length) == VALUE_OK && a.t == VALUE_TYPE_BYTES) {
                volatile unsigned sum = 0; // every byte is read: the sanitizer checks the count
                for (unsigned i = 0; i < length; ++i)
                    sum = sum + bytes[i];
            }
            break;
        case 11: {
            std::vector<VANTLE_UTF16> t = in.text();
            ValueBinaryDataSet(&a, reinterpret_cast<const uint8_t*>(t.data()),
                               unsigned(t.size() * 2), in.byte() % 16, in.byte());
            break;
        }
        case 12:
            if (ValueElementsCount(&a, &n) == VALUE_OK) fail_unless(n >= 0);
            break;
        case 13:
            ValueNthElementValue(&a, in.index(), &out);
            break;
        case 14:
            make_item(in, item);
            ValueNthElementValueSet(&a, in.index(), &item);
            break;
        case 15:
            ValueNthElementKey(&a, in.index(), &out);
            break;
        case 16: {
            int left = in.byte() % 8 + 1;
            ValueEnumElements(&a, walk, &left);
            break;
        }
        case 17: {
            make_item(in, out);
            bool remove = in.byte() & 1;
            make_item(in, item);
            ValueSetValueToKey(&a, &out, remove ? nullptr : &item);
            break;
        }
        case 18:
            make_item(in, item);
            ValueGetValueOfKey(&a, &item, &out);
            break;
        case 19: {
            // Writing a string as text again and again doubles its escapes each time: long
            // strings are left alone so the run stays small.
            unsigned mode = in.byte() % 8;
            if (a.t == VALUE_TYPE_STRING && ValueStringData(&a, &chars, &length) == VALUE_OK &&
                length > 1024)
                break;
            fail_unless(ValueToString(&a, mode) == VALUE_OK);
            check_string(a);
            break;
        }
        case 20: {
            std::vector<VANTLE_UTF16> t = in.text();
            unsigned mode = in.byte() % 6;
            unsigned answer = ValueFromString(&a, t.data(), unsigned(t.size()), mode);
            fail_unless(answer <= t.size() || (t.empty() && answer == 0));
            if (mode > 3) fail_unless(answer == t.size());
            break;
        }
        case 21: {
            VantleValue args[2] = {};
            make_item(in, args[0]);
            ValueInvoke(&a, &b, 2, args, &out, nullptr);
            ValueClear(&args[0]);
            break;
        }
        case 22:
            // The value's own element or key as the item or the output.
            ValueNthElementValue(&a, in.index(), &a);
            break;
        case 23:
            ValueNthElementKey(&a, in.index(), &a);
            break;
        case 24:
            fail_unless(ValueCompare(&a, &a) == VALUE_OK_TRUE || a.t == VALUE_TYPE_FLOAT ||
                        a.t == VALUE_TYPE_ARRAY || a.t == VALUE_TYPE_MAP ||
                        a.t == VALUE_TYPE_FUNCTION);
            break;
        case 25:
            ValueCopy(&out, &a);
            break;
        default:
            ValueClear(&out);
            ValueClear(&item);
            break;
        }
    }
    for (VantleValue& v : slots)
        ValueClear(&v);
    ValueClear(&item);
    ValueClear(&out);
    return 0;
}
