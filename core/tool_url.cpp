// The URL record: parsing, composing, the path parts, resolution against a base record and
// relative texts.
#include "core/tool_url.h"

#include <climits>
#include <cstring>

namespace tool {

namespace {

struct scheme_row {
    const char* scheme;
    int32_t port;
};

// Searched in this order; a port of -1 marks a scheme whose whole remainder is the path.
const scheme_row scheme_table[] = {
    {"ftp", 21},     {"gopher", 70}, {"http", 80}, {"https", 443},
    {"socks", 1080}, {"svn", 3690},  {"data", -1},
};

const scheme_row* find_scheme(const string& scheme) {
    for (const scheme_row& row : scheme_table)
        if (scheme == row.scheme) return &row;
    return nullptr;
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool starts_with_ignoring_case(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (ascii_lower(*text) != *prefix) return false;
    return true;
}

bool is_scheme_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '+' || c == '.';
}

// The first position of c in [from, to) of text, or to.
int find_char(const char* text, int from, int to, char c) {
    for (int i = from; i < to; ++i)
        if (text[i] == c) return i;
    return to;
}

int find_last_char(const char* text, int from, int to, char c) {
    for (int i = to - 1; i >= from; --i)
        if (text[i] == c) return i;
    return -1;
}

string piece(const char* text, int from, int to) {
    return to > from ? string(text + from, to - from) : string();
}

// Decimal digits up to the first other character, 0 when there are none; saturates instead
// of overflowing.
int32_t read_port(const char* text, int from, int to) {
    int64_t value = 0;
    for (int i = from; i < to && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX) return INT32_MAX;
    }
    return int32_t(value);
}

} // namespace

void url::clear() {
    source.clear();
    scheme.clear();
    has_authority = false;
    host.clear();
    port = 0;
    default_port = 0;
    path.clear();
    anchor.clear();
    query.clear();
    reserved_1.clear();
    reserved_2.clear();
    user.clear();
    password.clear();
}

bool url::parse(const char* text) {
    clear();
    source = text ? text : "";
    source.backslashes_to_slashes();
    const string copy = source; // the walk reads a private copy: the fields below may share it
    const char* s = copy.c_str();
    const int n = copy.length();
    int at = 0;

    if (starts_with_ignoring_case(s, "urn:")) {
        scheme = "urn";
        path = piece(s, 4, n);
        return true;
    }
    if (starts_with_ignoring_case(s, "url:")) at = 4;

    int run = at;
    while (run < n && is_scheme_char(s[run]))
        ++run;
    if (run < n && s[run] == ':' && run > at) {
        if (run - at == 1) { // a drive letter: a file path, split only at "#"
            scheme = "file";
            int hash = find_char(s, at, n, '#');
            path = piece(s, at, hash);
            anchor = piece(s, hash + 1, n);
            return true;
        }
        scheme = piece(s, at, run);
        scheme.to_lower();
        if (const scheme_row* row = find_scheme(scheme)) port = default_port = row->port;
        at = run + 1;
        if (port == -1) {
            path = piece(s, at, n);
            return true;
        }
    }

    bool split_query = true;
    if (s[at] == '/' && s[at + 1] == '/') {
        has_authority = true;
        at += 2;
        if (scheme == "file") {
            int slashes = 0;
            while (s[at + slashes] == '/')
                ++slashes;
            if (slashes == 1 || slashes == 3) ++at;
            split_query = false;
        } else {
            int end = find_char(s, at, n, '/');
            int host_from = at;
            int user_end = find_last_char(s, at, end, '@');
            if (user_end >= 0) {
                int colon = find_char(s, at, user_end, ':');
                user = piece(s, at, colon);
                if (colon < user_end) password = piece(s, colon + 1, user_end);
                host_from = user_end + 1;
            }
            // A bracketed host (an IPv6 address) holds colons of its own.
            int port_search = host_from;
            if (s[host_from] == '[') {
                int close = find_char(s, host_from, end, ']');
                port_search = close < end ? close : host_from;
            }
            int colon = find_char(s, port_search, end, ':');
            host = piece(s, host_from, colon);
            if (colon < end) port = read_port(s, colon + 1, end);
            at = end;
            if (end == n) {
                if (scheme == "http" || scheme == "https" || scheme == "ftp") path = "/";
                at = n;
            }
        }
    }

    if (at < n) {
        int rest_end = n;
        if (split_query) {
            int question = find_char(s, at, n, '?');
            if (question < n) {
                query = piece(s, question + 1, n);
                rest_end = question;
            }
        }
        int hash = find_char(s, at, rest_end, '#');
        path = piece(s, at, hash);
        anchor = piece(s, hash + 1, rest_end);
    }

    host.to_lower();
    if (port == 0)
        if (const scheme_row* row = find_scheme(scheme)) port = row->port;
    return true;
}

bool url::is_usable() const {
    if (scheme == "file" && !path.is_empty()) return true;
    return port < 0 || (!scheme.is_empty() && !host.is_empty());
}

bool url::is_local_file() const {
    return !path.is_empty() && (scheme.is_empty() || scheme == "file");
}

string url::to_string(bool path_only) const {
    string out;
    if (!path_only) {
        if (is_usable()) {
            if (!scheme.is_empty()) {
                out += scheme;
                out += ':';
            }
            if ((!host.is_empty() && port != 0) || has_authority) out += "//";
            out += host;
            // An explicit port of a scheme outside the table is written too: leaving it out
            // would name another server.
            if (port > 0 && port != default_port) out += string::format(":%d", int(port));
            if (path[0] != '/' && !host.is_empty() && port != 0) out += '/';
        } else if (is_local_file()) {
            out += "file://";
        } else if (!scheme.is_empty()) {
            out += scheme;
            out += ':';
        }
    }
    out += path;
    if (!anchor.is_empty()) {
        out += '#';
        out += anchor;
    }
    if (!query.is_empty()) {
        out += '?';
        out += query;
    }
    return out;
}

string url::path_and_query() const {
    string out = path;
    int hash = query.index_of('#');
    string request_query = hash < 0 ? query : query.substr(0, hash);
    if (!request_query.is_empty()) {
        out += '?';
        out += request_query;
    }
    return out;
}

string url::dir() const {
    int slash = path.last_index_of('/');
    return slash > 0 ? path.substr(0, slash + 1) : string();
}

string url::filename() const {
    int slash = path.last_index_of('/');
    return slash > 0 ? path.substr(slash + 1) : path;
}

string url::name() const {
    string file = filename();
    int dot = file.last_index_of('.');
    return dot > 0 ? file.substr(0, dot) : file;
}

string url::ext() const {
    string file = filename();
    int dot = file.last_index_of('.');
    return dot > 0 ? file.substr(dot + 1) : string();
}

void normalize_path(url& record) {
    const string& path = record.path;
    int n = path.length();
    if (n == 0) return;
    const char* p = path.c_str();
    bool rooted = p[0] == '/';
    bool folder = n > 1 && p[n - 1] == '/';
    array<string> segments;
    for (int from = 0; from <= n;) {
        int to = find_char(p, from, n, '/');
        int length = to - from;
        if (length == 0 || (length == 1 && p[from] == '.')) {
            // empty and "." segments are skipped
        } else if (length == 2 && p[from] == '.' && p[from + 1] == '.') {
            if (!segments.is_empty()) segments.pop();
        } else {
            segments.push(string(p + from, length));
        }
        from = to + 1;
    }
    string joined;
    for (int i = 0; i < segments.size(); ++i) {
        if (i > 0) joined += '/';
        joined += segments[i];
    }
    string rebuilt = rooted ? string("/") : string();
    rebuilt += joined;
    if (!joined.is_empty() && folder) rebuilt += '/';
    record.path = rebuilt;
}

void url::combine(const url& base) {
    if (is_usable()) return;
    if (!scheme.is_empty() && scheme != base.scheme) return;
    scheme = base.scheme;
    host = base.host;
    port = base.port;
    default_port = base.default_port;
    if (path.is_empty())
        path = base.dir();
    else if (path[0] != '/')
        path = base.dir() + path;
    normalize_path(*this);
}

string combine_url_texts(const char* base_text, const char* relative_text) {
    url base(base_text);
    url relative(relative_text);
    relative.combine(base);
    return relative.to_string();
}

int url_common_path_prefix(const string& path_a, const string& path_b) {
    const char* a = path_a.c_str();
    const char* b = path_b.c_str();
    int na = path_a.length(), nb = path_b.length();
    int i = 0;
    while (i < na && i < nb && ascii_lower(a[i]) == ascii_lower(b[i]))
        ++i;
    if ((i == na && i == nb) || (i == na && b[i] == '/') || (i == nb && a[i] == '/')) return i;
    for (int k = i - 1; k >= 1; --k)
        if (a[k] == '/' || a[k] == '\\') return k;
    return 0;
}

string url::make_relative(const url& target) const {
    if (scheme != target.scheme || host != target.host || port != target.port) return target.source;
    const string& to = target.path;
    int c = url_common_path_prefix(to, path);
    string out;
    if (c == 0) {
        if (to[0] == '/') {
            if (to.length() > 1) out = to;
        } else if (!to.is_empty()) {
            if (!target.host.is_empty()) out += '/';
            out += to;
        }
    } else if (!(to.length() == c && path.length() == c)) {
        const char* base = path.c_str();
        int n = path.length();
        for (int i = c + 1; i < n - 1; ++i)
            if (base[i] == '/') out += "../";
        int from = to[c] == '/' ? c + 1 : c;
        if (from < to.length()) out += to.substr(from);
        if (out.length() > 0 && out[-1] == '/')
            out.set_length(out.length() - 1, string_content::keep);
        if (out.is_empty()) out = ".";
    }
    if (!target.anchor.is_empty()) {
        out += '#';
        out += target.anchor;
    }
    if (!target.query.is_empty()) {
        out += '?';
        out += target.query;
    }
    return out;
}

} // namespace tool
