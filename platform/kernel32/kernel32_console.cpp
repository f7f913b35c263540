// AllocConsole: the process's standard input and output are its console on this platform.
#include "platform/kernel32/kernel32.h"

BOOL AllocConsole() {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}
