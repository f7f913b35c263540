// The Windows services the engine is written against, provided on this platform.
// Types and constants keep their Windows names, sizes and documented values.
#pragma once

#include "platform/comctl32.h"
#include "platform/gdi32.h"
#include "platform/kernel32.h"
#include "platform/kernel32_codepage.h"
#include "platform/kernel32_file.h"
#include "platform/kernel32_find.h"
#include "platform/kernel32_handle.h"
#include "platform/kernel32_library.h"
#include "platform/kernel32_locale.h"
#include "platform/kernel32_memory.h"
#include "platform/kernel32_module.h"
#include "platform/kernel32_resource.h"
#include "platform/kernel32_time.h"
#include "platform/kernel32_version.h"
#include "platform/msimg32.h"
#include "platform/ole32.h"
#include "platform/shell32.h"
#include "platform/urlmon.h"
#include "platform/user32.h"
#include "platform/win32_types.h"
