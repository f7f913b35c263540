// Length-prefixed strings (BSTR) in blocks of their own: the byte length, the characters and a
// NUL.
#include "platform/ole32/oleaut32.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The prefix sits in the 8 bytes before the text so that the text keeps the alignment of the
// block; its last four bytes hold the length, as on Windows.
constexpr size_t prefix_bytes = 8;
// The longest text whose byte length fits the 32-bit prefix.
constexpr size_t longest = (UINT32_MAX - sizeof(OLECHAR)) / sizeof(OLECHAR);

BSTR allocate(const OLECHAR* text, size_t length) {
    if (length > longest) return nullptr;
    size_t bytes = length * sizeof(OLECHAR);
    char* block = static_cast<char*>(std::malloc(prefix_bytes + bytes + sizeof(OLECHAR)));
    if (!block) return nullptr;
    uint32_t stored = uint32_t(bytes);
    std::memset(block, 0, prefix_bytes);
    std::memcpy(block + prefix_bytes - sizeof stored, &stored, sizeof stored);
    BSTR result = reinterpret_cast<BSTR>(block + prefix_bytes);
    if (text)
        std::memcpy(result, text, bytes);
    else
        std::memset(result, 0, bytes);
    result[length] = 0;
    return result;
}

} // namespace

BSTR SysAllocString(const OLECHAR* psz) {
    if (!psz) return nullptr;
    size_t length = 0;
    while (psz[length])
        ++length;
    return allocate(psz, length);
}

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
    return allocate(strIn, ui);
}

void SysFreeString(BSTR bstrString) {
    if (!bstrString) return;
    std::free(reinterpret_cast<char*>(bstrString) - prefix_bytes);
}

UINT SysStringLen(BSTR pbstr) {
    if (!pbstr) return 0;
    uint32_t stored;
    std::memcpy(&stored, reinterpret_cast<const char*>(pbstr) - sizeof stored, sizeof stored);
    return stored / sizeof(OLECHAR);
}

void VariantInit(VARIANT* pvarg) {
    if (!pvarg) return;
    std::memset(pvarg, 0, sizeof(VARIANT));
    pvarg->vt = VT_EMPTY;
}
