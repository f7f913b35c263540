/* The script engine's function table: hosts and native script libraries create and release
   script machines, test, read and make values, define native classes, work with objects and
   arrays, load, evaluate, call and compile code, read the arguments of a running native call,
   pin values and exchange extra return values and a per-machine user pointer, all through the
   74 slots of the table that QuarlAPI answers.

   On this platform pointers are 8 bytes, so the structures below are larger than on a 32-bit
   build: only their field order is fixed, not their offsets (a class definition is 88 bytes
   here, a constant entry 24, a pinned-value record 32). */
#ifndef VANTLE_QUARL_H
#define VANTLE_QUARL_H

#include "vantle_script.h"

#include <stddef.h>
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

/* A script value, passed and returned by value. The zero value (both 32-bit words 0) is no
   valid value: every predicate answers false for it and slots answer it for "none". */
typedef uint64_t QuarlValue;

/* A host stream: a host object whose first word points to its four functions, each called with
   the host object first. Any of them may be null. */
typedef struct QuarlHostStream QuarlHostStream;
typedef struct QuarlHostStreamFunctions {
    /* Stores the next character in *character; false at the end. */
    bool(VANTLE_API* get)(QuarlHostStream* host, int* character);
    bool(VANTLE_API* put)(QuarlHostStream* host, int character);
    const VANTLE_UTF16*(VANTLE_API* name)(QuarlHostStream* host);
    void(VANTLE_API* close)(QuarlHostStream* host);
} QuarlHostStreamFunctions;
struct QuarlHostStream {
    const QuarlHostStreamFunctions* functions;
};

/* A collector root held by the host (pin, unpin): while pinned, `value` is kept alive and
   rewritten whenever its object moves. The engine owns the other three fields. */
typedef struct QuarlPinnedValue {
    QuarlValue value;
    HVM vm;
    struct QuarlPinnedValue* previous;
    struct QuarlPinnedValue* next;
} QuarlPinnedValue;

/* Native methods read their arguments with get_argc and get_arg and answer their result. A
   row whose extra word is null is called as function(vm); otherwise as
   ((QuarlNativeFunctionExtra)function)(vm, this value, extra). */
typedef QuarlValue(VANTLE_API* QuarlNativeFunction)(HVM vm);
typedef QuarlValue(VANTLE_API* QuarlNativeFunctionExtra)(HVM vm, QuarlValue self, void* extra);
typedef QuarlValue(VANTLE_API* QuarlNativeGetter)(HVM vm, QuarlValue object);
typedef void(VANTLE_API* QuarlNativeSetter)(HVM vm, QuarlValue object, QuarlValue value);

/* A method row; a table of rows ends with a row whose name is null. `type` is written by the
   engine (define_class, init_method_row): the row itself then is the method's value, so it
   must live as long as the machines that use it. */
typedef struct QuarlMethodRow {
    const void* type;
    const char* name;
    QuarlNativeFunction function;
    void* extra;
} QuarlMethodRow;

/* A property row: a missing getter or setter makes the read or the write fail. With a
   non-null extra word the accessors are called with it as their last argument. */
typedef struct QuarlPropertyRow {
    const void* type;
    const char* name;
    QuarlNativeGetter getter;
    QuarlNativeSetter setter;
    void* extra;
} QuarlPropertyRow;

/* Kinds of a constant entry; any other kind is read as an integer. */
#define QUARL_CONSTANT_FLOAT 1
#define QUARL_CONSTANT_STRING 2
#define QUARL_CONSTANT_INTEGER 3

/* A constant of a class; a list ends with an entry whose name is null or empty. */
typedef struct QuarlConstantDef {
    const char* name;
    union {
        double number;
        const VANTLE_UTF16* text; /* zero-terminated; null is the empty text */
        int32_t integer;
    } value;
    int32_t kind;
    int32_t unused;
} QuarlConstantDef;

/* Handlers of a native class's values (each may be null). The moved notification is called
   during a collection, after an instance was copied, with its native pointer and its new
   value: it must not call back into the engine. */
typedef QuarlValue(VANTLE_API* QuarlGetItem)(HVM vm, QuarlValue object, QuarlValue index);
typedef void(VANTLE_API* QuarlSetItem)(HVM vm, QuarlValue object, QuarlValue index,
                                       QuarlValue value);
typedef void(VANTLE_API* QuarlFinalizer)(HVM vm, QuarlValue instance);
/* One enumeration step: *position is the nothing value at the start; answer the nothing value
   at the end. Mode 1 answers values, mode 2 key and value (the key in extra value 1). */
typedef QuarlValue(VANTLE_API* QuarlNextElement)(HVM vm, QuarlValue* position,
                                                 QuarlValue collection, int mode);
typedef void(VANTLE_API* QuarlMovedNotification)(void* native_pointer, QuarlValue new_value);

typedef struct QuarlClassDef {
    const char* name; /* UTF-8 */
    /* Each of the following may be null. */
    QuarlMethodRow* methods;
    QuarlPropertyRow* properties;
    QuarlConstantDef* constants;
    QuarlGetItem get_item;
    QuarlSetItem set_item;
    /* Called for a dead instance whose native data is set. */
    QuarlFinalizer finalizer;
    QuarlNextElement next_element;
    QuarlMovedNotification moved;
    void* unused;
    /* The class value of a native base class, or zero. */
    QuarlValue base;
} QuarlClassDef;

/* Called for each member until it answers false. */
typedef bool(VANTLE_API* QuarlPropertyCallback)(HVM vm, QuarlValue key, QuarlValue value,
                                                void* parameter);
typedef void(VANTLE_API* QuarlTaskCallback)(HVM vm, void* parameter);

/* The table. Slots that take a machine answer false, zero, null or 0 for a null or dead one.
   Slots 53 to 57 catch script errors: the error is printed on the machine's error stream,
   stored through the value-out pointer when there is one and the slot answers false. The
   other slots raise script errors to the script that called the running native; called while
   no script runs, they print the error on the error stream and answer false or zero. */
typedef struct QuarlFunctionTable {
    /* 0: a new machine with one reference (features as the feature mask, -1 for all; the
       usual heap argument is 0x800000). */
    HVM(VANTLE_API* create_vm)(int features, size_t heap_argument, size_t third_argument);
    /* 1: drops one reference and answers the count left; the machine ends with the last. */
    int(VANTLE_API* release_vm)(HVM vm);
    void(VANTLE_API* collect_garbage)(HVM vm);
    /* 3: replaces the standard input, output and error streams by the host streams (owned by
       the machine from then on). */
    void(VANTLE_API* set_std_streams)(HVM vm, QuarlHostStream* input, QuarlHostStream* output,
                                      QuarlHostStream* error);
    /* 4: the machine current on the calling thread, or null. */
    HVM(VANTLE_API* get_current_vm)(void);
    QuarlValue(VANTLE_API* get_global_namespace)(HVM vm);
    QuarlValue(VANTLE_API* get_current_namespace)(HVM vm);

    /* 7-24: predicates. */
    bool(VANTLE_API* is_int)(QuarlValue v);
    bool(VANTLE_API* is_float)(QuarlValue v);
    bool(VANTLE_API* is_symbol)(QuarlValue v);
    bool(VANTLE_API* is_string)(QuarlValue v);
    bool(VANTLE_API* is_array)(QuarlValue v);
    bool(VANTLE_API* is_object)(QuarlValue v);
    bool(VANTLE_API* is_native_object)(QuarlValue v);
    bool(VANTLE_API* is_function)(QuarlValue v);
    bool(VANTLE_API* is_native_function)(QuarlValue v);
    /* 16: the instance test of the calling thread's current machine. */
    bool(VANTLE_API* is_instance_of)(QuarlValue v, QuarlValue class_value);
    bool(VANTLE_API* is_undefined)(QuarlValue v);
    bool(VANTLE_API* is_nothing)(QuarlValue v);
    bool(VANTLE_API* is_null)(QuarlValue v);
    bool(VANTLE_API* is_true)(QuarlValue v);
    bool(VANTLE_API* is_false)(QuarlValue v);
    bool(VANTLE_API* is_native_class)(HVM vm, QuarlValue v);
    bool(VANTLE_API* is_error)(QuarlValue v);
    bool(VANTLE_API* is_bytes)(QuarlValue v);

    /* 25-30: readers; false (the outs untouched) for a value of another kind. Strings and
       Bytes are read in place, valid until the next collection. */
    bool(VANTLE_API* get_int)(QuarlValue v, int* out);
    bool(VANTLE_API* get_float)(QuarlValue v, double* out);
    bool(VANTLE_API* get_bool)(QuarlValue v, bool* out);
    bool(VANTLE_API* get_symbol_name)(QuarlValue v, const char** out);
    bool(VANTLE_API* get_string)(QuarlValue v, const VANTLE_UTF16** units, uint32_t* length);
    bool(VANTLE_API* get_bytes)(QuarlValue v, const unsigned char** data, uint32_t* length);

    /* 31-40: makers. string_value measures a zero-terminated text when length is 0. */
    QuarlValue(VANTLE_API* nothing_value)(void);
    QuarlValue(VANTLE_API* undefined_value)(void);
    QuarlValue(VANTLE_API* null_value)(void);
    QuarlValue(VANTLE_API* bool_value)(bool b);
    QuarlValue(VANTLE_API* int_value)(int n);
    QuarlValue(VANTLE_API* float_value)(double d);
    QuarlValue(VANTLE_API* string_value)(HVM vm, const VANTLE_UTF16* text, uint32_t length);
    QuarlValue(VANTLE_API* symbol_value)(const char* name);
    QuarlValue(VANTLE_API* bytes_value)(HVM vm, const void* data, uint32_t length);
    QuarlValue(VANTLE_API* to_string)(HVM vm, QuarlValue v);

    /* 41: defines the class in the namespace (zero: the global one) and answers its class
       value, or zero when it cannot be made. */
    QuarlValue(VANTLE_API* define_class)(HVM vm, const QuarlClassDef* definition,
                                         QuarlValue namespace_value);
    /* 42: class zero: a new Object; a native class: a new instance; anything else: null. */
    QuarlValue(VANTLE_API* create_object)(HVM vm, QuarlValue class_value);
    bool(VANTLE_API* set_prop)(HVM vm, QuarlValue object, QuarlValue key, QuarlValue value);
    /* 44: the undefined value when the member is absent. */
    QuarlValue(VANTLE_API* get_prop)(HVM vm, QuarlValue object, QuarlValue key);
    bool(VANTLE_API* for_each_prop)(HVM vm, QuarlValue object, QuarlPropertyCallback callback,
                                    void* parameter);
    void*(VANTLE_API* get_native_data)(QuarlValue v);
    void*(VANTLE_API* set_native_data)(QuarlValue v, void* data);

    /* 48-52: arrays. Out-of-range elements read as the nothing value. */
    QuarlValue(VANTLE_API* create_array)(HVM vm, int n);
    bool(VANTLE_API* set_element)(HVM vm, QuarlValue array, int index, QuarlValue value);
    QuarlValue(VANTLE_API* get_element)(HVM vm, QuarlValue array, int index);
    QuarlValue(VANTLE_API* set_array_size)(HVM vm, QuarlValue array, int n);
    int(VANTLE_API* get_array_size)(HVM vm, QuarlValue array);

    /* 53-57: code. */
    bool(VANTLE_API* load_script)(HVM vm, QuarlValue namespace_value, QuarlHostStream* input,
                                  bool print, QuarlValue* out);
    bool(VANTLE_API* eval_script)(HVM vm, QuarlValue namespace_value, const VANTLE_UTF16* text,
                                  const VANTLE_UTF16* url, QuarlValue* out);
    /* 55: calls a function with `self` (null: the function's namespace) while the function's
       namespace is current; false unless it is a function. */
    bool(VANTLE_API* call_function)(HVM vm, QuarlValue self, QuarlValue function, int argc,
                                    const QuarlValue* argv, QuarlValue* out);
    bool(VANTLE_API* compile_script)(HVM vm, QuarlHostStream* input, QuarlHostStream* output,
                                     bool template_mode);
    bool(VANTLE_API* load_compiled)(HVM vm, QuarlHostStream* input);

    /* 58-60: the running native call. throw_error keeps the first text pending; it is raised
       as a script error when the native returns. get_argc counts `this` and the class slot;
       get_arg(vm, 0) is `this`, 1 the class slot, 2 the first argument; beyond the count the
       nothing value. */
    void(VANTLE_API* throw_error)(HVM vm, const VANTLE_UTF16* text);
    int(VANTLE_API* get_argc)(HVM vm);
    QuarlValue(VANTLE_API* get_arg)(HVM vm, int n);
    /* 61: a dotted path ("a.b.c") through the namespace scopes; false when it is undefined. */
    bool(VANTLE_API* get_value_by_path)(HVM vm, QuarlValue* out, const char* path);

    /* 62-63: pin initialises the record (its value the zero value) and links it; a pinned
       record must be unpinned before it is pinned again or its memory reused. */
    void(VANTLE_API* pin)(HVM vm, QuarlPinnedValue* record);
    void(VANTLE_API* unpin)(QuarlPinnedValue* record);
    QuarlMethodRow*(VANTLE_API* init_method_row)(HVM vm, QuarlMethodRow* row);
    QuarlPropertyRow*(VANTLE_API* init_property_row)(HVM vm, QuarlPropertyRow* row);
    /* 66: runs the callback now when the machine is current on the calling thread (true);
       otherwise a plain machine answers false and a view's machine posts it to its view. */
    bool(VANTLE_API* invoke_on_vm_thread)(HVM vm, QuarlTaskCallback callback, void* parameter);
    /* 67: replaces the standard streams by those of three Stream objects (zero: unchanged);
       only pipe streams are taken, otherwise nothing changes and the answer is false. */
    bool(VANTLE_API* set_std_stream_objects)(HVM vm, QuarlValue input, QuarlValue output,
                                             QuarlValue error);
    /* 68: value register n (0 to 255) of the running native's results: its extra return
       values (register 0 is the result itself). */
    bool(VANTLE_API* set_extra_value)(HVM vm, int n, QuarlValue value);
    /* 69: Array elements, Bytes bytes, an Object's member count; 0 for other values. */
    int(VANTLE_API* get_length)(HVM vm, QuarlValue v);
    /* 70-71: one enumeration step over *collection from *position (zero: the start); false at
       the end. Between steps both must stay roots (pinned records' values, for example). */
    bool(VANTLE_API* get_next)(HVM vm, QuarlValue* collection, QuarlValue* position,
                               QuarlValue* value);
    bool(VANTLE_API* get_next_key_value)(HVM vm, QuarlValue* collection, QuarlValue* position,
                                         QuarlValue* key, QuarlValue* value);
    bool(VANTLE_API* set_user_data)(HVM vm, void* data);
    void*(VANTLE_API* get_user_data)(HVM vm);
} QuarlFunctionTable;

/* The table (engine data: hosts read it, they do not change it). */
VANTLE_EXPORT QuarlFunctionTable* VANTLE_API QuarlAPI(void);

/* Sets the folder from which the VM loads native script libraries (UTF-8; null or empty: none
   is loaded, which is the default). Scripts name a library by a bare file name only. False for
   a null or dead VM. */
VANTLE_EXPORT bool VANTLE_API VantleSetScriptLibraryFolder(HVM vm, const char* folder);

/* What a native script library exports as "QuarlLibraryInit": called once per import with the
   VM (the importing namespace is its current namespace) and the function table. */
typedef void(VANTLE_API* QuarlLibraryInitFunction)(HVM vm, QuarlFunctionTable* api);

#ifdef __cplusplus
}
#endif

#endif
