// The process-wide master style sheet: the built-in MASTER-CSS resource parsed once into the
// master document's style set, and the host's replacement or extension of it; and the per-view
// sheet that replaces a document's own rules.
#include "css/parse/master_style_sheet.h"

#include "core/tool_module_resource.h"
#include "core/tool_utf.h"
#include "css/cascade/html_style_set.h"
#include "css/parse/css_parser.h"
#include "dom/html_document.h"

#include <climits>
#include <mutex>

namespace html {

namespace {

const char master_url[] = "res:master.css";
// The built-in sheet: resource "MASTER-CSS" of type 23.
const char master_resource[] = "MASTER-CSS";
constexpr int master_resource_type = 23;

// The master document. The first use builds it (once); a replacement swaps it under the lock.
// The lock is recursive: parsing into the master reads the master's own named sets.
std::once_flag master_built;
std::recursive_mutex master_lock;
tool::handle<document> master;

// Parses UTF-8 text into the document's own style set as a master text: origin key " ", the
// master's URL unless another is given, line 0, no condition.
void parse_master_text(document& d, const uint8_t* start, const uint8_t* end) {
    if (!start || end <= start || end - start > INT_MAX / 2) return;
    tool::array<char16_t> text;
    tool::utf8_decode(start, int(end - start), text);
    css_parser parser =
        parse_style_sheet(" ", text.head(), text.head() + text.size(), &d, master_url, 0);
    (void)parse_style_rules(parser, nullptr, 0, false, nullptr);
}

tool::handle<document> new_master_document() {
    tool::handle<document> d(new document(master_url));
    d->is_master = true;
    return d;
}

void build_master() {
    tool::handle<document> d = new_master_document();
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    if (tool::load_module_resource(master_resource, master_resource_type, begin, end))
        parse_master_text(*d, begin, end);
    std::lock_guard<std::recursive_mutex> guard(master_lock);
    if (!master) master = d;
}

} // namespace

tool::handle<document> master_document() {
    std::call_once(master_built, build_master);
    std::lock_guard<std::recursive_mutex> guard(master_lock);
    return master;
}

style_set* master_style_sheet() {
    tool::handle<document> d = master_document();
    return d ? d->style_set() : nullptr;
}

void set_master_css(const char* start, const char* end, bool append) {
    const uint8_t* from = reinterpret_cast<const uint8_t*>(start);
    const uint8_t* to = reinterpret_cast<const uint8_t*>(end);
    if (append) {
        tool::handle<document> d = master_document();
        std::lock_guard<std::recursive_mutex> guard(master_lock);
        parse_master_text(*d, from, to);
        return;
    }
    // The built-in sheet is read first so that a later first use does not put it back.
    std::call_once(master_built, build_master);
    tool::handle<document> d = new_master_document();
    parse_master_text(*d, from, to);
    std::lock_guard<std::recursive_mutex> guard(master_lock);
    master = d;
}

void set_view_css(document* d, const char* start, const char* end, const char* base_url) {
    if (!d || !d->style_set()) return;
    d->style_set()->clear();
    if (!start || end <= start || end - start > INT_MAX / 2) return;
    tool::string url = base_url && *base_url ? tool::string(base_url) : d->url();
    tool::array<char16_t> text;
    tool::utf8_decode(start, int(end - start), text);
    css_parser parser = parse_style_sheet(" ", text.head(), text.head() + text.size(), d, url, 0);
    (void)parse_style_rules(parser, nullptr, 0, false, nullptr);
}

} // namespace html
