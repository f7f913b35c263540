// Message texts of system error codes (FormatMessageA from the system), taken from the C
// library's descriptions of the system errors they stand for.
#include "platform/kernel32/kernel32.h"

#include "platform/net/ws2_32.h"

#include <cerrno>
#include <cstring>

namespace {

struct system_message_row {
    DWORD code;
    int system_error; // 0: the text below
    const char* text;
};

constexpr system_message_row system_message_rows[] = {
    {ERROR_SUCCESS, 0, "The operation completed successfully."},
    {ERROR_FILE_NOT_FOUND, ENOENT, nullptr},
    {ERROR_ACCESS_DENIED, EACCES, nullptr},
    {ERROR_INVALID_HANDLE, EBADF, nullptr},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM, nullptr},
    {ERROR_INVALID_PARAMETER, EINVAL, nullptr},
    {ERROR_INSUFFICIENT_BUFFER, ENOBUFS, nullptr},
};

// The text of a code, or null; buffer may receive it.
const char* system_message(DWORD code, char* buffer, size_t capacity) {
    for (const system_message_row& row : system_message_rows)
        if (row.code == code)
            return row.text ? row.text : strerror_r(row.system_error, buffer, capacity);
    if (code >= DWORD(ws2_32::WSABASEERR) && code < DWORD(ws2_32::WSABASEERR + 2000))
        return ws2_32::error_description(int(code), buffer, capacity);
    return nullptr;
}

} // namespace

DWORD FormatMessageA(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPSTR lpBuffer, DWORD nSize,
                     void*) {
    const DWORD known =
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK;
    if (!(dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) || (dwFlags & ~known) || !lpBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char scratch[256];
    const char* text = system_message(dwMessageId, scratch, sizeof scratch);
    if (!text) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    size_t length = std::strlen(text);
    if (length >= nSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpBuffer, text, length + 1);
    return DWORD(length);
}
