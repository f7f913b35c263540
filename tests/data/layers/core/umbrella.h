// A header that wants the whole platform.
#pragma once
#include "platform/kernel32.h"
#include "platform/win32.h" // breaks platform-only
