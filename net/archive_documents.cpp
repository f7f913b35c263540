// Zip archives opened as documents.
#include "net/archive_documents.h"

#include "net/cabinet.h"

namespace html {
namespace pump {

namespace {

const char* const start_pages[] = {"index.htm", "index.html", "main.htm", "main.html"};

bool is_zip(const tool::array<uint8_t>& bytes) {
    return bytes.size() > 10 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 3 &&
           bytes[3] == 4;
}

// The item's bytes and URL become the request's; false for no item or a folder.
bool take_item(request& r, const tool::string& url) {
    tool::handle<tool::cabinet::item> found = tool::cabinet::find(url);
    if (!found || found->folder != 0) return false;
    r.data = found->bytes;
    r.url = url;
    return true;
}

} // namespace

bool unpack_archive(request& r) {
    if (!is_zip(r.data)) return true;
    tool::array<uint8_t> copy = r.data;
    int mark = r.url.last_index_of('#');
    tool::string base, wanted;
    if (mark > 0) {
        base = r.url.substr(0, mark) + "/";
        wanted = base + r.url.substr(mark + 1);
    } else {
        base = r.url;
        if (!base.ends_with("/")) base += "/";
    }
    if (tool::cabinet::open_zip(base, copy) > 0) {
        if (!wanted.is_empty() && take_item(r, wanted)) return true;
        for (const char* page : start_pages)
            if (take_item(r, base + page)) return true;
    }
    // The archive's bytes are no answer to the request.
    r.data.clear();
    return false;
}

} // namespace pump
} // namespace html
