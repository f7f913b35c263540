// The view's media variables and the evaluation of its documents' media conditions.
#include "view/html_view.h"

#include "css/parse/html_style_sheet.h"
#include "css/parse/master_style_sheet.h"
#include "css/style_script_services.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"

namespace html {

bool view::eval_css_script(document* d, style_sheet* program, uint8_t& result) {
    if (!program) return false;
    return css_script_eval_condition(*program, *this, d, result);
}

void view::set_media_var(const tool::ustring& name, const tool::value& value) {
    media_variables.set(name, value);
    (void)evaluate_media(true);
}

void view::set_media_vars(const tool::value& map, bool reset, bool update) {
    if (reset) media_variables.clear();
    struct copier : tool::value_enumerator {
        explicit copier(tool::hash_table<tool::ustring, tool::value>& table) : into(table) {}
        bool on_item(const tool::value& key, const tool::value& item) override {
            if (!key.is_undefined()) into.set(key.to_string(), item);
            return true;
        }
        tool::hash_table<tool::ustring, tool::value>& into;
    } copy(media_variables);
    (void)map.enumerate(copy);
    (void)evaluate_media(update);
}

void view::set_media_type(const char16_t* text, int length, bool reset, bool update) {
    if (reset) media_variables.clear();
    for (int start = 0; text && start < length;) {
        int end = start;
        while (end < length && text[end] != u',')
            ++end;
        int first = start, last = end;
        while (first < last && (text[first] == u' ' || text[first] == u'\t'))
            ++first;
        while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t'))
            --last;
        if (last > first)
            media_variables.set(tool::ustring(text + first, last - first),
                                tool::value::make_bool(true));
        start = end + 1;
    }
    (void)evaluate_media(update);
}

void view::update_media() {
    init_media_vars();
    (void)evaluate_media(true);
}

namespace {

// Runs every condition of the document again; true when a result changed.
bool evaluate_conditions(view& v, document* d) {
    bool changed = false;
    for (int i = 0; i < d->condition_count(); ++i) {
        style_sheet* condition = d->condition_at(i);
        uint8_t before = condition->result;
        if (v.eval_css_script(d, condition, condition->result) && condition->result != before)
            changed = true;
    }
    return changed;
}

} // namespace

bool view::evaluate_media(bool update) {
    block* root = root_element();
    if (!root) return false;
    // The master sheet's conditions hold for whichever view asked last; a change restyles this
    // view's document.
    tool::handle<document> master = master_document();
    bool master_changed = master && evaluate_conditions(*this, master.ptr());
    bool any = master_changed;
    if (master_changed && update && root->class_number() == class_document) {
        root->invalidate_style(true);
        request_element_update(root, true);
    }
    return evaluate_media_below(root, update) || any;
}

bool view::evaluate_media_below(block* element, bool update) {
    if (!element) return false;
    bool any = false;
    // The documents are found without recursion: nested frames may stand deep in the tree.
    tool::array<block*> pending;
    pending.push(element);
    while (!pending.is_empty()) {
        block* b = pending.pop();
        for (int i = b->children.size() - 1; i >= 0; --i)
            if (block* child = b->children[i].ptr()) pending.push(child);
        if (b->class_number() != class_document) continue;
        document* d = static_cast<document*>(b);
        if (!evaluate_conditions(*this, d)) continue;
        any = true;
        if (!update) continue;
        d->invalidate_style(true);
        request_element_update(d, true);
    }
    return any;
}

} // namespace html
