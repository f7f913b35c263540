/* The platform's window, device context and bitmap handles, the same types as the platform
   layer's own; the headers whose records and functions carry them include this one. A host
   that declares them itself defines VANTLE_PLATFORM_HANDLES first. */
#ifndef VANTLE_PLATFORM_HANDLES
#define VANTLE_PLATFORM_HANDLES

struct HWND__;
struct HDC__;
struct HBITMAP__;
typedef struct HWND__* HWND;
typedef struct HDC__* HDC;
typedef struct HBITMAP__* HBITMAP;

#endif
