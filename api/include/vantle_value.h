/* The value record that crosses the public interface and the functions that build, read and
   change it: the engine's variant of 16 bytes, a type word, a units word and an 8-byte payload.
   A fresh record is all zeros (undefined). Records are owned by the caller; a record that holds
   a string, an array, a map, bytes or an object owns a reference to it, which ValueClear drops.

   Results of the value functions: VALUE_OK (0) done, VALUE_BAD_PARAMETER (1) a required pointer
   is null (or an argument array is missing while its count is positive), VALUE_INCOMPATIBLE (2)
   the value's type does not allow the operation, the object refused it, or the result would not
   fit in memory; VALUE_OK_TRUE (-1) for ValueCompare "equal" and ValueIsolate "replaced". */
#ifndef VANTLE_VALUE_H
#define VANTLE_VALUE_H

#ifdef __cplusplus
#include <cstdint>
typedef char16_t VANTLE_UTF16;
extern "C" {
#else
#include <stdint.h>
typedef uint16_t VANTLE_UTF16;
#endif

#if defined(__GNUC__)
#define VANTLE_EXPORT __attribute__((visibility("default")))
#else
#define VANTLE_EXPORT
#endif
/* The calling convention of every export and every host callback; this platform has one. */
#define VANTLE_API

typedef struct VantleValue {
    unsigned int t;       /* type: one of VALUE_TYPE_... */
    unsigned int u;       /* units */
    unsigned long long d; /* payload */
} VantleValue;

enum VALUE_TYPE {
    VALUE_TYPE_UNDEFINED = 0,
    VALUE_TYPE_NULL = 1,
    VALUE_TYPE_BOOL = 2,
    VALUE_TYPE_INT = 3,
    VALUE_TYPE_FLOAT = 4,
    VALUE_TYPE_STRING = 5,
    VALUE_TYPE_DATE = 6,     /* 100-ns ticks since 1601-01-01 */
    VALUE_TYPE_CURRENCY = 7, /* 64-bit fixed point: the amount times 10000 */
    VALUE_TYPE_LENGTH = 8,   /* the units word holds the length unit */
    VALUE_TYPE_ARRAY = 9,
    VALUE_TYPE_MAP = 10,
    VALUE_TYPE_FUNCTION = 11, /* a map with a name */
    VALUE_TYPE_BYTES = 12,
    VALUE_TYPE_OBJECT = 13,       /* a native object with operations of its own */
    VALUE_TYPE_NATIVE_OBJECT = 14 /* a counted object whose address the host may read */
};

enum VALUE_RESULT {
    VALUE_OK_TRUE = -1,
    VALUE_OK = 0,
    VALUE_BAD_PARAMETER = 1,
    VALUE_INCOMPATIBLE = 2
};

/* Modes of ValueToString. */
enum VALUE_STRING_MODE {
    VALUE_STRING_PLAIN = 0,      /* the value's own text: 12, 1.5, true, the string itself */
    VALUE_STRING_JSON = 1,       /* the JSON-like text */
    VALUE_STRING_JSON_PAIRS = 2, /* the same, a map written as its pairs without braces */
    VALUE_STRING_EXTENDED = 3,   /* bare names, 0d dates and $ currency */
    VALUE_STRING_UNSIGNED = 4,   /* the JSON-like text, integers as unsigned 32-bit numbers */
    VALUE_STRING_ASSIGNMENTS = 5 /* one "[key]\t=item" per line */
};

/* Modes of ValueFromString. */
enum VALUE_PARSE_MODE {
    VALUE_PARSE_GUESS = 0, /* a number, true/false, a date, a length or else the string */
    VALUE_PARSE_TEXT = 1,  /* one value of the JSON-like text */
    VALUE_PARSE_PAIRS = 2, /* the pairs of a map, without braces */
    VALUE_PARSE_TEXT_EXTENDED = 3
};

/* Receives the elements of ValueEnumElements (arrays: an undefined key); 0 stops the walk. */
typedef int(VANTLE_API* VantleKeyValueCallback)(void* param, const VantleValue* key,
                                                const VantleValue* value);

/* Makes a fresh record undefined without reading it (use ValueClear on a record in use).
   VALUE_BAD_PARAMETER for null. */
VANTLE_EXPORT int VANTLE_API ValueInit(VantleValue* value);
/* Drops what the record holds; it becomes undefined. VALUE_BAD_PARAMETER for null. */
VANTLE_EXPORT int VANTLE_API ValueClear(VantleValue* value);
/* The destination drops what it held and holds the source's value too (both share the
   payload). VALUE_BAD_PARAMETER, VALUE_INCOMPATIBLE when memory runs out. */
VANTLE_EXPORT int VANTLE_API ValueCopy(VantleValue* destination, const VantleValue* source);
/* VALUE_OK_TRUE when the two values are equal, VALUE_OK when not, VALUE_BAD_PARAMETER for a
   null one. */
VANTLE_EXPORT int VANTLE_API ValueCompare(const VantleValue* a, const VantleValue* b);
/* *type becomes the VALUE_TYPE_ and, when units is not null, *units the units word.
   VALUE_BAD_PARAMETER for a null value or type. */
VANTLE_EXPORT int VANTLE_API ValueType(const VantleValue* value, unsigned int* type,
                                       unsigned int* units);
/* An object value is replaced by the plain value (array or map) its items make: VALUE_OK_TRUE;
   any other value is left as it is: VALUE_OK. VALUE_BAD_PARAMETER for null. */
VANTLE_EXPORT int VANTLE_API ValueIsolate(VantleValue* value);

/* Strings (and a function's name): *chars becomes the zero-terminated characters, valid while
   the value holds them, and *length (may be null) their count. VALUE_BAD_PARAMETER,
   VALUE_INCOMPATIBLE for another type. */
VANTLE_EXPORT int VANTLE_API ValueStringData(const VantleValue* value, const VANTLE_UTF16** chars,
                                             unsigned int* length);
/* The value becomes a string of length characters copied from chars, with the units word.
   VALUE_BAD_PARAMETER, VALUE_INCOMPATIBLE when memory runs out. */
VANTLE_EXPORT int VANTLE_API ValueStringDataSet(VantleValue* value, const VANTLE_UTF16* chars,
                                                unsigned int length, unsigned int units);

/* *data becomes a boolean's or an integer's number. VALUE_BAD_PARAMETER, VALUE_INCOMPATIBLE for
   another type. */
VANTLE_EXPORT int VANTLE_API ValueIntData(const VantleValue* value, int* data);
/* The value becomes a number of type VALUE_TYPE_BOOL, VALUE_TYPE_INT or VALUE_TYPE_LENGTH with
   the units word. VALUE_BAD_PARAMETER, VALUE_INCOMPATIBLE for another type. */
VANTLE_EXPORT int VANTLE_API ValueIntDataSet(VantleValue* value, int data, unsigned int type,
                                             unsigned int units);
/* *data becomes a date's ticks or a currency's amount times 10000. VALUE_BAD_PARAMETER,
   VALUE_INCOMPATIBLE for another type. */
VANTLE_EXPORT int VANTLE_API ValueInt64Data(const VantleValue* value, long long* data);
/* type VALUE_TYPE_DATE (units are not used) or VALUE_TYPE_CURRENCY. */
VANTLE_EXPORT int VANTLE_API ValueInt64DataSet(VantleValue* value, long long data,
                                               unsigned int type, unsigned int units);
/* *data becomes an integer's, a float's or a length's number. VALUE_BAD_PARAMETER,
   VALUE_INCOMPATIBLE for another type. */
VANTLE_EXPORT int VANTLE_API ValueFloatData(const VantleValue* value, double* data);
/* The value becomes a number of type VALUE_TYPE_FLOAT or VALUE_TYPE_LENGTH with the units word.
   VALUE_BAD_PARAMETER, VALUE_INCOMPATIBLE for another type. */
VANTLE_EXPORT int VANTLE_API ValueFloatDataSet(VantleValue* value, double data, unsigned int type,
                                               unsigned int units);

/* Bytes: their address and count. Objects: the object's native pointer, with the length of a
   pointer. */
VANTLE_EXPORT int VANTLE_API ValueBinaryData(const VantleValue* value, const uint8_t** bytes,
                                             unsigned int* length);
/* Type VALUE_TYPE_BYTES: the value becomes a copy of count bytes with the units word; type
   VALUE_TYPE_OBJECT on an object: the object is offered the bytes. VALUE_BAD_PARAMETER for a
   null value or null bytes with a count, VALUE_INCOMPATIBLE otherwise. */
VANTLE_EXPORT int VANTLE_API ValueBinaryDataSet(VantleValue* value, const uint8_t* bytes,
                                                unsigned int count, unsigned int type,
                                                unsigned int units);

/* Containers. Indices are taken by their absolute value (-2 means element 2) where a value is
   read; a negative index given to ValueNthElementValueSet answers VALUE_INCOMPATIBLE.
   *count becomes the number of elements of an array, a map or an object. VALUE_BAD_PARAMETER,
   VALUE_INCOMPATIBLE for another type. */
VANTLE_EXPORT int VANTLE_API ValueElementsCount(const VantleValue* value, int* count);
/* *out (what it held is dropped) becomes a copy of element n of an array, a map or an object;
   undefined past the end. VALUE_BAD_PARAMETER, VALUE_INCOMPATIBLE for another type. */
VANTLE_EXPORT int VANTLE_API ValueNthElementValue(const VantleValue* value, int n,
                                                  VantleValue* out);
/* Element n of an array or a map becomes a copy of item (past the end: appended); any other value
   becomes an array of n + 1 elements. VALUE_BAD_PARAMETER, VALUE_INCOMPATIBLE for a negative n,
   an object that refuses or memory running out. */
VANTLE_EXPORT int VANTLE_API ValueNthElementValueSet(VantleValue* value, int n,
                                                     const VantleValue* item);
/* *key becomes the key of a map's element n. VALUE_BAD_PARAMETER, VALUE_INCOMPATIBLE for
   another type. */
VANTLE_EXPORT int VANTLE_API ValueNthElementKey(const VantleValue* value, int n, VantleValue* key);
/* Calls callback(param, key, item) for each element in order (arrays: an undefined key) until
   it answers 0; key and item are valid only during the call. VALUE_BAD_PARAMETER,
   VALUE_INCOMPATIBLE for a value without elements or an object that refuses. */
VANTLE_EXPORT int VANTLE_API ValueEnumElements(const VantleValue* value,
                                               VantleKeyValueCallback callback, void* param);
/* The map's item of the key becomes a copy of item (a non-map value becomes a map first); a
   null or undefined item removes the key. VALUE_BAD_PARAMETER, VALUE_INCOMPATIBLE. */
VANTLE_EXPORT int VANTLE_API ValueSetValueToKey(VantleValue* value, const VantleValue* key,
                                                const VantleValue* item);
/* *out becomes a copy of the map's item of the string key (undefined when absent), or the
   object's item. VALUE_BAD_PARAMETER, VALUE_INCOMPATIBLE for another type or key. */
VANTLE_EXPORT int VANTLE_API ValueGetValueOfKey(const VantleValue* value, const VantleValue* key,
                                                VantleValue* out);

/* The value becomes a string (units 0) holding its text in the mode. */
VANTLE_EXPORT int VANTLE_API ValueToString(VantleValue* value, unsigned int mode);
/* Mode 0 answers 0. Modes 1 to 3 answer the number of characters from the place where reading
   failed to the end of the text: 0 when the whole text was read. Other modes read nothing and
   answer the length. A null value, or null characters with a length, answers 1 and reads
   nothing. */
VANTLE_EXPORT unsigned int VANTLE_API ValueFromString(VantleValue* value, const VANTLE_UTF16* chars,
                                                      unsigned int length, unsigned int mode);

/* Calls an object value with a self value and arguments; the url is not used. */
VANTLE_EXPORT int VANTLE_API ValueInvoke(VantleValue* value, VantleValue* self, unsigned int argc,
                                         const VantleValue* argv, VantleValue* result,
                                         const VANTLE_UTF16* url);

#ifdef __cplusplus
}
#endif

#endif
