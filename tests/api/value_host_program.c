/* A host written in C that builds, reads and changes value records through the exported value
   functions: strings, numbers, lengths, dates, arrays and maps, their text forms and an
   enumeration. Compiled as C, it also shows that the public headers are C. It answers 0, or
   the number of the first check that failed. */
#include "vantle_behavior.h"
#include "vantle_dom.h"
#include "vantle_notify.h"
#include "vantle_pellik.h"
#include "vantle_value.h"

#include <stddef.h>
#include <string.h>

/* Five value records pass through one long chain of numbered checks, and later checks read what
   earlier ones left behind: the string copied into w is compared again once v holds a number, and
   the array taken from the map in v is grown and then enumerated. text_is compares a string record
   with a plain literal, and add_up is the callback that the enumeration feeds. record_layouts
   stands apart and touches no value; it lists sizes and offsets as the C compiler sees them, for
   comparison by position. */
int value_host_program(void);
int record_layouts(size_t* out, int capacity);

/* Each char is widened to one UTF-16 unit, so expected must be plain ASCII. A status other than
   VALUE_OK counts as a mismatch. */
static int text_is(const VantleValue* v, const char* expected) {
    const VANTLE_UTF16* chars = NULL;
    unsigned int length = 0, i;
    if (ValueStringData(v, &chars, &length) != VALUE_OK) return 0;
    if (length != strlen(expected)) return 0;
    for (i = 0; i < length; ++i)
        if (chars[i] != (VANTLE_UTF16)expected[i]) return 0;
    /* The length leaves out the terminator, yet the text must still end in zero: for "hello" the
       length is 5 and chars[5] is checked. */
    return chars[length] == 0;
}

/* Adds the integers it is given; stops after the third element. */
static int VANTLE_API add_up(void* param, const VantleValue* key, const VantleValue* value) {
    int* state = (int*)param; /* {sum, calls} */
    int n = 0;
    (void)key;
    /* An element that does not read as an integer adds nothing to the sum but still counts as a
       call. */
    if (ValueIntData(value, &n) == VALUE_OK) state[0] += n;
    /* The first two calls return 1 to go on; the third returns 0. */
    return ++state[1] < 3;
}

int value_host_program(void) {
    static const VANTLE_UTF16 hello[] = {'h', 'e', 'l', 'l', 'o', 0};
    /* No terminating zero: the parser has to stop by the count it is given, 13 units here. */
    static const VANTLE_UTF16 json[] = {'{', 'a', ':', '1', ',', 'b', ':',
                                        '[', '2', ',', '3', ']', '}'};
    static const VANTLE_UTF16 key_b[] = {'b'};
    VantleValue v, w, key, item, out;
    /* Starting at 99 makes a call that reports success without writing the type fail the first
       check. */
    unsigned int type = 99, units = 99;
    int n = 0, state[2] = {0, 0};
    long long ticks = 0;
    double d = 0;

    /* The records are uninitialised stack memory, so ValueInit has to come before any call that
       reads or replaces their contents. */
    ValueInit(&v);
    ValueInit(&w);
    ValueInit(&key);
    ValueInit(&item);
    ValueInit(&out);
    if (ValueType(&v, &type, &units) != VALUE_OK || type != VALUE_TYPE_UNDEFINED) return 1;

    /* Strings. */
    if (ValueStringDataSet(&v, hello, 5, 0) != VALUE_OK || !text_is(&v, "hello")) return 2;
    /* VALUE_OK_TRUE means the two are equal; plain VALUE_OK means the comparison worked and found
       them different. */
    if (ValueCopy(&w, &v) != VALUE_OK || ValueCompare(&v, &w) != VALUE_OK_TRUE) return 3;
    /* Reading a string as an integer is refused, not converted. */
    if (ValueIntData(&v, &n) != VALUE_INCOMPATIBLE) return 4;

    /* Numbers, lengths, dates. */
    if (ValueIntDataSet(&v, 42, VALUE_TYPE_INT, 0) != VALUE_OK) return 5;
    if (ValueIntData(&v, &n) != VALUE_OK || n != 42) return 6;
    if (ValueFloatData(&v, &d) != VALUE_OK || d != 42.0) return 7;
    /* w still holds "hello" from the copy, so it differs from 42. */
    if (ValueCompare(&v, &w) != VALUE_OK) return 8;
    if (ValueFloatDataSet(&v, 12.5, VALUE_TYPE_LENGTH, 7) != VALUE_OK) return 9; /* px */
    /* The conversion happens in place: the length in v is replaced by its text, and 12.5 is
       rounded to 13. */
    if (ValueToString(&v, VALUE_STRING_PLAIN) != VALUE_OK || !text_is(&v, "13px")) return 10;
    /* This number needs more than 32 bits, so a truncated store or read would show in the ticks. */
    if (ValueInt64DataSet(&v, 123456789012345LL, VALUE_TYPE_DATE, 5) != VALUE_OK) return 11;
    /* The 5 passed as units with the date is not reported back; the units read as 0. */
    if (ValueType(&v, &type, &units) != VALUE_OK || type != VALUE_TYPE_DATE || units != 0)
        return 12;
    if (ValueInt64Data(&v, &ticks) != VALUE_OK || ticks != 123456789012345LL) return 13;

    /* Parsing a map, reading it by key and by index, writing it back. */
    if (ValueFromString(&v, json, sizeof json / sizeof json[0], VALUE_PARSE_TEXT) != 0) return 14;
    /* The nested array counts as one element, so the map has two: a and b. */
    if (ValueElementsCount(&v, &n) != VALUE_OK || n != 2) return 15;
    ValueStringDataSet(&key, key_b, 1, 0);
    if (ValueGetValueOfKey(&v, &key, &item) != VALUE_OK) return 16;
    /* Index -1 counts from the end, which picks 3 out of [2, 3]. The bare ValueIntData test treats
       a nonzero status as failure. */
    if (ValueNthElementValue(&item, -1, &out) != VALUE_OK || ValueIntData(&out, &n) || n != 3)
        return 17;
    if (ValueNthElementKey(&v, 0, &out) != VALUE_OK || !text_is(&out, "a")) return 18;
    ValueIntDataSet(&out, 4, VALUE_TYPE_INT, 0);
    /* Index 5 lies past the end of a two-element array, and the gap is not padded: the result is
       [2, 3, 4]. */
    if (ValueNthElementValueSet(&item, 5, &out) != VALUE_OK) return 19; /* appended */
    if (ValueElementsCount(&item, &n) != VALUE_OK || n != 3) return 20;
    /* 2 + 3 + 4 gives the sum 9, reached in three calls. */
    if (ValueEnumElements(&item, add_up, state) != VALUE_OK || state[0] != 9 || state[1] != 3)
        return 21;
    if (ValueSetValueToKey(&v, &key, NULL) != VALUE_OK) return 22; /* removes b */
    if (ValueElementsCount(&v, &n) != VALUE_OK || n != 1) return 23;
    ValueCopy(&w, &v);
    if (ValueToString(&w, VALUE_STRING_PLAIN) != VALUE_OK) return 24;
    if (ValueType(&w, &type, NULL) != VALUE_OK || type != VALUE_TYPE_STRING) return 24;

    /* Bytes. */
    if (ValueBinaryDataSet(&w, (const uint8_t*)"\1\2\3", 3, VALUE_TYPE_BYTES, 0) != VALUE_OK)
        return 25;
    {
        const uint8_t* bytes = NULL;
        unsigned int count = 0;
        /* The count of 3 leaves out the zero that ends the C literal, and the last byte read back
           is 3. */
        if (ValueBinaryData(&w, &bytes, &count) != VALUE_OK || count != 3 || bytes[2] != 3)
            return 26;
    }

    ValueClear(&v);
    ValueClear(&w);
    ValueClear(&key);
    ValueClear(&item);
    ValueClear(&out);
    /* A cleared record can still be queried and is undefined again, as after ValueInit. */
    if (ValueType(&v, &type, NULL) != VALUE_OK || type != VALUE_TYPE_UNDEFINED) return 27;
    if (ValueInit(NULL) != VALUE_BAD_PARAMETER) return 28;
    return 0;
}

/* The size and field offsets of the records as C lays them out, in the order the C++ test
   lists them; answers how many it wrote. */
int record_layouts(size_t* out, int capacity) {
    /* Entries are matched by position alone, so adding, removing or moving one requires the same
       change in the C++ list. */
    size_t all[] = {sizeof(VantleValue),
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
    int count = (int)(sizeof all / sizeof all[0]);
    int i;
    for (i = 0; i < count && i < capacity; ++i)
        out[i] = all[i];
    /* The full count is returned even when capacity cut the copy short, so a result above capacity
       tells the caller that the list did not fit. */
    return count;
}
