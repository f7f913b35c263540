// MIME sniffing of loaded data through the system's FindMimeFromData.
#include "dom/html_scanner.h"

#include "platform/ole32/urlmon.h"

namespace html {

tool::string sniff_mime_type(const char16_t* url, const uint8_t* bytes, int length) {
    LPWSTR mime = nullptr;
    DWORD size = bytes && length > 0 ? DWORD(length < 256 ? length : 256) : 0;
    HRESULT hr =
        FindMimeFromData(nullptr, url, const_cast<uint8_t*>(bytes), size, nullptr, 0, &mime, 0);
    if (FAILED(hr) || !mime) return tool::string();
    tool::string result(mime);
    CoTaskMemFree(mime);
    return result;
}

} // namespace html
