/* Calls into the scripts of a window's document: a function by name with value records or
   OLE variants as arguments, a piece of source text evaluated in the document's namespace, a
   member of a script object that the host holds, the conversions between script values and
   value records, and the window's script machine.

   The window forms run the script on the calling thread, which must be the window's, under the
   window lock. The machine forms take no lock and must be called on the machine's thread. A
   script error raised by a call is written with its stack trace on the machine's error stream
   and the call answers 0. */
#ifndef VANTLE_SCRIPT_CALL_H
#define VANTLE_SCRIPT_CALL_H

#include "vantle_script.h"

#ifdef __cplusplus
extern "C" {
#endif

struct HWND__;
/* The platform's OLE Automation variant. */
struct VARIANT;

/* Evaluates the 8-bit name as source text in the document's namespace (so a dotted path
   reaches a member) and, when that gives a function, calls it with the argc values of argv,
   `this` being the namespace. Answers 1 when a function was called, its answer then copied to
   *result when result is not null; 0 for a window without a view or a document, a null name
   or arguments, a name that gives no function (*result unchanged) and a script error. */
VANTLE_EXPORT int VANTLE_API VantleCall(struct HWND__* window, const char* name, unsigned int argc,
                                        const VantleValue* argv, VantleValue* result);
/* Calls the member of the namespace that the UTF-16 name names with the argc variants of argv
   (VT_EMPTY and VT_NULL give undefined, VT_I2, VT_I4 and VT_UI1 integers, VT_R4 and VT_R8
   floats, VT_BSTR strings, VT_BOOL booleans, every other type undefined). Its answer becomes
   *result when result is not null: VT_BOOL (-1 or 0), VT_I4, VT_R8, VT_BSTR (the caller frees
   it with SysFreeString) or VT_EMPTY. Answers 1, or 0 as VantleCall does. */
VANTLE_EXPORT int VANTLE_API VantleCallV(struct HWND__* window, const VANTLE_UTF16* name,
                                         const struct VARIANT* argv, unsigned int argc,
                                         struct VARIANT* result);
/* Evaluates length characters of UTF-16 source text in the document's namespace; the value it
   gives becomes *result when result is not null. Answers 1, or 0 as VantleCall does. */
VANTLE_EXPORT int VANTLE_API VantleEval(struct HWND__* window, const VANTLE_UTF16* text,
                                        unsigned int length, VantleValue* result);
/* Calls the named member of a script object of the machine (its 64-bit value as two 32-bit
   words, low first) with the argc values of argv; the answer, its object replaced by the plain
   value it gives, becomes *result when result is not null. Answers 1, or 0 for a machine that
   is not a live one, a null name or arguments and a script error. */
VANTLE_EXPORT int VANTLE_API VantleCall_V(HVM vm, unsigned int object_low, unsigned int object_high,
                                          const char* name, const VantleValue* argv,
                                          unsigned int argc, VantleValue* result);
/* A script value of the machine (two words, low first) as a value record, its object replaced
   by the plain value it gives when isolate is not 0. Answers 0 when the machine is not a live
   one or out is null. */
VANTLE_EXPORT int VANTLE_API Vantle_v2V(HVM vm, unsigned int value_low, unsigned int value_high,
                                        VantleValue* out, int isolate);
/* A value record as a script value of the machine, written as two words, low first. Answers 0
   when any pointer is null or the machine is not a live one. */
VANTLE_EXPORT int VANTLE_API Vantle_V2v(HVM vm, const VantleValue* value, unsigned int* out_words);
/* The script machine of the window's view; null when the window has none. */
VANTLE_EXPORT HVM VANTLE_API VantleGetVM(struct HWND__* window);

#ifdef __cplusplus
}
#endif

#endif
