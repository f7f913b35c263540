// The platform alone includes POSIX headers; it includes nothing of the engine.
#include "core/base.h" // breaks platform-below-all
#include "platform/kernel32.h"
#include <unistd.h>
