// The rich-text editor's script methods called by name on a page's editor in a windowless
// instance, as the script engine calls an element's unknown methods: every step names a row of
// the methods table (or a name no row has) and gives it arguments of random count and kind,
// made as the engine makes them from script values (strings, integers, floats, colours,
// booleans, undefined, null, symbols, lengths, bytes, arrays, maps with random keys and
// values, and a script function of the page that answers true, false or throws as a byte
// says). The editor holds a fixture of paragraphs, a list, a table, a picture and a PRE. The
// page is remote and its host grants the clipboard only, so that loadFile and saveFile are
// refused, and the host loads nothing but data: URLs. The document's invariants hold after
// every call; at the end undoing everything gives the export of the last load (or of the
// fixture) and redoing everything the end's.
#include "fuzz/byte_reader.h"
#include "fuzz/edit_history.h"
#include "fuzz/fuzz_startup.h"
#include "fuzz/windowless_steps.h"

#include "api/api_handles.h"
#include "api/include/vantle_dom.h"
#include "api/include/vantle_pellik.h"
#include "api/include/vantle_window.h"
#include "api/pellik_ctl.h"
#include "core/tool_utf.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "editors/editor_commands.h"
#include "editors/richtext_editor.h"
#include "editors/richtext_methods.h"
#include "script/vm/variant.h"
#include "script/vm/vm.h"
#include "tests/support/rich_export.h"
#include "view/clipboard/clipboard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fuzz_input::byte_reader;
using test_support::export_plain;

constexpr int max_steps = 48;
constexpr int max_arguments = 5;
constexpr int max_depth = 3;

#define PICTURE                                                                                    \
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAE0lEQVR4nGP4z8AARGDiPw" \
    "NxHACeow/xfxmViwAAAABJRU5ErkJggg=="

// The page: the editor with its fixture, and the function that answers for words: false, true,
// an error, or whether the word's length is even, as the first element of its mode says.
const char page[] =
    "<html><head><style>richtext { width: 300px; height: 160px }</style></head><body>"
    "<richtext id=rt value='<p>first <b>bold</b> and <a href=\"http://fuzz.example/\">link</a>"
    " teh wrod</p><ul><li>one</li><li>two</li></ul>"
    "<table border=1><tr><td>a</td><td>b</td><td rowspan=2>c</td></tr>"
    "<tr><td colspan=2>d</td></tr></table>"
    "<p>picture <img src=\"" PICTURE "\" width=4 height=4> here</p>"
    "<pre>pre  text\nline</pre><p>last</p>'></richtext>"
    "<script type=\"text/quarl\">\n"
    "var spellMode = [0];\n"
    "function spellAnswer(word) {\n"
    "  var mode = spellMode[0];\n"
    "  if (mode == 2) throw \"no answer\";\n"
    "  if (mode == 3) return word.length % 2 == 0;\n"
    "  return mode == 1;\n"
    "}\n"
    "</script></body></html>";

const char picture[] = PICTURE;

const VANTLE_UTF16 base_url[] = {'h', 't', 't', 'p', ':', '/', '/', 'f', 'u', 'z', 'z', '.', 'e',
                                 'x', 'a', 'm', 'p', 'l', 'e', '/', 'p', '.', 'h', 't', 'm', 0};

// Texts the methods look for: caret motions, block and span names, image modes, colours, URLs
// and paths (the editor's command names are added from their table).
const char* const words[] = {"doc-start",
                             "doc-end",
                             "next-char",
                             "prev-char",
                             "next-word",
                             "prev-word",
                             "line-start",
                             "line-end",
                             "line-up",
                             "line-down",
                             "page-up",
                             "page-down",
                             "p",
                             "h1",
                             "h2",
                             "h6",
                             "h7",
                             "pre",
                             "ul/li",
                             "ol/li",
                             "b",
                             "i",
                             "u",
                             "a",
                             "font",
                             "strong",
                             "em",
                             "code",
                             "sub",
                             "span",
                             "STRONG",
                             "div",
                             "table",
                             "img",
                             "emit-pasted-images",
                             "emit-local-images",
                             "emit-all-images",
                             "#ff0000",
                             "red",
                             "rgb(1,2,3)",
                             "#abc",
                             "Tahoma",
                             "",
                             " ",
                             "http://fuzz.example/pic.png",
                             picture,
                             "file:///tmp/fuzz_rich_script_methods.htm",
                             "/tmp/fuzz_rich_script_methods.htm",
                             "relative.htm",
                             "cid:image0",
                             "x.css",
                             "teh",
                             "\xE4\xB8\x80\xF0\x9F\x98\x80"};

// Keys of maps: the content map's and resource maps', attributes, and a resource URL.
const char* const keys[] = {"html",         "text",
                            "resources",    "data",
                            "content-type", "content-disposition",
                            "id",           "href",
                            "src",          "class",
                            "style",        "width",
                            "height",       "title",
                            "color",        "size",
                            "face",         "",
                            "cid:image0",   "http://fuzz.example/pic.png",
                            picture};

// Markup for the HTML arguments.
const char* const snippets[] = {
    "<p>new <b>bold</b> <i>it</i></p>",
    "<table><tr><td>x</td><td>y</td></tr><tr><td colspan=2>z</td></tr></table>",
    "<ul><li>a<li>b<ol><li>c</ol></ul>",
    "<pre>p\nq\tr</pre>",
    "<p><img src=\"" PICTURE "\"></p>",
    "<img src=\"cid:image0\"><img src=\"http://fuzz.example/pic.png\">",
    "<h2>heading</h2><p>after</p>",
    "text only",
    "<td>cell</td><tr><td>row</td></tr>",
    ("<html><head><style>p.x { color: red } b { font-weight: normal }</style></head>"
     "<body><p class=x>styled</p></body></html>"),
    "<!--StartFragment-->frag<!--EndFragment-->",
    "<ol><li><table><tr><td>n</td></tr></table></li></ol>",
    "<input type=text value=w><select><option>o</select>",
    "<a href=\"http://e.example/\">l</a><font color=red size=9>f</font>",
    "<dl><dt>t<dd>d</dl><blockquote>q</blockquote>",
    ""};

const int32_t integers[] = {0, 1,  2,  3,   4,  5,  6,         7,        8,
                            9, 11, 99, 256, -1, -2, INT32_MIN, INT32_MAX};

template <typename T, size_t N>
const T& pick(const T (&table)[N], byte_reader& in) {
    return table[in.byte() % N];
}

tool::value text_value(const char* utf8) {
    return tool::value::make_string(tool::from_utf8(tool::string(utf8)));
}

// Up to 63 bytes of the input as UTF-8 text.
tool::value raw_text(byte_reader& in) {
    size_t length = in.byte() % 64;
    size_t left = size_t(in.end - in.at);
    if (length > left) length = left;
    tool::ustring text(tool::utf8_bytes, reinterpret_cast<const char*>(in.at), int(length));
    in.at += length;
    return tool::value::make_string(text);
}

tool::value word(byte_reader& in) {
    uint8_t b = in.byte();
    constexpr int count = int(sizeof(words) / sizeof(words[0]));
    if (b % 2) return text_value(words[(b >> 1) % count]);
    return tool::value::make_string(
        editor_commands::atom_at((b >> 1) % editor_commands::command_count));
}

tool::value key(byte_reader& in) {
    uint8_t b = in.byte();
    if (b < 224) return text_value(keys[b % (sizeof(keys) / sizeof(keys[0]))]);
    return raw_text(in);
}

struct script_values {
    tool::value function; // the page's spellAnswer
    tool::value mode;     // its spellMode array
};

tool::value any_value(byte_reader& in, const script_values& script, int depth) {
    uint8_t kind = in.byte();
    switch (kind % 16) {
    case 0:
        return tool::value();
    case 1:
        return tool::value::make_null();
    case 2:
        return tool::value::make_bool((kind & 0x10) != 0);
    case 3:
        return tool::value::make_int(pick(integers, in));
    case 4: {
        uint32_t n = uint32_t(in.byte()) | uint32_t(in.byte()) << 8 | uint32_t(in.byte()) << 16 |
                     uint32_t(in.byte()) << 24;
        return tool::value::make_int(int32_t(n));
    }
    case 5:
        return tool::value::make_float(double(int8_t(in.byte())) / 4.0);
    case 6: {
        uint32_t rgb = uint32_t(in.byte()) | uint32_t(in.byte()) << 8 | uint32_t(in.byte()) << 16;
        return tool::value::make_color(rgb);
    }
    case 7:
    case 8:
        return word(in);
    case 9:
        return raw_text(in);
    case 10:
        return text_value(pick(snippets, in));
    case 11: {
        if (depth >= max_depth) return tool::value();
        int n = in.byte() % 4;
        tool::value list = tool::value::make_array(0);
        for (int i = 0; i < n; ++i)
            list.array_push(any_value(in, script, depth + 1));
        return list;
    }
    case 12: {
        if (depth >= max_depth) return tool::value();
        int n = in.byte() % 4;
        tool::value map = tool::value::make_map();
        for (int i = 0; i < n; ++i) {
            tool::value k = key(in);
            map.set_item(k, any_value(in, script, depth + 1));
        }
        return map;
    }
    case 13:
    case 14:
        return script.function;
    default: {
        // Bytes, a symbol or a length.
        switch (kind >> 6) {
        case 0: {
            tool::value text = raw_text(in);
            tool::string utf8 = tool::to_utf8(text.get_string());
            return tool::value::make_bytes(reinterpret_cast<const uint8_t*>(utf8.c_str()),
                                           utf8.length());
        }
        case 1:
            return tool::value::make_string(word(in).get_string(), tool::units_symbol);
        default:
            return tool::value::make_length(int(int8_t(in.byte())) * 1000, 1 + in.byte() % 8);
        }
    }
    }
}

// A name no row has: some near one that does.
const char* const unknown_names[] = {"noSuchMethod", "",         "InsertHtml", "setSelection",
                                     "doSpellcheck", "loadHtml", "saveHTML "};

int row_count() {
    static const int count = [] {
        int n = 0;
        while (richtext_methods::rows[n].name)
            ++n;
        return n;
    }();
    return count;
}

struct page_editor {
    qrl::xview* view = nullptr;
    tool::handle<html::block> element;
    richtext_editor* editor = nullptr;
};

int VANTLE_API host_callback(HPELLIK instance, void* record) {
    (void)instance;
    auto* notice = static_cast<PellikNotification*>(record);
    if (notice->code != PELLIK_LOAD_DATA) return PELLIK_LOAD_DEFAULT;
    auto* load = static_cast<PellikLoadDataNotification*>(record);
    static const char16_t data[] = u"data:";
    const auto* url = reinterpret_cast<const char16_t*>(load->url);
    if (url && std::char_traits<char16_t>::compare(url, data, 5) == 0) return PELLIK_LOAD_DEFAULT;
    return PELLIK_LOAD_DISCARD;
}

int VANTLE_API first_match(HELEMENT e, void* param) {
    *static_cast<HELEMENT*>(param) = e;
    return 1;
}

page_editor find_editor(HPELLIK instance) {
    page_editor out;
    HELEMENT root = nullptr;
    if (PellikGetRootElement(instance, &root) != PELLIK_OK || !root) return out;
    HELEMENT found = nullptr;
    (void)VantleSelectElements(root, "richtext", first_match, &found);
    out.element = api::element_of(found);
    if (!out.element) return out;
    out.view = dynamic_cast<qrl::xview*>(out.element->get_view());
    out.editor = dynamic_cast<richtext_editor*>(out.element->find_editor_behavior());
    return out;
}

// The value of a name of the page's script.
tool::value script_name(qrl::xview& view, const char16_t* name) {
    qrl::VM& vm = *view.vm;
    qrl::value ns = view.doc->script_namespace().get();
    qrl::namespace_scope scope(vm, ns);
    qrl::value v =
        vm.eval_text(name, uint32_t(std::char_traits<char16_t>::length(name)), ns, u"fuzz");
    return qrl::variant_from_script(vm, v);
}

// The export with every src attribute's value left out: saveContent with its flag names the
// document's pictures by content ids, which the history does not hold.
std::string without_sources(const std::string& exported) {
    static const char attribute[] = " src=\"";
    std::string out;
    size_t at = 0;
    for (size_t found = exported.find(attribute); found != std::string::npos;
         found = exported.find(attribute, at)) {
        size_t value = found + sizeof attribute - 1;
        out.append(exported, at, value - at);
        size_t close = exported.find('"', value);
        at = close == std::string::npos ? exported.size() : close;
    }
    out.append(exported, at, std::string::npos);
    return out;
}

// One call: the method, its arguments made as the script engine makes them from script values,
// and the function's answer for this call. True when the call was saveContent with its flag,
// which names the pictures.
bool step(page_editor& page, const script_values& script, byte_reader& in) {
    uint8_t b = in.byte();
    int index = b % (row_count() + 1);
    const char* name =
        index < row_count()
            ? richtext_methods::rows[index].name
            : unknown_names[in.byte() % (sizeof(unknown_names) / sizeof(unknown_names[0]))];
    uint8_t c = in.byte();
    int count = (c & 0x7F) % (max_arguments + 1);
    if (index < row_count() && !(c & 0x80)) {
        const richtext_methods::row& r = richtext_methods::rows[index];
        int most = r.max_args < r.min_args + 3 ? r.max_args : r.min_args + 3;
        count = r.min_args + c % (most - r.min_args + 1);
    }
    (void)script.mode.get_object()->set_element(0, tool::value::make_int(in.byte() % 4));

    qrl::VM& vm = *page.view->vm;
    qrl::value ns = page.view->doc->script_namespace().get();
    qrl::namespace_scope scope(vm, ns);
    std::vector<tool::value> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(
            qrl::variant_from_script(vm, qrl::variant_to_script(vm, any_value(in, script, 0))));
    bool names_resources =
        std::strcmp(name, "saveContent") == 0 && count > 0 && arguments[0].get_bool();
    tool::value result;
    try {
        (void)page.view->call_behavior_method(page.element, name, arguments.data(),
                                              int(arguments.size()), result);
    } catch (const qrl::error_event&) {
        // The function's error, which would reach the calling script.
    }
    return names_resources;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    // One instance for the run, reset before each input to what a new one is: making an
    // instance makes its script machine, which costs more than most inputs.
    static HPELLIK instance = PellikCreateInstance();
    if (!instance) std::abort();
    tool::handle<html::PELLIK_CTL> reused =
        api::instance_table<html::PELLIK_CTL>::get().find(instance);
    if (!reused) std::abort();
    reused->reset();
    // Scripts may read the clipboard; files stay refused.
    reused->remote_script_features = VANTLE_FEATURE_CLIPBOARD;
    (void)PellikSetCallback(instance, host_callback);
    // The clipboard is the process's: each input starts with an empty one.
    (void)html::clipboard_empty();
    if (PellikLoadFromBytes(instance, base_url, reinterpret_cast<const uint8_t*>(page),
                            unsigned(sizeof page - 1)) != PELLIK_OK)
        std::abort();
    (void)PellikReplace(instance, nullptr, 0, 0, 400, 300);
    fuzz_windowless::fire_timer(instance, PELLIK_TIMER_POSTED_WORK);

    {
        page_editor page = find_editor(instance);
        if (!page.editor || !page.view || !page.view->vm || !page.view->doc) std::abort();
        (void)page.view->set_focus_element(page.element, 0);
        script_values script{script_name(*page.view, u"spellAnswer"),
                             script_name(*page.view, u"spellMode")};
        if (script.function.type() != tool::type_object || script.mode.type() != tool::type_object)
            std::abort();
        editor_view& view = *page.editor;
        fuzz_edits::check(view);
        std::string start = export_plain(view.document());

        bool resources_named = false;
        byte_reader in{data, data + size};
        for (int n = 0; n < max_steps && !in.done(); ++n) {
            resources_named |= step(page, script, in);
            fuzz_windowless::fire_timer(instance, PELLIK_TIMER_POSTED_WORK);
            fuzz_edits::check(view);
            // A load or a save starts the history again from what the document is now.
            rubric::undo_stack* stack = view.undo_history();
            if (!stack) std::abort();
            if (!stack->can_undo() && !stack->can_redo()) start = export_plain(view.document());
        }
        fuzz_edits::undo_and_redo_everything(view, *view.undo_history(), start,
                                             resources_named ? without_sources
                                                             : fuzz_edits::as_exported);
    }
    reused->reset();
    return 0;
}
