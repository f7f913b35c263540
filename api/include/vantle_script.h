/* Native classes for the script engine: a host defines a class whose methods, properties and
   finaliser are its own functions, and raises script exceptions from inside them. */
#ifndef VANTLE_SCRIPT_H
#define VANTLE_SCRIPT_H

#include "vantle_value.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A script machine. */
typedef struct VantleVM_* HVM;

/* A method: `self` is the object the method was called on, argv its argc arguments (at most
   32); the function stores its answer in *result. */
typedef void(VANTLE_API* VantleNativeMethod)(HVM vm, VantleValue* self, VantleValue* argv, int argc,
                                             VantleValue* result);
/* A property accessor: called with set 0 to read the member into *value, with set 1 to write
   the member from *value. */
typedef void(VANTLE_API* VantleNativeAccessor)(HVM vm, VantleValue* self, int set,
                                               VantleValue* value);
/* Called once for an instance that died, with the address of its native pointer word, unless
   that word is 0. */
typedef void(VANTLE_API* VantleNativeFinalizer)(HVM vm, void** native_pointer);

/* Tables end with an entry whose name or function is null. A method named "this" is the
   constructor. */
typedef struct VantleNativeMethodDef {
    const char* name;
    VantleNativeMethod method;
} VantleNativeMethodDef;

typedef struct VantleNativePropertyDef {
    const char* name;
    VantleNativeAccessor accessor;
} VantleNativePropertyDef;

typedef struct VantleNativeClassDef {
    const char* name;                    /* UTF-8 */
    VantleNativeMethodDef* methods;      /* or null */
    VantleNativePropertyDef* properties; /* or null */
    VantleNativeFinalizer finalizer;     /* or null */
} VantleNativeClassDef;

/* Defines the class in the machine's current namespace. Answers 1, or 0 when the machine is
   not a live one, the definition is null or the class cannot be made (the error is written on
   the machine's error stream). */
VANTLE_EXPORT int VANTLE_API VantleNativeDefineClass(HVM vm, const VantleNativeClassDef* def);

/* Makes the zero-terminated UTF-16 text the exception that the machine raises when the running
   native function returns. Answers 1, or 0 when a text is pending already (the first one is
   kept) or the machine is not a live one. */
VANTLE_EXPORT int VANTLE_API VantleSetExceptionValue(HVM vm, const VANTLE_UTF16* text);

/* Evaluates length characters of UTF-16 source text in the namespace of the machine's top
   scope and stores the value it gives in *result (when result is not null). Answers 1, or 0
   for a machine that is not a live one, null text and a script error (written on the machine's
   error stream). */
VANTLE_EXPORT int VANTLE_API VantleVmEval(HVM vm, const VANTLE_UTF16* text, unsigned int length,
                                          VantleValue* result);
/* Evaluates the zero-terminated UTF-16 class text as VantleVmEval does and makes a new object
   of what it gives (a native class, a Class, an Object or a native class instance) through the
   new-instance handler of its type; the object is stored in *result. Answers 1, or 0 as
   VantleVmEval does and when the text gives no such value. */
VANTLE_EXPORT int VANTLE_API VantleCreateObject(HVM vm, const VANTLE_UTF16* class_text,
                                                VantleValue* result);

#ifdef __cplusplus
}
#endif

#endif
