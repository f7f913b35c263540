// The built-in behaviours: their names with their type numbers in registration order, the base
// that gives a built-in behaviour its name and number, and the registration of one family.
#pragma once

#include "view/html_ctl.h"

#include <type_traits>

namespace html {

// One line per built-in name, X(id, name, type number), family by family in the order
// register_builtin_behaviors registers them. The type number is what the behaviour answers as
// its element's control kind (1: a generic behaviour).
#define VANTLE_BUTTON_BEHAVIORS(X)                                                                 \
    X(button, "button", 4)                                                                         \
    X(check, "check", 5)                                                                           \
    X(menucheck, "menucheck", 5)                                                                   \
    X(radio, "radio", 6)                                                                           \
    X(menuradio, "menuradio", 6)                                                                   \
    X(clickable, "clickable", 4)                                                                   \
    X(switch_button, "switch", 6)                                                                  \
    X(file, "file", 36)                                                                            \
    X(path_select, "path-select", 37)                                                              \
    X(label, "label", 38)
#define VANTLE_SELECT_BEHAVIORS(X)                                                                 \
    X(select, "select", 7)                                                                         \
    X(dropdown_select, "dropdown-select", 9)                                                       \
    X(tree, "tree", 7)                                                                             \
    X(tree_checkmarks, "tree-checkmarks", 8)
#define VANTLE_EDIT_BEHAVIORS(X)                                                                   \
    X(edit, "edit", 2)                                                                             \
    X(masked_edit, "masked-edit", 2)                                                               \
    X(number, "number", 3)                                                                         \
    X(password, "password", 12)                                                                    \
    X(decimal, "decimal", 15)                                                                      \
    X(currency, "currency", 16)                                                                    \
    X(url, "url", 33)
#define VANTLE_HTMLAREA_BEHAVIORS(X) X(htmlarea, "htmlarea", 11)
#define VANTLE_FRAME_BEHAVIORS(X)                                                                  \
    X(frame, "frame", 25)                                                                          \
    X(history, "history", 1)                                                                       \
    X(frame_set, "frame-set", 26)                                                                  \
    X(form, "form", 35)                                                                            \
    X(style_bag, "style-bag", 1)
#define VANTLE_RANGE_BEHAVIORS(X)                                                                  \
    X(slider, "slider", 14)                                                                        \
    X(progress, "progress", 13)                                                                    \
    X(scroll_bar, "scroll-bar", 17)                                                                \
    X(file_icon, "file-icon", 1)
#define VANTLE_HYPERLINK_BEHAVIORS(X) X(hyperlink, "hyperlink", 18)
#define VANTLE_MENU_BEHAVIORS(X)                                                                   \
    X(menu_bar, "menu-bar", 19)                                                                    \
    X(menu, "menu", 20)                                                                            \
    X(popup_menu, "popup-menu", 21)                                                                \
    X(popup_selector, "popup-selector", 21)
#define VANTLE_EDITOR_BEHAVIORS(X)                                                                 \
    X(plaintext, "plaintext", 10)                                                                  \
    X(richtext, "richtext", 30)
#define VANTLE_LIST_BEHAVIORS(X)                                                                   \
    X(expandable_list, "expandable-list", 29)                                                      \
    X(collapsible_list, "collapsible-list", 29)
#define VANTLE_DATE_BEHAVIORS(X)                                                                   \
    X(calendar, "calendar", 23)                                                                    \
    X(date, "date", 23)                                                                            \
    X(time, "time", 24)
#define VANTLE_EFFECT_BEHAVIORS(X)                                                                 \
    X(reflection, "reflection", 1)                                                                 \
    X(magnifier, "magnifier", 1)                                                                   \
    X(resizer, "resizer", 1)                                                                       \
    X(marquee, "marquee", 1)
#define VANTLE_COLUMN_RESIZER_BEHAVIORS(X) X(column_resizer, "column-resizer", 1)
#define VANTLE_PAGER_BEHAVIORS(X) X(pager, "pager", 1)

#define VANTLE_BUILTIN_BEHAVIORS(X)                                                                \
    VANTLE_BUTTON_BEHAVIORS(X)                                                                     \
    VANTLE_SELECT_BEHAVIORS(X)                                                                     \
    VANTLE_EDIT_BEHAVIORS(X)                                                                       \
    VANTLE_HTMLAREA_BEHAVIORS(X)                                                                   \
    VANTLE_FRAME_BEHAVIORS(X)                                                                      \
    VANTLE_RANGE_BEHAVIORS(X)                                                                      \
    VANTLE_HYPERLINK_BEHAVIORS(X)                                                                  \
    VANTLE_MENU_BEHAVIORS(X)                                                                       \
    VANTLE_EDITOR_BEHAVIORS(X)                                                                     \
    VANTLE_LIST_BEHAVIORS(X)                                                                       \
    VANTLE_DATE_BEHAVIORS(X)                                                                       \
    VANTLE_EFFECT_BEHAVIORS(X)                                                                     \
    VANTLE_COLUMN_RESIZER_BEHAVIORS(X)                                                             \
    VANTLE_PAGER_BEHAVIORS(X)

enum class builtin_behavior : int {
#define VANTLE_BUILTIN_ID(id, name, number) id,
    VANTLE_BUILTIN_BEHAVIORS(VANTLE_BUILTIN_ID)
#undef VANTLE_BUILTIN_ID
        count
};
constexpr int builtin_behavior_count = int(builtin_behavior::count);

// The name and type number of a built-in kind.
const char* builtin_behavior_name(builtin_behavior kind);
int builtin_type_number(builtin_behavior kind);

// The factory a built-in kind was registered with (its name string is the behaviours' name);
// null before registration.
ctl_factory* builtin_factory(builtin_behavior kind);

// A built-in behaviour: its name is its factory's name string, its type number the table's.
class builtin_ctl : public ctl {
public:
    explicit builtin_ctl(builtin_behavior behavior_kind) : kind(behavior_kind) {}
    tool::string name() const override;
    int class_number() const override { return builtin_type_number(kind); }

    const builtin_behavior kind;
};

// Whether the text is the word, ASCII letters compared without regard to case (the word is
// given in lower case).
inline bool is_word_ignoring_case(const tool::ustring& text, const char* word) {
    int i = 0;
    for (; word[i]; ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        if (i >= text.length() || c != char16_t(static_cast<unsigned char>(word[i]))) return false;
    }
    return i == text.length();
}

// A number that the whole text spells (blanks around it allowed); the default otherwise.
double number_or(const tool::ustring& text, double default_value);
// The number of the element's attribute; the default when it is absent or not a number.
double attribute_number(block* element, uint32_t id, double default_value);

// Makes the factory of a built-in kind, keeps it as that kind's factory and registers it.
void register_builtin(builtin_behavior kind, ctl* (*make)(builtin_behavior));

template <class Behavior>
void register_builtin(builtin_behavior kind) {
    // A method of the behaviour named release() would silently override the reference count's
    // (LONG is int here) and the object would never be freed, or freed early.
    static_assert(std::is_same<decltype(&Behavior::release), LONG (tool::resource::*)()>::value,
                  "a behaviour must not declare release(): it overrides tool::resource::release");
    register_builtin(kind, [](builtin_behavior k) -> ctl* { return new Behavior(k); });
}

// The family registrars, called by register_builtin_behaviors in this order. A family that
// is not built yet registers nothing; its issue fills its registrar in.
void register_button_behaviors();
void register_file_picker_behaviors(); // called by the button family, before "label"
void register_select_behaviors();
void register_edit_behaviors();
void register_htmlarea_behavior();
void register_frame_behaviors();
void register_range_behaviors();
void register_hyperlink_behavior();
void register_menu_behaviors();
void register_list_behaviors();
void register_date_behaviors();
void register_effect_behaviors();
void register_column_resizer_behavior();
void register_pager_behavior();

// The editors' registrar ("plaintext", "richtext"), which the editors subsystem installs
// before start-up; while it has none the two names stay unregistered.
using behavior_registrar = void (*)();
void set_editor_behaviors_registrar(behavior_registrar registrar);

// Fills the element-definition table, then registers every family in order. Run once at
// process attach; the release at detach empties the registry.
void register_builtin_behaviors();
void release_builtin_behaviors();

} // namespace html
