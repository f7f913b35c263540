// Reads random bytes as the style sheet of a local document shown in a view whose loader
// answers @import with the same bytes (so that sheets import themselves) or with a few fixed
// sheets; then runs the document's conditions again and checks the rules' numbering. The bytes
// after a NUL byte are the document's markup (a fixed document without one): every element's
// style is resolved under the sheet and the text and value forms of every property read back.
#include "core/tool_startup.h"
#include "css/cascade/html_style_set.h"
#include "css/cascade/runtime_styles.h"
#include "css/parse/css_parser.h"
#include "css/parse/css_properties.h"
#include "css/parse/html_selector.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"
#include "net/html_request.h"
#include "platform/kernel32/kernel32_module.h"
#include "view/html_view.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace html {
namespace {

// A view with nothing to show that answers style-sheet requests only.
class fuzz_view : public view {
public:
    const uint8_t* input = nullptr;
    size_t input_size = 0;

    bool request_data(pump::request& r) override {
        if (r.kind != pump::kind_style_sheet) return false;
        static const struct {
            const char* name;
            const char* text;
        } fixed[] = {
            {"/a.css", "@import url(b.css) screen; a { color: red } @media handheld { b {} }"},
            {"/b.css", "@set s { :root { width: 1px } } @import 'a.css'; @const w: 2px;"},
            {"/c.css", "@font-face { font-family: F; src: url(f.ttf) } c:hover { width: w }"},
        };
        const char* url = r.url.c_str();
        size_t length = std::strlen(url);
        for (const auto& f : fixed) {
            size_t n = std::strlen(f.name);
            if (length < n || std::strcmp(url + length - n, f.name) != 0) continue;
            r.data = tool::array<uint8_t>(reinterpret_cast<const uint8_t*>(f.text),
                                          int(std::strlen(f.text)));
            return true;
        }
        r.data = tool::array<uint8_t>(input, int(input_size));
        return true;
    }

    void set_timer(int32_t, uint32_t) override {}
    void set_cursor(int32_t) override {}
    void update_window_now() override {}
    void wake() override {}
    bool is_print_view() const override { return {}; }
    gool::point origin_in_window() override { return {}; }
    gool::point origin_on_screen() override { return {}; }
    style_set* style_set_of(block*) override { return {}; }
    bool post_call(block*, element_delegate*) override { return {}; }
    void on_requests_complete(document*) override {}
    void on_cursor_data(pump::request&) override {}
    bool get_value(block*, tool::value&) override { return {}; }
    bool set_value(block*, const tool::value&) override { return {}; }
    void refresh_element(block*) override {}
    void refresh_rect(const gool::rect&) override {}
    void invalidate(const gool::rect&) override {}
    gool::rect client_rect() override { return {}; }
    bool scroll_into_view_now(block*, const gool::rect&, bool, int) override { return {}; }
    bool scroll_to_view_now(block*, bool, int) override { return {}; }
    void restyle_all() override {}
    void update_now() override {}
    void close_popups_within(block*) override {}
    void bind_prototype(block*, const html::style*) override {}
    bool is_closing() const override { return {}; }
    void on_document_windows_detached(document*) override {}
};

const char fixed_markup[] =
    "<html><body><div id=a class='x y' style='color: red'><p>one <b>two</b></p>"
    "<ul><li>1</li><li title=t>2</li><li>3</li></ul></div><span>s</span></body></html>";

void resolve_all(block* e, view* v) {
    tool::handle<style> s = e->get_style(v);
    for (int id = 0; id < css_property_count; ++id) {
        (void)style_property_text(*s, id);
        (void)style_property_to_value(*s, id);
    }
    for (int i = 0; i < e->children.size(); ++i)
        if (block* c = e->children[i].ptr()) resolve_all(c, v);
}

} // namespace
} // namespace html

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tool::startup::process_attach(platform_engine_module());
    html::init_element_definitions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    // The view lives for the process: documents that reach it are shown one at a time.
    static html::fuzz_view* v = [] {
        auto* made = new html::fuzz_view();
        made->add_ref();
        return made;
    }();
    v->input = data;
    v->input_size = size;
    tool::handle<html::document> doc(new html::document("file:///fuzz/page.htm"));
    doc->shown_in = v;
    v->doc = doc;
    const char* text = reinterpret_cast<const char*>(data);
    const char* split = static_cast<const char*>(std::memchr(text, 0, size));
    const char* sheet_end = split ? split : text + size;
    const char* markup = split ? split + 1 : html::fixed_markup;
    const char* markup_end =
        split ? text + size : html::fixed_markup + sizeof html::fixed_markup - 1;
    {
        html::element_stack stack(doc.ptr());
        html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup),
                                   int(markup_end - markup), true);
        builder.parse();
    }
    doc->parse_style_text(tool::string(), text, sheet_end, "file:///fuzz/sheet.css");
    // Turning a variable on and off runs every condition again.
    v->set_media_var(tool::ustring(u"handheld"), tool::value::make_bool(true));
    v->set_media_var(tool::ustring(u"handheld"), tool::value::make_bool(false));
    // The sorted rules carry each number from 1 to their count once, and a record each.
    html::style_set* set = doc->style_set();
    int count = set->rules.size();
    std::vector<bool> seen(size_t(count) + 1, false);
    for (const auto& rule : set->rules) {
        int n = rule->sequence_number;
        if (n < 1 || n > count || seen[size_t(n)] || !rule->declarations) __builtin_trap();
        seen[size_t(n)] = true;
    }
    html::resolve_all(doc.ptr(), v);
    doc->release_content();
    v->doc = nullptr;
    doc->shown_in = nullptr;
    return 0;
}
