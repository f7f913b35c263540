// A platform source that calls the one foundation service allowed for it.
#include "core/codec.h"
#include "platform/kernel32.h"
#include "view/include/more.h"
