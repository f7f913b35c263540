// Kernel services: global memory blocks, the blocks the clipboard and drag and drop pass
// around. A moveable block is reached through a handle and counts its locks; a fixed block's
// handle is its address.
#pragma once

#include "platform/kernel32/win32_types.h"

typedef HANDLE HGLOBAL;

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GMEM_SHARE 0x2000
#define GMEM_LOCKCOUNT 0x00FF
#define GMEM_INVALID_HANDLE 0x8000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

#define ERROR_NOT_LOCKED 158L

// A block of dwBytes bytes, always zeroed. GMEM_MOVEABLE gives a handle (a moveable block of 0
// bytes has no memory: GlobalLock answers null), GMEM_FIXED the block's address; the other
// flags are accepted and have no effect. Null with ERROR_NOT_ENOUGH_MEMORY when the memory
// cannot be had, or for more than 2^31 bytes.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// The block's address; for a moveable block the lock count goes up by one (up to 255). Null with
// ERROR_INVALID_HANDLE for a handle that is not a live block.
LPVOID GlobalLock(HGLOBAL hMem);
// Counts a lock of a moveable block down: TRUE while it stays locked, FALSE with ERROR_SUCCESS
// when it is unlocked and FALSE with ERROR_NOT_LOCKED when it was not locked. TRUE for a fixed
// block.
BOOL GlobalUnlock(HGLOBAL hMem);
// The block's size in bytes; 0 for a bad handle.
SIZE_T GlobalSize(HGLOBAL hMem);
// The lock count in GMEM_LOCKCOUNT; GMEM_INVALID_HANDLE for a bad handle.
UINT GlobalFlags(HGLOBAL hMem);
// Frees the block, locked or not: null, or the handle itself with ERROR_INVALID_HANDLE when it
// is not a live block.
HGLOBAL GlobalFree(HGLOBAL hMem);
