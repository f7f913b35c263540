// The path fields "path-select" and "file": the caption and button they build, the open-file
// dialog or folder browser they show, and the "-filter" conversion for the dialog.
#include "behaviors/file_picker_ctl.h"

#include "core/tool_os.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "view/html_view.h"
#include "view/window/file_dialogs.h"

namespace html {

namespace {

constexpr char16_t clear_mark = u'\u00D7';  // the button clears a set field
constexpr char16_t browse_mark = u'\u22EF'; // the button browses for an empty one

uint32_t filename_attribute() {
    static const uint32_t id = uint32_t(attribute_id_by_cstr("filename"));
    return id;
}

void append_text(tool::array<char16_t>& out, const char16_t* run, int count) {
    if (count > 0) out.append(run, count);
}

// The patterns of one item, split at ","; false when one is empty, except the nothing after
// a trailing "," (or after the ":" itself), which adds no pattern.
bool split_patterns(const char16_t* text, int length, tool::array<tool::ustring>& patterns) {
    int start = 0;
    for (int i = 0; i <= length; ++i) {
        if (i < length && text[i] != u',') continue;
        if (i > start)
            patterns.push(tool::ustring(text + start, i - start));
        else if (i < length)
            return false;
        start = i + 1;
    }
    return true;
}

} // namespace

bool convert_file_filter(const tool::ustring& text, tool::array<char16_t>& out) {
    tool::array<char16_t> made;
    int converted = 0;
    const char16_t* s = text.c_str();
    int length = text.length();
    // A zero character would end a text of the list early and leave it malformed.
    for (int i = 0; i < length; ++i)
        if (s[i] == 0) return false;
    int start = 0;
    for (int i = 0; i <= length; ++i) {
        if (i < length && s[i] != u';') continue;
        int item_length = i - start;
        const char16_t* item = s + start;
        start = i + 1;
        if (item_length == 0) {
            if (i == length) break; // a trailing ";"
            return false;
        }
        int colon = 0;
        while (colon < item_length && item[colon] != u':')
            ++colon;
        if (colon == 0) return false;
        tool::array<tool::ustring> patterns;
        if (colon < item_length &&
            !split_patterns(item + colon + 1, item_length - colon - 1, patterns))
            return false;
        append_text(made, item, colon);
        made.push(u' ');
        if (colon < item_length) made.push(u'(');
        for (int p = 0; p < patterns.size(); ++p) {
            if (p) made.push(u',');
            append_text(made, patterns[p].c_str(), patterns[p].length());
        }
        made.push(u')');
        made.push(0);
        for (int p = 0; p < patterns.size(); ++p) {
            if (p) made.push(u';');
            append_text(made, patterns[p].c_str(), patterns[p].length());
        }
        made.push(0);
        converted += patterns.size();
    }
    if (converted == 0) return false;
    made.push(0);
    out = std::move(made);
    return true;
}

void all_files_filter(tool::array<char16_t>& out) {
    static const char16_t fixed[] = u"All files (*.*)\0*.*\0";
    out.set_size(0);
    out.append(fixed, int(sizeof fixed / sizeof fixed[0]));
}

// --- path-select ---

void path_select_ctl::attach(view* v, block* element) {
    element->release_content();
    tool::handle<block> caption(create_element(tag_caption));
    element->append_child(caption.ptr());
    tool::handle<block> button(create_element(tag_button));
    element->append_child(button.ptr());
    init_value(v, element);
}

void path_select_ctl::init_value(view* v, block* element) {
    tool::ustring given = element->attributes.value_or_empty(attr_value);
    if (!given.is_empty())
        set_path(v, element, given, false);
    else
        clear(v, element, false);
}

bool path_select_ctl::is_folder_mode(view* v, block* element) {
    (void)v;
    return element->attributes.value_or_empty(attr_type) == u"folder-path";
}

bool path_select_ctl::on_event(view* v, block* element, event_behavior& e) {
    if (e.code() != BUTTON_CLICK || !e.target || e.target->parent != element) return false;
    if (path.is_empty()) return open_dialog(v, element);
    clear(v, element, true);
    return true;
}

bool path_select_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (e.code() != MOUSE_CLICK || !(e.buttons() & BUTTON_MAIN)) return false;
    if (!e.target || e.target->tag != tag_caption || e.target->parent != element) return false;
    return open_dialog(v, element);
}

bool path_select_ctl::get_value(view* v, block* element, tool::value& value) {
    (void)v;
    (void)element;
    value = tool::value::make_string(path, 0);
    return true;
}

bool path_select_ctl::set_value(view* v, block* element, const tool::value& value) {
    if (!v) return false;
    if (value.is_string())
        set_path(v, element, value.get_string(), true);
    else
        clear(v, element, true);
    return true;
}

bool path_select_ctl::is_empty(block* element, bool& empty) {
    (void)element;
    empty = path.is_empty();
    return true;
}

bool path_select_ctl::open_dialog(view* v, block* element) {
    tool::handle<block> keep(element);
    tool::ustring title;
    (void)element->attr_or_style_value("-caption", title);
    tool::ustring chosen = path;
    HWND owner = v ? v->get_hwnd() : nullptr;
    bool picked = false;
    if (is_folder_mode(v, element)) {
        picked = win32::folder_dialog(title, chosen, owner);
    } else {
        tool::ustring setting;
        (void)element->attr_or_style_value("-filter", setting);
        tool::array<char16_t> filter;
        if (setting.is_empty() || !convert_file_filter(setting, filter)) all_files_filter(filter);
        picked = win32::file_dialog(false, title, chosen, tool::ustring(), filter.head(), owner);
    }
    if (!picked) return false;
    // Only a path the user picked here may be read from disk when the form uploads the field.
    if (document* d = element->get_document()) d->note_chosen_file(element, chosen);
    set_path(v, element, chosen, true);
    return true;
}

void path_select_ctl::set_path(view* v, block* element, const tool::ustring& chosen, bool notice) {
    path = chosen;
    tool::ustring drive, folder, name, extension;
    tool::split_wpath(path.c_str(), drive, folder, name, extension);
    if (block* caption = select_first(element, wchars(u"caption", 7))) {
        tool::ustring shown = name + extension;
        (void)caption->set_text(wchars(shown.c_str(), shown.length()));
        caption->set_attribute(filename_attribute(), path);
        caption->set_attribute(attr_title, path);
    }
    if (block* button = select_first(element, wchars(u"button", 6)))
        (void)button->set_text(wchars(&clear_mark, 1));
    if (notice) notice_change(v, element);
}

void path_select_ctl::clear(view* v, block* element, bool notice) {
    path = tool::ustring();
    if (block* caption = select_first(element, wchars(u"caption", 7))) {
        tool::ustring shown;
        (void)element->attr_or_style_value("-novalue", shown);
        (void)caption->set_text(wchars(shown.c_str(), shown.length()));
        caption->set_attribute(filename_attribute(), tool::ustring(u" "));
        (void)caption->remove_attribute(attr_title);
    }
    if (block* button = select_first(element, wchars(u"button", 6)))
        (void)button->set_text(wchars(&browse_mark, 1));
    if (notice)
        notice_change(v, element);
    else
        element->drop_style(true, 0x0FFFFFFF);
}

void path_select_ctl::notice_change(view* v, block* element) {
    if (!v) return;
    element->reset_style(v, false);
    element->invalidate_style(false);
    (void)element->relayout(v);
    v->post_event(event_behavior(element, element, BUTTON_STATE_CHANGED, 0), false);
}

// --- file ---

void file_select_ctl::init_value(view* v, block* element) {
    clear(v, element, false);
}

bool file_select_ctl::get_value(view* v, block* element, tool::value& value) {
    (void)v;
    (void)element;
    value = tool::value::make_string(path, 1);
    return true;
}

bool file_select_ctl::set_value(view* v, block* element, const tool::value& value) {
    (void)v;
    (void)element;
    (void)value;
    return false;
}

void register_file_picker_behaviors() {
    register_builtin<file_select_ctl>(builtin_behavior::file);
    register_builtin<path_select_ctl>(builtin_behavior::path_select);
}

} // namespace html
