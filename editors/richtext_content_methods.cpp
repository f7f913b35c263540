// The rich-text editor's script methods over its content: HTML text and files loaded and saved,
// the content map {html, text, resources} with its embedded images, the pending resources that
// the editor's loads consult first, and the report of the style sheet's rules. Files and local
// images go through the host's file permission of the element's document.
#include "editors/richtext_methods.h"

#include "editors/richtext_editor.h"

#include "core/tool_base64.h"
#include "core/tool_symbol.h"
#include "core/tool_utf.h"
#include "dom/html_element.h"
#include "editors/plain_text.h"
#include "net/html_request.h"
#include "richdoc/rich_html_writer.h"
#include "richdoc/style_property_maps.h"
#include "richdoc/url_image_table.h"

#include <cstring>
#include <string>

namespace richtext_methods {

namespace {

using html::block;
using html::view;

// Strings of the content map under units 16: a URL or file name rather than text.
constexpr uint32_t url_units = 16;

tool::value key(const char16_t* name) {
    return tool::value::make_string(name);
}

tool::value text_value(const tool::string& utf8) {
    return tool::value::make_string(tool::from_utf8(utf8));
}

tool::value url_value(const tool::string& utf8) {
    return tool::value::make_string(tool::from_utf8(utf8), url_units);
}

// A path or URL argument: a leading "file://" is dropped.
tool::ustring path_argument(const tool::value& v) {
    tool::ustring path = v.to_string();
    static const char16_t prefix[] = u"file://";
    if (path.length() >= 7 && std::char_traits<char16_t>::compare(path.c_str(), prefix, 7) == 0)
        path = tool::ustring(path.c_str() + 7, path.length() - 7);
    return path;
}

// What follows the last slash (or backslash) of a URL or path.
tool::string file_name_of(const tool::string& url) {
    int start = 0;
    for (int i = 0; i < url.length(); ++i)
        if (url[i] == '/' || url[i] == '\\') start = i + 1;
    return tool::string(url.c_str() + start, url.length() - start);
}

tool::value html_value(const tool::array<uint8_t>& bytes) {
    int count = bytes.size();
    while (count > 0 && bytes[count - 1] == 0)
        --count;
    return tool::value::make_string(
        tool::from_utf8(reinterpret_cast<const char*>(bytes.head()), count));
}

// The export modes by name; 0 for any other text.
int image_mode_of(const tool::ustring& name) {
    if (name == tool::ustring(u"emit-pasted-images")) return 2;
    if (name == tool::ustring(u"emit-local-images")) return 3;
    if (name == tool::ustring(u"emit-all-images")) return 4;
    return 0;
}

} // namespace

bool load_html_text(call& c) {
    richtext_editor& editor = c.editor;
    const tool::value* argv = c.argv;
    int argc = c.argc;
    tool::value& result = c.result;
    tool::string bytes = tool::to_utf8(argv[0].to_string());
    bool loaded = false;
    // The text is UTF-8 either way: with one argument the flag says so, with two a byte-order
    // mark does, so that a META charset of the text cannot garble it.
    if (argc == 1) {
        loaded = editor.load_bytes(reinterpret_cast<const uint8_t*>(bytes.c_str()), bytes.length(),
                                   nullptr, true);
    } else {
        tool::string marked = tool::string("\xEF\xBB\xBF") + bytes;
        tool::string base = tool::to_utf8(argv[1].to_string());
        loaded = editor.load_bytes(reinterpret_cast<const uint8_t*>(marked.c_str()),
                                   marked.length(), &base, true);
    }
    result = tool::value::make_bool(loaded);
    return true;
}

bool save_html_text(call& c) {
    richtext_editor& editor = c.editor;
    const tool::value* argv = c.argv;
    int argc = c.argc;
    tool::value& result = c.result;
    tool::string base;
    int mode = 0;
    if (argc == 2) {
        base = tool::to_utf8(argv[0].to_string());
        mode = image_mode_of(argv[1].to_string());
    }
    tool::array<uint8_t> bytes;
    if (editor.save_html(bytes, base, mode)) result = html_value(bytes);
    return true;
}

// Files only under the host's file permission: refused, nothing is opened.
bool load_file(call& c) {
    richtext_editor& editor = c.editor;
    const tool::value* argv = c.argv;
    tool::value& result = c.result;
    bool allowed = editor.may_use_local_files();
    result = tool::value::make_bool(allowed && editor.load_file(path_argument(argv[0])));
    return true;
}

bool save_file(call& c) {
    richtext_editor& editor = c.editor;
    const tool::value* argv = c.argv;
    tool::value& result = c.result;
    bool allowed = editor.may_use_local_files();
    result = tool::value::make_bool(allowed && editor.save_file(path_argument(argv[0])));
    return true;
}

namespace {

// One resource of the writer's list as the content map holds it; undefined without encoded
// bytes. A confined document gives a local file's image without its bytes and with its file
// name alone.
tool::value resource_entry(const html::image_entry& entry, const tool::string& file_name,
                           bool local_files) {
    gool::image* picture = entry.image.ptr();
    if (!picture) return tool::value();
    tool::string mime, extension;
    tool::array<uint8_t> data = picture->get_data(mime, extension);
    if (data.is_empty() || mime.is_empty()) return tool::value();
    bool confined = !local_files && rubric::is_file_resource(entry);
    tool::value item = tool::value::make_map();
    if (!confined) item.set_item(key(u"data"), tool::value::make_bytes(data.head(), data.size()));
    item.set_item(key(u"content-type"), text_value(mime));
    item.set_item(key(u"content-disposition"),
                  url_value(confined ? file_name_of(file_name) : file_name));
    tool::string id = picture->name.is_empty() ? entry.url : "cid:" + picture->name;
    item.set_item(key(u"id"), text_value(id));
    return item;
}

} // namespace

bool save_content(call& c) {
    richtext_editor& editor = c.editor;
    const tool::value* argv = c.argv;
    int argc = c.argc;
    tool::value& result = c.result;
    rubric::document* d = editor.document();
    if (!d) return true;
    bool with_ids = argc > 0 && argv[0].get_bool();
    bool local_files = editor.may_use_local_files();
    if (with_ids) d->assign_resource_ids(local_files);
    tool::array<uint8_t> bytes;
    html::ostream_buffer stream(bytes);
    rubric::html_writer writer(&editor, stream);
    writer.embed_local_files = local_files;
    rubric::visitor whole(d);
    rubric::write_rich_html(writer, whole, rubric::export_plain);
    if (bytes.is_empty()) return true;
    tool::value map = tool::value::make_map();
    map.set_item(key(u"html"), html_value(bytes));
    if (with_ids) {
        rubric::visitor all(d);
        tool::array<char16_t> text;
        rubric::collect_plain_text(all, text);
        if (!text.is_empty())
            map.set_item(key(u"text"), tool::value::make_string(text.head(), text.size()));
    }
    tool::value resources = tool::value::make_map();
    const html::image_table& entries = writer.resources().entries();
    for (int i = 0; i < entries.size(); ++i) {
        const html::image_entry& entry = entries[i];
        tool::string file_name;
        if (entry.url.like("cid:*")) {
            tool::string mime, extension;
            if (entry.image) (void)entry.image->get_data(mime, extension);
            file_name = tool::string::format("image%d%s", i, extension.c_str());
        } else if (with_ids) {
            continue;
        } else {
            file_name = entry.image ? entry.image->url : entry.url;
        }
        resources.set_item(url_value(entry.url), resource_entry(entry, file_name, local_files));
    }
    map.set_item(key(u"resources"), resources);
    result = map;
    return true;
}

bool load_content(call& c) {
    richtext_editor& editor = c.editor;
    const tool::value* argv = c.argv;
    tool::value& result = c.result;
    const tool::value& content = argv[0];
    if (!is_map_like(content)) {
        editor.load_blank();
        return false;
    }
    tool::value html = content.get_item(key(u"html"));
    if (!html.is_string()) {
        editor.load_blank();
        return false;
    }
    tool::value resources = content.get_item(key(u"resources"));
    tool::string bytes = tool::string("\xEF\xBB\xBF") + tool::to_utf8(html.get_string());
    if (is_map_like(resources)) editor.pending_resources() = resources;
    bool loaded = editor.load_bytes(reinterpret_cast<const uint8_t*>(bytes.c_str()), bytes.length(),
                                    nullptr, true);
    editor.pending_resources() = tool::value();
    result = tool::value::make_bool(loaded);
    return true;
}

bool add_resource(call& c) {
    richtext_editor& editor = c.editor;
    const tool::value* argv = c.argv;
    int argc = c.argc;
    tool::value& pending = editor.pending_resources();
    if (pending.is_map_like_object()) (void)pending.isolate();
    if (!pending.is_map()) pending = tool::value::make_map();
    tool::ustring url = argv[0].to_string();
    tool::value data;
    if (argv[1].type() == tool::type_bytes) {
        data = argv[1];
    } else if (argv[1].is_string()) {
        tool::ustring text = argv[1].get_string();
        tool::array<uint8_t> decoded;
        (void)tool::base64_decode_bytes(text.c_str(), text.length(), decoded);
        data = tool::value::make_bytes(decoded.head(), decoded.size());
    }
    tool::ustring type = argc > 2 ? argv[2].to_string() : tool::ustring();
    tool::ustring id = argc > 3 ? argv[3].to_string() : tool::ustring();
    tool::value item = tool::value::make_map();
    item.set_item(key(u"data"), data);
    item.set_item(key(u"content-type"), tool::value::make_string(type));
    item.set_item(key(u"content-disposition"), tool::value::make_string(url, url_units));
    item.set_item(key(u"id"), tool::value::make_string(id));
    pending.set_item(tool::value::make_string(url, url_units), item);
    return true;
}

namespace {

// "p.note" for tag P and class note, ".note" for the class alone, "p" for the tag alone.
tool::ustring rule_selector_text(const rubric::style_rule& rule) {
    if (rule.class_name.is_empty()) return tool::ustring(tool::tag_name_of(rule.tag));
    tool::ustring tag = rule.tag ? tool::ustring(tool::tag_name_of(rule.tag)) : tool::ustring();
    return tag + tool::ustring(u".") + rule.class_name;
}

} // namespace

bool get_style_rules(call& c) {
    richtext_editor& editor = c.editor;
    tool::value& result = c.result;
    result = tool::value();
    for (const tool::handle<rubric::style_rule>& rule : editor.style_sheet().rules())
        if (rule)
            result.set_item(tool::value::make_int(rule->handle),
                            tool::value::make_string(rule_selector_text(*rule)));
    return true;
}

bool get_style_rule(call& c) {
    richtext_editor& editor = c.editor;
    const tool::value* argv = c.argv;
    tool::value& result = c.result;
    if (argv[0].type() != tool::type_integer) return true;
    result = tool::value();
    const tool::array<tool::handle<rubric::style_rule>>& rules = editor.style_sheet().rules();
    int32_t handle = argv[0].get_int();
    for (int i = 0; i < rules.size(); ++i) {
        const rubric::style_rule* rule = rules[i].ptr();
        if (!rule || rule->handle != handle) continue;
        result.set_item(key(u"seqNo"), tool::value::make_int(i));
        result.set_item(key(u"selector"), tool::value::make_string(rule_selector_text(*rule)));
        result.set_item(key(u"tag"), text_value(tool::tag_name_of(rule->tag)));
        result.set_item(key(u"class"), tool::value::make_string(rule->class_name));
        result.set_item(key(u"url"), text_value(rule->source_url));
        result.set_item(key(u"lineNo"), tool::value::make_int(rule->line));
        if (!rule->declarations) return true;
        rubric::css_text_map properties(36);
        rubric::style_to_css_properties(*rule->declarations, properties);
        // The map's own order: its entries by the index of their values.
        tool::array<tool::ustring> names;
        names.set_size(properties.size());
        for (unsigned b = 0; b < properties.bucket_count(); ++b)
            for (const rubric::css_text_map::entry& e : properties.bucket(b))
                names[e.index] = e.key;
        for (int n = 0; n < names.size(); ++n)
            result.set_item(tool::value::make_string(names[n]),
                            tool::value::make_string(properties.value(n)));
        return true;
    }
    return true;
}

} // namespace richtext_methods

bool richtext_editor::deliver_pending_resource(const tool::string& url, int kind, int flag) {
    if (!richtext_methods::is_map_like(pending_resources_)) return false;
    tool::value entry =
        pending_resources_.get_item(tool::value::make_string(tool::from_utf8(url), 16));
    if (!richtext_methods::is_map_like(entry)) return false;
    tool::value data = entry.get_item(tool::value::make_string(u"data"));
    if (data.type() != tool::type_bytes) return false;
    tool::handle<html::pump::request> r(new html::pump::request(url, uint32_t(kind)));
    r->requester = element();
    if (flag) r->parameters.push({tool::ustring(u"parameter"), tool::ustring::format(u"%d", flag)});
    tool::bytes bytes = data.get_bytes();
    r->data.append(bytes.start, int(bytes.length));
    tool::value type = entry.get_item(tool::value::make_string(u"content-type"));
    if (type.is_string()) r->content_type = tool::to_utf8(type.get_string());
    r->status = 1;
    (void)on_data_arrived(element_view(), element(), *r);
    return true;
}
