// The view's load operation in its base form: data: URLs and local files are served at once,
// HTTP and HTTPS go to the client, any other scheme is not served.
#include "view/html_view.h"

#include "core/tool_base64.h"
#include "core/tool_mapped_file.h"
#include "core/tool_url.h"
#include "net/archive_documents.h"
#include "net/html_request.h"
#include "net/http_client.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_file.h"

namespace html {
namespace pump {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A data: URL's payload; true (served) in every case, with no data when the payload is empty
// or its base64 is malformed.
bool load_data_url(request& r, const tool::string& rest) {
    int comma = rest.index_of(',');
    tool::string media = comma < 0 ? rest : rest.substr(0, comma);
    tool::string payload = comma < 0 ? tool::string() : rest.substr(comma + 1);
    r.data.clear();
    if (payload.is_empty()) return true;
    if (media.like("*;base64")) {
        tool::array<uint8_t> bytes;
        if (tool::base64_decode(payload.c_str(), payload.length(), bytes)) r.data = bytes;
        return true;
    }
    // Escapes stand for bytes as they are: a payload that is not UTF-8 is not changed.
    const char* text = payload.c_str();
    int length = payload.length();
    for (int i = 0; i < length; ++i) {
        int high = i + 2 < length ? hex_value(text[i + 1]) : -1;
        int low = high >= 0 ? hex_value(text[i + 2]) : -1;
        if (text[i] == '%' && low >= 0) {
            r.data.push(uint8_t(high * 16 + low));
            i += 2;
        } else {
            r.data.push(uint8_t(text[i]));
        }
    }
    return true;
}

// Maps the file into the request's data; false, with the system's error code, when it cannot.
bool map_file(request& r, const tool::string& name, DWORD& error) {
    tool::ustring path = tool::url_unescape(name.c_str());
    tool::mapped_file file;
    SetLastError(ERROR_SUCCESS);
    if (const uint8_t* bytes = file.open(path.c_str())) {
        r.data.append(bytes, int(file.size()));
        return true;
    }
    error = GetLastError();
    if (!error) error = ERROR_FILE_NOT_FOUND;
    return false;
}

bool load_local_file(request& r, const tool::url& u) {
    tool::string name = local_file_name(u);
    r.data.clear();
    DWORD error = ERROR_SUCCESS;
    if (map_file(r, name, error)) return !r.data.is_empty();
    // A file: URL keeps "?..." in its path, so "theme.css?v=2" names that file when it exists;
    // when no such file exists, the text from the "?" on is a cache-busting query.
    int query = name.index_of('?');
    bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    if (query > 0 && missing && map_file(r, name.substr(0, query), error))
        return !r.data.is_empty();
    r.status = error;
    return false;
}

} // namespace

tool::string local_file_name(const tool::url& u) {
    tool::string name = u.path;
    bool drive = name.length() >= 2 && name[1] == ':';
    if (u.scheme == "file" && !drive && name[0] != '/') {
        tool::string absolute = "/";
        absolute += name;
        name = absolute;
    }
    return name;
}

} // namespace pump

bool view::load_data(pump::request& r, bool asynchronous) {
    using namespace pump;
    tool::url u(r.url.c_str());
    if (u.host.is_empty()) {
        // A zip archive among the bytes is opened: its item or start page is served instead.
        if (u.scheme == "data") {
            tool::string text = r.url;
            return load_data_url(r, text.substr(text.index_of(':') + 1)) && unpack_archive(r);
        }
        if (u.scheme.is_empty() || u.scheme == "file")
            return load_local_file(r, u) && unpack_archive(r);
        return false;
    }
    if (u.scheme != "http" && u.scheme != "https") return false;
    if (!asynchronous) return fetch_http_sync(this, r);
    on_request_queued(r);
    queue_request(r);
    return false;
}

} // namespace html
