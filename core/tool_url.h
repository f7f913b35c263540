// The URL record: a forgiving parser and composer of URLs and file names, resolution of a
// relative record against a base, relative texts, percent escaping, the rule that turns typed
// text into a link target, and the standard reference resolution behind combine_url.
#pragma once

#include "core/tool_string.h"

#include <cstdint>

namespace tool {

// A parsed URL or file name. Parsing never fails: what cannot be placed ends up in the path.
// Every text is 8-bit (UTF-8 or ASCII) and empty unless set by parsing.
class url {
public:
    string source;              // the text parsed, with every backslash turned into a slash
    string scheme;              // lower case, without the colon
    bool has_authority = false; // "//" followed the scheme (or began a text without one)
    string host;                // lower case
    int32_t port = 0;           // explicit, else the scheme's default; -1 for "data"; 0 for none
    int32_t default_port = 0;   // the scheme's default port; 0 for a scheme not in the table
    string path;
    string anchor;     // after "#", without it
    string query;      // after "?", without it
    string reserved_1; // two further texts: kept empty
    string reserved_2;
    string user;
    string password;

    url() = default;
    explicit url(const char* text) { parse(text); }

    // Empties every text, clears the authority flag and sets both ports to 0.
    void clear();
    // Fills the record from the text (null reads as empty); always true.
    bool parse(const char* text);

    // The composed text; with path_only only the path, the anchor and the query. The user name
    // and the password are never written.
    string to_string(bool path_only = false) const;
    // The path, then "?" and the query when there is one: the target of an HTTP request. A
    // "#" fragment that parsing left in the query is not part of it.
    string path_and_query() const;

    // The record is absolute: a "file" scheme with a path, a negative port ("data"), or a
    // scheme and a host.
    bool is_usable() const;
    // The path is not empty and the scheme is empty or "file".
    bool is_local_file() const;

    // The path up to and including its last "/" when that is not its first character; else
    // empty.
    string dir() const;
    // The path after its last "/" when that is not its first character; else the whole path.
    string filename() const;
    // The file name without its extension (the whole file name when its last "." is its first
    // character or it has none).
    string name() const;
    // The file name's part after its last "." when that is not its first character; else empty.
    string ext() const;

    // Resolves this record, when it is relative, against the base record, in place: scheme,
    // host and ports come from the base (never the user name and password) and the path is
    // joined to the base's folder unless it is absolute, then normalised.
    void combine(const url& base);
    // The text of target relative to this record as the base: "../" steps and the rest of the
    // target's path, "." for the base's own folder, the empty text for the same path (each
    // followed by the target's anchor and query); the target's source text when the scheme,
    // host or port differ.
    string make_relative(const url& target) const;
};

// Removes "." and ".." segments and empty segments from the record's path, in place; ".."
// past the root is dropped.
void normalize_path(url& record);
// The length of the leading part that two paths share, ignoring ASCII case, cut back to a
// separator ("/" or "\") unless the shared part ends both paths or ends one where the other
// continues with "/".
int url_common_path_prefix(const string& path_a, const string& path_b);
// Parses both texts, combines the relative record with the base and composes the result.
string combine_url_texts(const char* base_text, const char* relative_text);

// Resolves a URL reference against a base URL by RFC 3986 (section 5.2, strict: a reference
// with a scheme is absolute), with no limit on length and without re-encoding anything. Every
// backslash is read as a slash first, so Windows paths resolve; a reference that starts with
// "data:" (any case) is returned unchanged.
string combine_url(const string& base, const string& reference);

// A character is URL-safe when it is an ASCII letter or digit or one of /:$-_.!*'(),?&=@#%.
bool is_url_safe_char(char c);
bool is_url_safe_wchar(char16_t c);

// Percent-escapes every byte that is not URL-safe as "%" and two upper-case hexadecimal
// digits; a space becomes "+" when space_as_plus is set (and "+" is escaped then, copied
// otherwise), a backslash "/" when backslash_as_slash is set. "%", "#", "?", "&" and "=" are
// never escaped.
string url_escape_utf8(const char* text, bool space_as_plus, bool backslash_as_slash);
// The UTF-16 text as UTF-8, escaped by url_escape_utf8 without space_as_plus.
string url_escape(const char16_t* text, bool backslash_as_slash);
// Decodes percent escapes into bytes ("%%" is one "%"; "%" and two characters the byte they
// spell in hexadecimal, read as far as they are hexadecimal digits) and the bytes as UTF-8.
// Never reads past the end of the text.
ustring url_unescape(const char* text);
// False for an empty text and for one that starts with "data:"; otherwise true when a unit is
// not URL-safe.
bool url_needs_escaping(const ustring& text);

// Turns typed text into a link target by the first of five patterns that matches: a whole
// ftp, http or https URL stays as it is; an e-mail address gets "mailto:" in front unless it
// has it; text starting with "www." gets "http://", text starting with "ftp." gets "ftp://",
// and, only when allow_bare_host is set, a host name or path gets "http://". False, and out
// empty, when no pattern matches. Any thread may call it.
[[nodiscard]] bool make_auto_link_url(const ustring& text, ustring& out, bool allow_bare_host);

} // namespace tool
