// URL texts: percent escaping and unescaping, the link-target rule for typed text, and the
// RFC 3986 reference resolution behind combine_url.
#include "core/tool_url.h"

#include "core/tool_regexp.h"
#include "core/tool_startup.h"
#include "core/tool_symbol.h"
#include "core/tool_utf.h"

#include <cassert>
#include <cstring>

namespace tool {

namespace {

// Plain range tests give the same answer under every locale, and the unsigned parameter takes a
// byte or a whole UTF-16 unit without narrowing it.
bool is_ascii_alnum(unsigned c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The upper bound comes first because strchr narrows its argument to a char: without it U+012F
// would be cut to 0x2F and pass as "/". Zero needs its own test, since strchr also finds the
// terminator of the list.
bool is_url_safe(unsigned c) {
    return c <= 128 && (is_ascii_alnum(c) || (c != 0 && std::strchr("/:$-_.!*'(),?&=@#%", int(c))));
}

// The -1 also covers the terminating zero, and url_unescape relies on that to stop at the end of
// its text.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

bool is_url_safe_char(char c) {
    return is_url_safe(uint8_t(c));
}

bool is_url_safe_wchar(char16_t c) {
    return is_url_safe(c);
}

string url_escape_utf8(const char* text, bool space_as_plus, bool backslash_as_slash) {
    static const char digits[] = "0123456789ABCDEF";
    string out;
    if (!text) return out;
    for (const char* p = text; *p; ++p) {
        // The unsigned byte keeps c >> 4 within 0 to 15 for bytes of 0x80 and above. The two bytes
        // C3 A9 of one character come out as "%C3%A9".
        uint8_t c = uint8_t(*p);
        if (c == ' ' && space_as_plus) {
            out += '+';
        } else if (c == '\\' && backslash_as_slash) {
            // "%" counts as URL-safe, so a text that is already escaped passes through without its
            // escapes being escaped again.
            out += '/';
        } else if (is_url_safe(c) || (c == '+' && !space_as_plus)) {
            out += char(c);
        } else {
            // With space_as_plus a literal "+" arrives here and becomes "%2B", which keeps it
            // apart from a "+" that stands for a space.
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

string url_escape(const char16_t* text, bool backslash_as_slash) {
    if (!text) return string();
    int count = 0;
    while (text[count])
        ++count;
    // The conversion to UTF-8 comes first because the escapes spell bytes, not UTF-16 units.
    string bytes = to_utf8(text, count);
    return url_escape_utf8(bytes.c_str(), false, backslash_as_slash);
}

ustring url_unescape(const char* text) {
    // The bytes are collected first and decoded together at the end, since one character may be
    // spread over several escapes: "%C3%A9" is a single character. A "+" is copied as it is, not
    // turned into a space.
    array<char> bytes;
    if (text) {
        for (const char* p = text; *p;) {
            if (*p != '%') {
                bytes.push(*p++);
                continue;
            }
            if (p[1] == '%') {
                bytes.push('%');
                p += 2;
                continue;
            }
            // Up to two characters, as far as they are hexadecimal digits; a "%" near the end
            // takes what there is and ends the text.
            int value = 0;
            int digits = 0;
            // The second character is looked at only when the first is a digit, and the terminator
            // is no digit, so the loop cannot run past the end.
            while (digits < 2 && hex_value(p[1 + digits]) >= 0) {
                value = value * 16 + hex_value(p[1 + digits]);
                ++digits;
            }
            // With fewer than two characters after the "%", "%4" still gives the byte 4 and a lone
            // "%" gives nothing. The break also keeps the step of three below from jumping over
            // the terminator.
            if (p[1] == 0 || p[2] == 0) {
                if (digits > 0) bytes.push(char(value));
                break;
            }
            // Both characters after the "%" are used up even when only the first is a digit: "%4z"
            // gives the byte 4 and reading goes on after the "z".
            bytes.push(char(value));
            p += 3;
        }
    }
    return from_utf8(bytes.head(), bytes.size());
}

bool url_needs_escaping(const ustring& text) {
    const char16_t* p = text.c_str();
    int n = text.length();
    if (n >= 5 && p[0] == 'd' && p[1] == 'a' && p[2] == 't' && p[3] == 'a' && p[4] == ':')
        return false;
    for (int i = 0; i < n; ++i)
        if (!is_url_safe_wchar(p[i])) return true;
    return false;
}

namespace {

// The link patterns, tried in this order: a whole ftp/http/https URL, an e-mail address, a
// text starting with "www.", one starting with "ftp.", a bare host or path.
// clang-format off
const char16_t* const link_pattern_texts[] = {
    uR"re(^(ftp|https?)://((\d+\.\d+\.\d+\.\d+|[_a-zA-Z0-9\-]+([\.]+[_a-zA-Z0-9\-]+)*))(:[0-9]+)?((/[_a-zA-Z0-9\.\-]*)+)*(\?[_a-zA-Z0-9\&\=\%\,\-\!\(\)\{\}]+)?(\#[_a-zA-Z0-9\%]+)?$)re",
    uR"re(^(mailto:)?([_a-zA-Z0-9\-\.]+@((\d+\.\d+\.\d+\.\d+|[_a-zA-Z0-9\-]+([\.]+[_a-zA-Z0-9\-]+)*))))re",
    uR"re(^www\.[_a-zA-Z0-9\-]+([\.]+[_a-zA-Z0-9\-]+)*((/[_a-zA-Z0-9\.\-]*)+)*(\?[_a-zA-Z0-9\&\=\%\,\-\!\(\)\{\}]+)?(\#[_a-zA-Z0-9\%]+)?)re",
    uR"re(^ftp\.[_a-zA-Z0-9\-]+([\.]+[_a-zA-Z0-9\-]+)*((/[_a-zA-Z0-9\.\-]*)+)*)re",
    uR"re(^[_a-zA-Z0-9\-]+([\.]+[_a-zA-Z0-9\-]+)*((/[_a-zA-Z0-9\.\-]*)+)*(\?[_a-zA-Z0-9\&\=\%\,\-\!\(\)\{\}]+)?(\#[_a-zA-Z0-9\%]+)?)re",
};
// clang-format on
enum link_pattern { full_url, mail, www, ftp, bare_host, link_pattern_count };

// The patterns compiled once (case-insensitive, global). A regexp keeps the state of its last
// search, so searches take the lock.
struct link_patterns {
    // Held for a whole make_auto_link_url call, because the groups of a match are read from the
    // regexp after the search.
    CRITICAL_SECTION lock;
    // Indexed by link_pattern, so the enumerators and link_pattern_texts must keep the same order.
    regexp patterns[link_pattern_count];

    link_patterns() {
        InitializeCriticalSection(&lock);
        for (int i = 0; i < link_pattern_count; ++i) {
            // The compile call stands outside the assert so that it still runs when asserts are
            // compiled out; the variable is then unused, hence the attribute.
            [[maybe_unused]] bool compiled = patterns[i].compile(link_pattern_texts[i], true, true);
            assert(compiled && "the link patterns are fixed texts that compile");
        }
    }
    ~link_patterns() { DeleteCriticalSection(&lock); }
};

// Compiled when the process attaches, or on first use before it (thread-safe), so that no
// static initialiser depends on the order in which the Unicode tables and the strings are set up.
link_patterns& auto_link_patterns() {
    static link_patterns patterns;
    return patterns;
}

// Fetching the patterns is enough: the first call constructs them.
void compile_auto_link_patterns() {
    auto_link_patterns();
}

VANTLE_STARTUP_STEP(auto_link_patterns_step, foundation, compile_auto_link_patterns, nullptr);

bool starts_with_data_scheme(const string& text) {
    // The length is tested first because the comparison may read five characters of the run.
    return text.length() >= 5 && equal_ignoring_case(text.c_str(), 5, "data:");
}

} // namespace

// out is emptied before text is read, so the two must be different objects.
bool make_auto_link_url(const ustring& text, ustring& out, bool allow_bare_host) {
    out.clear();
    link_patterns& compiled = auto_link_patterns();
    regexp* patterns = compiled.patterns;
    critical_section_guard locked(compiled.lock);
    const char16_t* t = text.c_str();
    if (patterns[full_url].exec(t)) {
        out = text;
    } else if (patterns[mail].exec(t)) {
        wchars scheme = patterns[mail].group_text(1);
        bool has_scheme = equal_ignoring_case(scheme.start, scheme.length, u"mailto:", 7);
        out = has_scheme ? text : u"mailto:" + text;
    } else if (patterns[www].exec(t)) {
        out = u"http://" + text;
    } else if (patterns[ftp].exec(t)) {
        out = u"ftp://" + text;
    } else if (allow_bare_host && patterns[bare_host].exec(t)) {
        out = u"http://" + text;
    } else {
        return false;
    }
    return true;
}

namespace {

// The five components of a URI reference (RFC 3986, appendix B), each with a flag telling
// whether it is present at all (an empty query differs from none).
struct reference_parts {
    // The flags decide what combine_url writes back, so a component may be present and empty.
    string scheme, authority, path, query, fragment;
    bool has_scheme = false, has_authority = false, has_query = false, has_fragment = false;
};

reference_parts split_reference(const string& text) {
    reference_parts r;
    const char* s = text.c_str();
    int n = text.length();
    int at = 0;
    // A scheme is a letter followed by letters, digits, "+", "-" and "."; anything else
    // before the first ":" makes the text a relative path.
    if (n > 0 && ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'))) {
        int i = 1;
        while (i < n &&
               (is_ascii_alnum(uint8_t(s[i])) || s[i] == '+' || s[i] == '-' || s[i] == '.'))
            ++i;
        if (i < n && s[i] == ':') {
            r.has_scheme = true;
            r.scheme = string(s, i);
            at = i + 1;
        }
    }
    if (at + 1 < n && s[at] == '/' && s[at + 1] == '/') {
        int end = at + 2;
        while (end < n && s[end] != '/' && s[end] != '?' && s[end] != '#')
            ++end;
        r.has_authority = true;
        r.authority = text.substr(at + 2, end - at - 2);
        at = end;
    }
    int end = at;
    while (end < n && s[end] != '?' && s[end] != '#')
        ++end;
    r.path = text.substr(at, end - at);
    at = end;
    if (at < n && s[at] == '?') {
        end = at + 1;
        // Only "#" ends the query; a further "?" belongs to it.
        while (end < n && s[end] != '#')
            ++end;
        r.has_query = true;
        r.query = text.substr(at + 1, end - at - 1);
        at = end;
    }
    if (at < n && s[at] == '#') {
        r.has_fragment = true;
        r.fragment = text.substr(at + 1);
    }
    return r;
}

// RFC 3986 section 5.2.4.
string remove_dot_segments(const string& path) {
    const char* in = path.c_str();
    int n = path.length();
    // Works as a stack of segments, each stored with its leading slash. For "/a/b/../c" it holds
    // "/a/b" when "/../" is met, drops "/b" and then takes "/c", giving "/a/c".
    array<char> out;
    int i = 0;
    auto starts = [&](const char* prefix) {
        int k = 0;
        for (; prefix[k]; ++k)
            if (i + k >= n || in[i + k] != prefix[k]) return false;
        return true;
    };
    auto rest_is = [&](const char* whole) {
        return starts(whole) && i + int(std::strlen(whole)) == n;
    };
    // Removes the last segment together with its slash. On an empty output it does nothing, which
    // is how a ".." past the root disappears.
    auto drop_last_segment = [&] {
        while (out.size() > 0 && out.last() != '/')
            out.pop();
        if (out.size() > 0) out.pop();
    };
    while (i < n) {
        if (starts("../")) {
            i += 3;
        } else if (starts("./")) {
            i += 2;
        } else if (starts("/./")) {
            // Skips two of the three characters; the remaining slash begins the next segment.
            i += 2;
        } else if (rest_is("/.")) {
            i += 1;
            out.push('/');
            break;
        } else if (starts("/../")) {
            i += 3;
            drop_last_segment();
        } else if (rest_is("/..")) {
            i = n;
            drop_last_segment();
            // A final ".." names a folder, so the slash is put back: "/a/b/.." becomes "/a/".
            out.push('/');
        } else if (rest_is(".") || rest_is("..")) {
            i = n;
        } else {
            // Copies one segment up to the next slash, at least one character, so the loop always
            // advances. Empty segments survive: "/a//b" stays as it is.
            int k = i;
            if (in[k] == '/') ++k;
            while (k < n && in[k] != '/')
                ++k;
            out.append(in + i, k - i);
            i = k;
        }
    }
    return string(out.head(), out.size());
}

// RFC 3986 section 5.2.3.
string merge_paths(const reference_parts& base, const string& path) {
    if (base.has_authority && base.path.is_empty()) return "/" + path;
    int slash = base.path.last_index_of('/');
    if (slash < 0) return path;
    // The base's last segment is replaced: "/a/b" and "c" give "/a/c".
    return base.path.substr(0, slash + 1) + path;
}

} // namespace

string combine_url(const string& base_text, const string& reference_text) {
    // Tested before the slashes are changed, because a backslash in the data must survive.
    if (starts_with_data_scheme(reference_text)) return reference_text;
    string base_copy = base_text;
    string reference_copy = reference_text;
    base_copy.backslashes_to_slashes();
    reference_copy.backslashes_to_slashes();
    reference_parts base = split_reference(base_copy);
    reference_parts r = split_reference(reference_copy);

    reference_parts t;
    if (r.has_scheme) {
        t = r;
        // A reference with a scheme takes nothing from the base; only its dot segments are
        // removed.
        t.path = remove_dot_segments(r.path);
    } else {
        if (r.has_authority) {
            t.has_authority = true;
            t.authority = r.authority;
            t.path = remove_dot_segments(r.path);
            t.has_query = r.has_query;
            t.query = r.query;
        } else {
            // An empty path means the base document itself: "?x" replaces only its query, while
            // "#f" or an empty reference keeps the query as well.
            if (r.path.is_empty()) {
                t.path = base.path;
                t.has_query = r.has_query || base.has_query;
                t.query = r.has_query ? r.query : base.query;
            } else {
                t.path = remove_dot_segments(r.path[0] == '/' ? r.path : merge_paths(base, r.path));
                t.has_query = r.has_query;
                t.query = r.query;
            }
            t.has_authority = base.has_authority;
            t.authority = base.authority;
        }
        t.has_scheme = base.has_scheme;
        t.scheme = base.scheme;
    }
    // The fragment comes from the reference alone; the base's is never inherited.
    t.has_fragment = r.has_fragment;
    t.fragment = r.fragment;

    // RFC 3986 section 5.3.
    string out;
    if (t.has_scheme) {
        out += t.scheme;
        out += ':';
    }
    if (t.has_authority) {
        out += "//";
        out += t.authority;
    }
    out += t.path;
    if (t.has_query) {
        out += '?';
        out += t.query;
    }
    if (t.has_fragment) {
        out += '#';
        out += t.fragment;
    }
    return out;
}

} // namespace tool
