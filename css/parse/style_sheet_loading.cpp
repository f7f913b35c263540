// The at-rules that load from outside the sheet (@import, @include, @font-face), the sheets
// of style and link elements and of the loaders of frames and the pager. What a remote
// document's sheets load goes through the document's may_load, each refusal reported.
#include "css/parse/style_sheet_loading.h"

#include "core/tool_debug.h"
#include "core/tool_slice.h"
#include "core/tool_utf.h"
#include "css/cascade/html_style_set.h"
#include "css/parse/css_at_rules.h"
#include "css/parse/css_parser.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "graphics/font.h"
#include "net/html_request.h"
#include "net/url_combine.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <functional>

namespace {

// Fetches a URL of the kind for the document through its view; false without a view or when
// no data arrived.
bool fetch(html::document* d, const tool::string& url, uint32_t kind, tool::array<uint8_t>& out) {
    html::view* v = d ? d->get_view() : nullptr;
    if (!v) return false;
    tool::handle<html::pump::request> r(new html::pump::request(url, kind));
    r->requester = tool::handle<html::element>(d);
    if (!html::pump::request_data_sync(v, *r) || r->data.is_empty()) return false;
    out.swap(r->data);
    return true;
}

// What asking for a sheet gave: its bytes now, a request queued (the sheet is read by the
// arrival step when it comes), or nothing.
enum class sheet_request { arrived, queued, failed };

// Asks the document's view for a style sheet asynchronously on behalf of the element (null for
// the document itself): one over HTTP is queued, counted among the document's pending sheets
// (the first layout waits for them) and handed to on_arrival when it comes; one served at once
// (files, resources, the host) has its bytes in out.
sheet_request request_style_sheet(html::document* d, const tool::string& url,
                                  html::element* initiator,
                                  std::function<void(html::pump::request&)> on_arrival,
                                  tool::array<uint8_t>& out) {
    html::view* v = d ? d->get_view() : nullptr;
    if (!v) return sheet_request::failed;
    tool::handle<html::pump::request> r(new html::pump::request(url, html::pump::kind_style_sheet));
    r->requester = tool::handle<html::element>(d);
    r->initiator = tool::handle<html::element>(initiator);
    r->on_complete = std::move(on_arrival);
    if (!services_of(v)->request_data(*r))
        return r->counted_pending ? sheet_request::queued : sheet_request::failed;
    if (r->data.is_empty() || r->data.size() > INT_MAX / 2) return sheet_request::failed;
    out.swap(r->data);
    return sheet_request::arrived;
}

// The document and its view when a sheet that arrived late may still be read into it: the
// request's document still shown in a view, with data of a size that can be decoded.
html::view* arrival_target(html::pump::request& done, tool::handle<html::document>& d) {
    d = tool::handle<html::document>(dynamic_cast<html::document*>(done.requester.ptr()));
    if (!d || done.data.is_empty() || done.data.size() > INT_MAX / 2) return nullptr;
    return d->get_view();
}

// After a late sheet was read: the document's styles are computed again.
void restyle_after_arrival(html::view* v, html::document* d) {
    d->invalidate_style(true);
    if (!services_of(v)->is_closing()) services_of(v)->restyle_all();
}

bool is_blank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

bool is_script_type(const tool::string& type) {
    const char* text = type.c_str();
    int length = type.length();
    return tool::match_wildcard(text, length, "text/*script") ||
           tool::match_wildcard(text, length, "application/*script");
}

} // namespace

namespace html {

void decode_style_sheet(const uint8_t* bytes, int count, tool::array<char16_t>& out) {
    if (count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3;
        count -= 3;
    }
    tool::utf8_decode(bytes, count, out);
}

namespace {

// Reads an imported sheet's bytes into the document with the importing sheet's key, the
// import's condition and the chain of sheets that led to it.
bool read_imported_sheet(document* d, const tool::string& origin_key, const tool::string& url,
                         const tool::array<tool::string>& chain, const tool::array<uint8_t>& bytes,
                         const char16_t* condition, int condition_length) {
    tool::array<char16_t> text;
    decode_style_sheet(bytes.head(), bytes.size(), text);
    css_parser inner =
        parse_style_sheet(origin_key, text.head(), text.head() + text.size(), d, url, 0);
    inner.import_chain = chain;
    return parse_style_rules(inner, condition, condition_length, false, nullptr);
}

} // namespace

bool import_style_sheet(css_parser& parser, const tool::string& origin_key, const tool::string& url,
                        const char16_t* condition, int condition_length) {
    document* d = parser.document;
    int line = parser.scanner.line();
    if (!d) return false;
    tool::string absolute = combine_url(parser.url, url);
    if (absolute.is_empty()) return false;
    bool looped = absolute == parser.url || parser.import_chain.size() + 1 >= max_css_import_depth;
    for (const tool::string& importing : parser.import_chain)
        looped = looped || importing == absolute;
    if (looped) {
        tool::debug_print("CSS ERROR in @import statement at line %d: import loop\n", line);
        return false;
    }
    if (!d->may_load(absolute)) {
        tool::debug_print("CSS ERROR in @import statement at line %d: %s may not be loaded by "
                          "this document\n",
                          line, absolute.c_str());
        return false;
    }
    // A sheet imported again under the same condition adds nothing: its rules are there.
    tool::string imported = absolute;
    imported += '\n';
    imported += tool::string(tool::ustring(condition, condition_length));
    if (d->imported_sheets.index_of(imported) >= 0) return true;
    if (d->imported_sheets.size() >= max_imported_sheets) {
        tool::debug_print("CSS ERROR in @import statement at line %d: more than %d imported "
                          "sheets, %s is not loaded\n",
                          line, max_imported_sheets, absolute.c_str());
        return false;
    }
    (void)d->imported_sheets.set(imported, 1);
    tool::array<tool::string> chain = parser.import_chain;
    chain.push(parser.url);
    tool::string condition_text(tool::ustring(condition, condition_length));
    // An import over HTTP is read when it arrives, under the same key, condition and chain.
    auto on_arrival = [origin_key, absolute, chain, condition_text](pump::request& done) {
        tool::handle<document> target;
        view* v = arrival_target(done, target);
        if (!v) return;
        tool::ustring wide(condition_text);
        if (read_imported_sheet(target.ptr(), origin_key, absolute, chain, done.data, wide.c_str(),
                                wide.length()))
            restyle_after_arrival(v, target.ptr());
    };
    tool::array<uint8_t> bytes;
    if (request_style_sheet(d, absolute, nullptr, on_arrival, bytes) != sheet_request::arrived)
        return false;
    return read_imported_sheet(d, origin_key, absolute, chain, bytes, condition, condition_length);
}

} // namespace html

namespace {

// Reports a bad statement of an at-rule (the message names the line where it began), skips
// what is left of it and writes its text from its start.
void report_bad_statement(css_parser& parser, const char* rule, int line, const char16_t* start,
                          int token) {
    tool::debug_print("CSS ERROR in %s statement at line %d:\n", rule, line);
    css_scanner& scanner = parser.scanner;
    if (token == u'}') scanner.set_position(scanner.token_start());
    if (token != u';' && token != u'}' && token != tk_end) css_skip_statement(parser);
    tool::debug_print_range(start, scanner.position());
}

} // namespace

void css_at_import(css_parser& parser, const char16_t* start) {
    css_scanner& scanner = parser.scanner;
    int line = scanner.line();
    int token = scanner.next_value_token();
    if (token != tk_string && token != tk_url)
        return report_bad_statement(parser, "@import", line, start, token);
    tool::string url(scanner.token_string());
    const char16_t* head = scanner.position();
    tool::slice<char16_t> condition = scanner.text_up_to(u";");
    if (head >= scanner.end() || head + condition.length >= scanner.end())
        return report_bad_statement(parser, "@import", line, start, tk_end);
    // Blanks around the condition are no part of it; none left means no condition.
    while (condition.length > 0 && is_blank(condition.start[0])) {
        ++condition.start;
        --condition.length;
    }
    while (condition.length > 0 && is_blank(condition.start[condition.length - 1]))
        --condition.length;
    (void)html::import_style_sheet(parser, parser.origin_key, url, condition.start,
                                   condition.length);
}

void css_at_include(css_parser& parser, const char16_t* start) {
    css_scanner& scanner = parser.scanner;
    int line = scanner.line();
    int token = scanner.next_value_token();
    if (token != tk_string) return report_bad_statement(parser, "@include", line, start, token);
    tool::string type(scanner.token_string());
    token = scanner.next_value_token();
    if (token != tk_string && token != tk_url)
        return report_bad_statement(parser, "@include", line, start, token);
    tool::string url(scanner.token_string());
    for (;;) {
        token = scanner.next_value_token();
        if (token == u';' || token == tk_end) break;
        if (token != tk_name) return report_bad_statement(parser, "@include", line, start, token);
    }
    html::document* d = parser.document;
    html::view* v = d ? d->get_view() : nullptr;
    if (!v || !is_script_type(type)) return;
    tool::string absolute = html::combine_url(parser.url, url);
    if (absolute.is_empty()) return;
    if (!d->may_load(absolute)) {
        tool::debug_print("CSS ERROR in @include statement at line %d: %s may not be loaded by "
                          "this document\n",
                          line, absolute.c_str());
        return;
    }
    (void)services_of(v)->include_script(d, absolute, type);
}

namespace {

// The family name a remote document's font is installed under: private to the process's
// count of such fonts, so that it shadows no family of the system or of another document.
tool::string private_font_name() {
    static std::atomic<unsigned> count{0};
    char name[32];
    std::snprintf(name, sizeof name, "vantle-face-%u", ++count);
    return tool::string(name);
}

void report_font(const char* what, int line, const char* url = nullptr) {
    if (url)
        tool::debug_print(what, line, url);
    else
        tool::debug_print(what, line);
}

} // namespace

void css_at_font_face(css_parser& parser, const char16_t* start) {
    css_scanner& scanner = parser.scanner;
    int line = scanner.line();
    int token = scanner.next_declaration_token();
    if (token != u'{') return report_bad_statement(parser, "@font-face", line, start, token);
    tool::string family, source;
    for (;;) {
        token = scanner.next_declaration_token();
        if (token == u'}') break;
        if (token == u';') continue;
        if (token != tk_name) return report_bad_statement(parser, "@font-face", line, start, token);
        tool::string name(scanner.token_string());
        token = scanner.next_declaration_token();
        if (token != u':') return report_bad_statement(parser, "@font-face", line, start, token);
        token = scanner.next_value_token();
        if (name == "font-family") {
            if (token != tk_name && token != tk_string)
                return report_bad_statement(parser, "@font-face", line, start, token);
            family = tool::string(scanner.token_string());
        } else if (name == "src") {
            if (token != tk_string && token != tk_url)
                return report_bad_statement(parser, "@font-face", line, start, token);
            source = html::combine_url(parser.url, tool::string(scanner.token_string()));
        } else if (token == u';' || token == u'}' || token == tk_end) {
            // A name without its value token.
            return report_bad_statement(parser, "@font-face", line, start, token);
        }
    }
    if (family.is_empty() || source.is_empty()) {
        report_font("CSS ERROR in @font-face statement at line %d, declaration is not complete\n",
                    line);
        return;
    }
    html::document* d = parser.document;
    if (d && !d->may_load(source)) {
        tool::debug_print("CSS ERROR in @font-face statement at line %d: %s may not be loaded "
                          "by this document\n",
                          line, source.c_str());
        return;
    }
    tool::array<uint8_t> bytes;
    if (!d || !fetch(d, source, html::pump::kind_font, bytes)) {
        report_font("CSS ERROR in @font-face statement at line %d, font resource %s is not "
                    "available\n",
                    line, source.c_str());
        return;
    }
    bool remote = !html::is_local_url(d->url());
    if (!remote) {
        if (!gool::install_memory_font(family, bytes.head(), size_t(bytes.size())))
            report_font("CSS ERROR in @font-face statement at line %d, failed to install font\n",
                        line);
        return;
    }
    // A remote document's faces: at most max_document_font_bytes in all, each under a name of
    // its own that only the document's family name leads to.
    if (d->font_face_bytes + bytes.size() > html::max_document_font_bytes) {
        tool::debug_print("CSS ERROR in @font-face statement at line %d, font resource %s is "
                          "refused: the fonts of a document may not exceed %d MiB\n",
                          line, source.c_str(), int(html::max_document_font_bytes >> 20));
        return;
    }
    tool::string installed = private_font_name();
    if (!gool::install_memory_font(installed, bytes.head(), size_t(bytes.size()),
                                   gool::font_naming::given_name)) {
        report_font("CSS ERROR in @font-face statement at line %d, failed to install font\n", line);
        return;
    }
    d->font_face_bytes += bytes.size();
    d->font_families.set(family, installed);
}

namespace html {

tool::string element_origin_key(const block* element) {
    char key[2] = {char((element->flags >> flag_style_serial_shift) & flag_style_serial_mask), 0};
    return tool::string(key);
}

namespace {

// Reads a style or link element's sheet text into its document with the element's origin key
// and its "media" attribute as the condition.
bool read_element_style_sheet(block* element, document* d, const tool::array<char16_t>& sheet,
                              const tool::string& name, int line) {
    tool::ustring media =
        element->attributes.value_or_empty(uint32_t(attribute_id_by_name(tool::string("media"))));
    css_parser parser = parse_style_sheet(element_origin_key(element), sheet.head(),
                                          sheet.head() + sheet.size(), d, name, line);
    return parse_style_rules(parser, media.c_str(), media.length(), false, nullptr);
}

// A link element's sheet that arrived after its request was queued: read while the element is
// still active in the document that asked, in place of any rules it had, then restyled.
void on_element_style_sheet_arrived(pump::request& done) {
    tool::handle<block> element(dynamic_cast<block*>(done.initiator.ptr()));
    tool::handle<document> d;
    view* v = arrival_target(done, d);
    if (!v || !element || element->get_document() != d.ptr() || element->state.has(STATE_DISABLED))
        return;
    if (style_set* own = d->style_set())
        (void)own->remove_rules_of_origin(element_origin_key(element.ptr()));
    tool::array<char16_t> sheet;
    decode_style_sheet(done.data.head(), done.data.size(), sheet);
    if (!read_element_style_sheet(element.ptr(), d.ptr(), sheet, done.url, 0)) return;
    restyle_after_arrival(v, d.ptr());
}

} // namespace

bool load_element_style_sheet(block* element, int line, const tool::ustring& text) {
    document* d = element ? element->get_document() : nullptr;
    view* v = d ? d->get_view() : nullptr;
    if (!v) return false;
    uint32_t url_attribute = element->tag == tag_link ? attr_href : attr_src;
    tool::string url = attribute_url(element->attributes, url_attribute, d->url());
    tool::array<char16_t> sheet;
    tool::string name = d->url();
    if (url.is_empty()) {
        sheet.append(text.c_str(), text.length());
    } else {
        if (!d->may_load(url)) {
            tool::debug_print("CSS ERROR in %s at line %d: %s may not be loaded by this "
                              "document\n",
                              d->url().c_str(), line, url.c_str());
            return false;
        }
        tool::array<uint8_t> bytes;
        if (request_style_sheet(d, url, element, on_element_style_sheet_arrived, bytes) !=
            sheet_request::arrived)
            return false;
        decode_style_sheet(bytes.head(), bytes.size(), sheet);
        name = url;
        line = 0;
    }
    if (!read_element_style_sheet(element, d, sheet, name, line)) return false;
    services_of(v)->request_element_update(d, true);
    return true;
}

bool load_style_sheet_url(style_sheet_loader& loader, const tool::string& url) {
    document* d = loader.target.ptr();
    if (!d || url.is_empty()) return false;
    tool::string absolute = d->resolve_url(url);
    if (!d->may_load(absolute)) {
        tool::debug_print("CSS ERROR in %s at line 0: %s may not be loaded by this document\n",
                          d->url().c_str(), absolute.c_str());
        return false;
    }
    // The sheet's key is taken now, so a sheet over HTTP keeps its place among the loader's
    // keys when it arrives later.
    char key[2] = {char(loader.counter & 0xFF), 0};
    tool::string origin_key(key);
    auto read = [origin_key, absolute](document* target, const tool::array<uint8_t>& bytes) {
        tool::array<char16_t> sheet;
        decode_style_sheet(bytes.head(), bytes.size(), sheet);
        css_parser parser = parse_style_sheet(origin_key, sheet.head(), sheet.head() + sheet.size(),
                                              target, absolute, 0);
        (void)parse_style_rules(parser, nullptr, 0, false, nullptr);
    };
    auto on_arrival = [read](pump::request& done) {
        tool::handle<document> target;
        view* v = arrival_target(done, target);
        if (!v) return;
        read(target.ptr(), done.data);
        restyle_after_arrival(v, target.ptr());
    };
    tool::array<uint8_t> bytes;
    sheet_request asked = request_style_sheet(d, absolute, nullptr, on_arrival, bytes);
    if (asked == sheet_request::failed) return false;
    if (loader.counter < 0xFF) ++loader.counter;
    if (asked == sheet_request::arrived) read(d, bytes);
    return true;
}

} // namespace html
