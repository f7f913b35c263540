// CoCreateGuid over the kernel's random source (getrandom), with the version-4 variant bits.
#include "platform/ole32/ole32.h"

#include <cerrno>
#include <cstring>
#include <sys/random.h>

static_assert(sizeof(GUID) == 16, "GUID must be 16 bytes");

namespace {

// Fills the buffer from getrandom, retrying after signals and short reads.
bool read_random(BYTE* buffer, size_t size) {
    size_t filled = 0;
    while (filled < size) {
        ssize_t got = getrandom(buffer + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        filled += size_t(got);
    }
    return true;
}

} // namespace

HRESULT CoCreateGuid(GUID* pguid) {
    if (!pguid) return E_INVALIDARG;
    BYTE bytes[16];
    if (!read_random(bytes, sizeof bytes)) return E_FAIL;
    GUID guid;
    std::memcpy(&guid, bytes, sizeof guid);
    guid.Data3 = WORD((guid.Data3 & 0x0FFF) | 0x4000);   // version 4: random
    guid.Data4[0] = BYTE((guid.Data4[0] & 0x3F) | 0x80); // variant 1 (RFC 4122)
    *pguid = guid;
    return S_OK;
}
