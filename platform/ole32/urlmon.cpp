// MIME sniffing by magic bytes, markup and text tests, and the URL's extension; the task
// allocator of COM.
#include "platform/ole32/urlmon.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct magic_row {
    const char* bytes;
    size_t length;
    const char16_t* mime;
};

// Signatures at the start of the data.
const magic_row magic_rows[] = {
    {"\x89PNG\r\n\x1A\n", 8, u"image/png"},
    {"\xFF\xD8\xFF", 3, u"image/jpeg"},
    {"GIF87a", 6, u"image/gif"},
    {"GIF89a", 6, u"image/gif"},
    {"BM", 2, u"image/bmp"},
    {"\x00\x00\x01\x00", 4, u"image/x-icon"},
    {"PK\x03\x04", 4, u"application/x-zip-compressed"},
    {"%PDF-", 5, u"application/pdf"},
    {"\x1F\x8B", 2, u"application/x-gzip"},
};

struct extension_row {
    const char* extension;
    const char16_t* mime;
    bool text;
};

const extension_row extension_rows[] = {
    {"htm", u"text/html", true},        {"html", u"text/html", true},
    {"css", u"text/css", true},         {"js", u"application/x-javascript", true},
    {"xml", u"text/xml", true},         {"svg", u"image/svg+xml", true},
    {"txt", u"text/plain", true},       {"png", u"image/png", false},
    {"jpg", u"image/jpeg", false},      {"jpeg", u"image/jpeg", false},
    {"gif", u"image/gif", false},       {"bmp", u"image/bmp", false},
    {"ico", u"image/x-icon", false},    {"zip", u"application/x-zip-compressed", false},
    {"pdf", u"application/pdf", false},
};

// Markup that marks a document as HTML wherever it stands in the data (lower case).
const char* const html_markers[] = {
    "<!doctype html", "<html", "<head", "<body", "<title",  "<script", "<style",
    "<table",         "<div",  "<p>",   "<p ",   "<br",     "<a href", "<img",
    "<pre",           "<font", "<b>",   "<i>",   "<h1",     "<meta",   "<link",
    "<iframe",        "<span", "<form", "<ul",   "<center",
};

std::string lowered(const uint8_t* bytes, size_t n) {
    std::string s(reinterpret_cast<const char*>(bytes), n);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// True when no byte is a control character other than TAB, LF, CR, FF and ESC.
bool looks_like_text(const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = bytes[i];
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1B) return false;
    }
    return true;
}

// The lower-case extension of the URL's path (before any query or anchor); empty without one.
std::string extension_of(LPCWSTR url) {
    if (!url) return {};
    std::string path;
    for (const char16_t* p = url; *p && *p != '?' && *p != '#'; ++p)
        path += *p < 0x80 ? char(*p) : '_';
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return ext;
}

const extension_row* find_extension(LPCWSTR url) {
    std::string ext = extension_of(url);
    for (const extension_row& row : extension_rows)
        if (ext == row.extension) return &row;
    return nullptr;
}

const char16_t* sniff(const uint8_t* bytes, size_t n) {
    for (const magic_row& row : magic_rows)
        if (n >= row.length && std::memcmp(bytes, row.bytes, row.length) == 0) return row.mime;
    size_t start = 0;
    if (n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
    std::string text = lowered(bytes + start, n - start);
    size_t first = text.find_first_not_of(" \t\r\n\f");
    if (first != std::string::npos && text.compare(first, 5, "<?xml") == 0)
        return text.find("<svg") != std::string::npos ? u"image/svg+xml" : u"text/xml";
    if (first != std::string::npos && text.compare(first, 4, "<svg") == 0) return u"image/svg+xml";
    for (const char* marker : html_markers)
        if (text.find(marker) != std::string::npos) return u"text/html";
    return nullptr;
}

size_t length_of(const char16_t* text) {
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

HRESULT answer(const char16_t* mime, LPWSTR* out) {
    size_t n = length_of(mime) + 1;
    auto* copy = static_cast<char16_t*>(CoTaskMemAlloc(n * sizeof(char16_t)));
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(copy, mime, n * sizeof(char16_t));
    *out = copy;
    return S_OK;
}

} // namespace

LPVOID CoTaskMemAlloc(SIZE_T cb) {
    return std::malloc(cb ? cb : 1);
}

void CoTaskMemFree(LPVOID pv) {
    std::free(pv);
}

HRESULT FindMimeFromData(LPBC, LPCWSTR pwzUrl, LPVOID pBuffer, DWORD cbSize,
                         LPCWSTR pwzMimeProposed, DWORD, LPWSTR* ppwzMimeOut, DWORD) {
    if (!ppwzMimeOut || (!pwzUrl && (!pBuffer || cbSize == 0))) return E_INVALIDARG;
    *ppwzMimeOut = nullptr;
    const extension_row* by_extension = find_extension(pwzUrl);
    if (!pBuffer || cbSize == 0) {
        if (by_extension) return answer(by_extension->mime, ppwzMimeOut);
        if (pwzMimeProposed && *pwzMimeProposed) return answer(pwzMimeProposed, ppwzMimeOut);
        return E_FAIL;
    }
    const auto* bytes = static_cast<const uint8_t*>(pBuffer);
    size_t n = cbSize < 256 ? cbSize : 256;
    if (const char16_t* mime = sniff(bytes, n)) return answer(mime, ppwzMimeOut);
    if (looks_like_text(bytes, n))
        return answer(by_extension && by_extension->text ? by_extension->mime : u"text/plain",
                      ppwzMimeOut);
    if (by_extension && !by_extension->text) return answer(by_extension->mime, ppwzMimeOut);
    if (pwzMimeProposed && *pwzMimeProposed) return answer(pwzMimeProposed, ppwzMimeOut);
    return answer(u"application/octet-stream", ppwzMimeOut);
}
