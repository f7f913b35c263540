// Kernel object handles: every HANDLE the platform hands out addresses a kernel_object that is
// entered in one process-wide table of live objects, so that CloseHandle and the functions that
// take a handle refuse a stale or forged one instead of touching freed memory.
#pragma once

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/win32_types.h"

// Base of the objects behind kernel handles (files, file mappings, ...). The destructor releases
// what the object holds.
struct kernel_object {
    virtual ~kernel_object() = default;
};

// Enters the object in the table of live objects and returns its handle (the object's address).
HANDLE kernel_handle_open(kernel_object* object);

// The live object of the handle when it is of kind T, else null with the last error set to
// ERROR_INVALID_HANDLE. The object stays valid until its handle is closed; a handle is used by
// one thread at a time, as on Windows.
kernel_object* kernel_handle_object(HANDLE handle);
template <class T>
T* kernel_handle_as(HANDLE handle) {
    kernel_object* object = kernel_handle_object(handle);
    T* typed = object ? dynamic_cast<T*>(object) : nullptr;
    if (object && !typed) SetLastError(ERROR_INVALID_HANDLE);
    return typed;
}

// Closes a handle: removes the object from the table and destroys it. FALSE with
// ERROR_INVALID_HANDLE for a handle that is not open.
BOOL CloseHandle(HANDLE hObject);
