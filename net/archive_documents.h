// Zip archives opened as documents: the bytes of a local file or data: URL that are a zip
// archive are unpacked into the cabinet, and the archive's named item or its start page takes
// their place.
#pragma once

#include "net/html_request.h"

namespace html {
namespace pump {

// Bytes of 10 or fewer, or that do not begin with "PK\3\4", are left alone (true). Otherwise
// the archive is opened under its base URL (the part of the URL before its last '#', or the
// whole URL, followed by "/"); the item named after the '#', else the first of "index.htm",
// "index.html", "main.htm" and "main.html" found, becomes the request's data and URL. False
// (with the data emptied) when the archive cannot be opened or holds neither.
[[nodiscard]] bool unpack_archive(request& r);

} // namespace pump
} // namespace html
