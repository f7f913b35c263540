// The editor view's hooks answered through its element and the element's view.
#include "editors/element_editor_view.h"

#include "api/include/vantle_window.h"
#include "core/tool_symbol.h"
#include "core/tool_symbol_atoms.h"
#include "css/color_values.h"
#include "css/html_style.h"
#include "dom/html_attributes.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_length.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "editors/editor_commands.h"
#include "editors/plain_text.h"
#include "net/html_request.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_html_format.h"
#include "richdoc/rich_nodes.h"
#include "richdoc/rich_tags.h"
#include "richdoc/rich_visitor.h"
#include "richdoc/url_image_table.h"
#include "view/clipboard/clipboard_data.h"
#include "view/editor_options.h"
#include "view/html_event.h"
#include "view/html_view.h"

#include <cstring>
#include <unordered_set>

namespace {

// The caret's element timer.
constexpr uint32_t caret_timer_cookie = 1;
// Start and stop pass the same cookie and this same constant, so the stop call names exactly the
// timer that was started.
constexpr int behavior_timer = 1;
// Drag effects.
constexpr uint32_t effect_copy = 1, effect_move = 2;
constexpr int cut_command = 260;

// Lengths are compared first, so a prefix does not match. Only A to Z are folded, by adding 32:
// "MergeCode" equals "mergecode", while accented letters must match exactly. The second string
// must end in a zero character.
bool equal_ignoring_case(const tool::ustring& a, const char16_t* b) {
    int n = int(std::char_traits<char16_t>::length(b));
    if (a.length() != n) return false;
    for (int i = 0; i < n; ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The widgets the document holds, found from its root down through children and the objects
// of text: a widget that left the document may keep a link to a paragraph that is gone, so the
// widget's own links are not followed.
std::unordered_set<const rubric::node*> held_widgets(rubric::document* d) {
    std::unordered_set<const rubric::node*> held;
    // An explicit stack instead of recursion, so deep nesting costs no call depth. The visiting
    // order does not matter because the result is a set.
    tool::array<rubric::node*> pending;
    if (d && d->root()) pending.push(d->root());
    while (!pending.is_empty()) {
        rubric::node* n = pending.pop();
        if (!n) continue;
        // The walk goes on below a widget, so one nested inside another is found too.
        if (n->kind() == rubric::kind_widget) held.insert(n);
        for (int i = 0; i < n->child_count(); ++i)
            pending.push(n->child(i));
        // The bound is inclusive: last_position is itself a position to ask. Nodes without text
        // skip the loop at its first test.
        for (int i = 0; n->holds_text() && i <= n->last_position(); ++i)
            if (tool::handle<rubric::node> object = n->object_at(i)) pending.push(object.ptr());
    }
    return held;
}

// The rich tag's name: the table's upper-case one, or the kept unmodelled name.
tool::string rich_tag_name(uint32_t tag) {
    // A tag below the table's size is an index into it; a tag equal to the size already takes the
    // kept name.
    return tag < uint32_t(rubric::tag_table_size) ? tool::string(rubric::tag_table[tag])
                                                  : tool::tag_name_of(int(tag));
}

// Declared ahead because this function and append_child_elements call each other, once for each
// level of nesting.
tool::handle<html::block> element_from_node(rubric::node* n, bool live);

// Each child node of the source that makes an element, appended to the target in order.
void append_child_elements(html::block* target, rubric::node* source, bool live) {
    // A child that makes no element is left out of the live copy only; the source node still holds
    // it.
    for (int i = 0; i < source->child_count(); ++i) {
        rubric::node* child = source->child(i);
        if (!child) continue;
        tool::handle<html::block> made = element_from_node(child, live);
        if (made) (void)target->append_child(made.ptr());
    }
}

// A paragraph becomes a para with its text (object characters, pictures say, give nothing), an
// element node a container with its children; other kinds give nothing. The attributes are
// stripped as the widget's own are.
tool::handle<html::block> element_from_node(rubric::node* n, bool live) {
    int kind = n->kind();
    if (kind != rubric::kind_paragraph && kind != rubric::kind_element) return nullptr;
    tool::string tag = rich_tag_name(n->tag);
    if (tag.is_empty()) return nullptr;
    // The rich table's names are upper case, so the name is lowered before the lookup of the
    // element tag.
    uint32_t id = html::tag_id_by_name(tag.to_lower());
    tool::handle<html::block> made;
    if (kind == rubric::kind_paragraph)
        made = new html::para(id);
    else
        made = new html::block_container(id);
    // Works on a copy: stripping the node's own list would take the attributes out of the document
    // as well.
    html::attribute_list attributes = n->attributes;
    strip_widget_attributes(attributes, live);
    made->set_attributes(attributes);
    if (kind == rubric::kind_element) {
        append_child_elements(made.ptr(), n, live);
        return made;
    }
    const auto* p = static_cast<const rubric::paragraph*>(n);
    tool::array<char16_t> text;
    // Characters on either side of an object close up: "ab", an object and "c" give the text
    // "abc". A paragraph holding nothing but objects gets no text at all.
    for (int i = 0; i < p->char_count(); ++i)
        if (!p->char_record_at(i).is_object()) text.push(p->chars()[i]);
    if (!text.is_empty()) (void)made->append_text(html::wchars(text.head(), text.size()));
    return made;
}

// The runtime style's display override: none while the widget is out of the document. The
// element stays a child of the editor's element, its behaviour and state with it.
void set_hidden(html::view* v, html::block* e, bool hidden) {
    // The hidden state is read back from the runtime style rather than kept in a flag. Placing and
    // drawing both come through here for each bound widget, so the early return keeps an unchanged
    // state from dropping the style each time.
    bool now = e->runtime_style && e->runtime_style->rect.display == html::display_none;
    if (now == hidden) return;
    if (hidden) {
        if (!e->runtime_style) e->runtime_style = new html::style();
        e->runtime_style->rect.display = html::display_none;
        e->drop_style();
        return;
    }
    // The runtime style exists here: showing gets past the early return only when the override was
    // found in it. Just the display property is removed, so other runtime settings stay.
    e->runtime_style->remove_property("display");
    e->drop_style();
    (void)e->get_style(v);
    // Needed after the style is dropped and computed again, since the element comes back with a
    // display value it did not have while hidden.
    v->refresh_element(e);
}

} // namespace

// The merge-code refusal comes first and holds even when live widgets are allowed. Otherwise the
// live option admits every tag, and without it only select, textarea, button and the listed input
// types pass.
bool widget_may_live(const tool::string& tag, const html::attribute_list& attributes, bool live) {
    tool::ustring type = attributes.value_or_empty(html::attr_type);
    if (equal_ignoring_case(type, u"mergecode")) return false;
    if (live) return true;
    const char* t = tag.c_str();
    if (strcasecmp(t, "select") == 0 || strcasecmp(t, "textarea") == 0 ||
        strcasecmp(t, "button") == 0)
        return true;
    if (strcasecmp(t, "input") != 0) return false;
    // This is a list of what is allowed, so an unlisted type is refused: an input of type "file"
    // gets a live element only with the live option.
    static const char16_t* const plain_types[] = {
        u"",      u"text",   u"password", u"checkbox", u"radio",  u"button", u"submit",
        u"reset", u"hidden", u"number",   u"email",    u"search", u"tel",    u"url"};
    for (const char16_t* p : plain_types)
        if (equal_ignoring_case(type, p)) return true;
    return false;
}

// Does nothing with the live option on. Otherwise it edits the caller's list in place, so callers
// pass a copy of the node's attributes.
void strip_widget_attributes(html::attribute_list& attributes, bool live) {
    if (live) return;
    // Runs from the end because a removal shifts the later entries down; going forward would skip
    // the one after each removal.
    for (int i = attributes.size() - 1; i >= 0; --i) {
        const char* name = attributes.name_at(i);
        uint32_t id = attributes.at(i).id;
        bool bearing = id == html::attr_style || id == html::attr_prototype ||
                       (name && strcasecmp(name, "behavior") == 0);
        if (bearing) (void)attributes.remove(id);
    }
}

// Null without an element as well as without a view, so one test of the result covers both in the
// callers.
html::view* element_editor_view::element_view() const {
    return element_ ? element_->get_view() : nullptr;
}

// Focus on a descendant counts too, so the editor still reports focus while a live widget inside
// it has it. The base class's flag is used only when there is no view.
bool element_editor_view::has_focus() {
    html::view* v = element_view();
    if (!v) return editor_view::has_focus();
    html::block* focus = v->focus_element;
    return focus && (focus == element_ || focus->is_inside(element_, true));
}

uint32_t element_editor_view::selection_background() {
    html::view* v = element_view();
    if (!element_ || !v) return 0xFF00000Du;
    tool::handle<html::style> s = element_->get_style(v);
    return s ? s->chars.selection_background_color : 0xFF00000Du;
}

uint32_t element_editor_view::selection_text_color() {
    html::view* v = element_view();
    if (!element_ || !v) return 0xFF00000Eu;
    tool::handle<html::style> s = element_->get_style(v);
    return s ? s->chars.selection_color : 0xFF00000Eu;
}

// The read-only state is looked up on the editor's element alone, the disabled state on it and
// every ancestor: a disabled container stops editing, a read-only one does not. Without an element
// the undo stack alone decides.
bool element_editor_view::is_editable() {
    if (!undo_history()) return false;
    if (!element_) return true;
    uint64_t own = element_->get_state(false);
    if (own & html::STATE_READONLY) return false;
    for (html::block* b = element_; b; b = b->parent)
        if (b->get_state(false) & html::STATE_DISABLED) return false;
    return true;
}

// Asks the base class first, then the pending resources, and only then makes a request. The
// permission tests apply to that last way alone.
bool element_editor_view::request_resource(const tool::string& url, int kind, int flag) {
    if (ruled_editor_view::request_resource(url, kind, flag)) return true;
    if (deliver_pending_resource(url, kind, flag)) return true;
    html::view* v = element_view();
    if (!v || url.is_empty()) return false;
    // A remote page's editor loads only what its document may load.
    html::document* d = element_->get_document();
    if (d && !d->may_load(url)) return false;
    // Content pasted, dropped or inserted by a script arrives while no load runs: its file:
    // URLs stay unloaded unless the host allows them.
    if (!is_busy() && rubric::is_file_url(url) &&
        !html::editor_option_set(v, html::editor_pasted_file_urls))
        return false;
    tool::handle<html::pump::request> r(new html::pump::request(url, uint32_t(kind)));
    r->requester = element_;
    // The flag travels as a decimal text parameter, 3 as "3"; a flag of zero adds no parameter.
    if (flag) r->parameters.push({tool::ustring(u"parameter"), tool::ustring::format(u"%d", flag)});
    // A request answered at once (a local file) brings its bytes back in the request itself.
    if (v->request_data(*r) && !r->data.is_empty()) (void)on_data_arrived(*r);
    // True says that a request was made, not that its bytes have arrived.
    return true;
}

// An editor without a document counts as local; with one, the document's file permission decides.
bool element_editor_view::may_use_local_files() {
    html::document* d = element_ ? element_->get_document() : nullptr;
    return !d || d->may_use(VANTLE_FEATURE_FILE_IO);
}

bool element_editor_view::horizontal_overflow() {
    html::view* v = element_view();
    if (!element_ || !v) return editor_view::horizontal_overflow();
    tool::handle<html::style> s = element_->get_style(v);
    return s && s->rect.overflow_x != html::UNDEFINED_INT && s->rect.overflow_x != 0;
}

void element_editor_view::invalidate(const gool::rect& area) {
    html::view* v = element_view();
    if (v) v->invalidate_element(element_, area);
}

// Every id shares one cookie on the element, so the timer itself does not tell which id it runs
// for; the id is kept in a field. Both fields are set before the view test and so are recorded
// even without a view.
void element_editor_view::set_caret_timer(int id, int32_t period_ms) {
    caret_timer_id_ = id;
    caret_period_ = period_ms;
    html::view* v = element_view();
    if (!v) return;
    if (period_ms > 0)
        v->start_element_timer(element_, uint32_t(period_ms), caret_timer_cookie, 0,
                               behavior_timer);
    else
        v->stop_element_timer(element_, caret_timer_cookie, 0, behavior_timer);
}

// The fields are set before the element is told, so whatever reads them during the two calls below
// sees the new position and extent.
void element_editor_view::scroll_changed(gool::point position, gool::size extent) {
    scroll_ = position;
    content_ = extent;
    html::view* v = element_view();
    if (!v) return;
    element_->refresh_scroll_ranges(v, false);
    element_->set_scroll_position(position, false);
}

// Allowed unless the attribute says "no", in any letter case. A missing attribute or any other
// value, "false" included, allows images.
bool element_editor_view::allow_clipboard_images() {
    if (!element_) return true;
    tool::ustring value;
    if (!element_->attributes.get(uint32_t(html::attribute_id_by_cstr("allow-clipboard-images")),
                                  value))
        return true;
    return !equal_ignoring_case(value, u"no");
}

// Only an answer above zero accepts the word; zero and negative answers both make it count as
// misspelled.
bool element_editor_view::check_word(const char16_t* text, int count) {
    int answer = spell_check(tool::ustring(text, count));
    return answer > 0;
}

// Passes on 1 when there is something to undo, else 0; a view without an undo stack gives 0.
void element_editor_view::document_changed() {
    rubric::undo_stack* history = undo_history();
    after_change(history && history->can_undo() ? 1 : 0);
}

void element_editor_view::undo_state_changed(int flag) {
    before_change(flag);
}

// Both forms of the selection are built before the drag starts, so the data does not depend on
// what happens to the document during it. Nothing is dragged when the selection yields no range.
void element_editor_view::start_drag(bool) {
    selection().clear_drop_caret();
    html::view* v = element_view();
    if (!v || !document()) return;
    v->set_capture(nullptr);
    rubric::visitor range(document());
    if (!visit_selection(range)) return;
    tool::array<char16_t> plain;
    rubric::collect_plain_text(range, plain);
    tool::string html_text = rubric::make_html_format(this, range);
    tool::handle<html::clipboard::data> data(new html::clipboard::data());
    data->add_item(new html::clipboard::text_item(plain.head(), plain.size()));
    data->add_item(new html::clipboard::html_item(html_text));
    // Read once and used twice, so the effects offered and the decision to cut afterwards rest on
    // the same answer. A read-only view offers copying only.
    bool editable = is_editable();
    int effect =
        v->do_drag_drop(element_, data, editable ? effect_copy | effect_move : effect_copy);
    // The selection is cut only after the drag has returned exactly the move effect; a copy or any
    // other result leaves it in place.
    if (effect == int(effect_move) && editable) (void)execute(cut_command, 0, 0);
}

void element_editor_view::typing_state_changed(int force) {
    update_rulers();
    current_block_changed();
    html::view* v = element_view();
    if (!v) return;
    tool::array<tool::string> names;
    (void)current_object_names(names);
    int mode = selection().mode;
    // The sizes are compared before the names, which keeps the loop below inside both arrays.
    bool same = mode == reported_mode_ && names.size() == reported_names_.size();
    for (int i = 0; same && i < names.size(); ++i)
        same = names[i] == reported_names_[i];
    // Reason 0 reports a changed selection mode or list of names, reason 1 a forced report with
    // both unchanged. Unchanged and not forced posts nothing, so moving the caret within the same
    // objects does not flood the host with events.
    uint32_t reason = 0;
    if (same) {
        if (!force) return;
        reason = 1;
    } else {
        reported_names_ = names;
        reported_mode_ = mode;
    }
    v->post_event(html::event_behavior(element_, element_, html::UI_STATE_CHANGED, reason), false);
}

bool element_editor_view::height_follows_content() {
    html::view* v = element_view();
    if (!element_ || !v) return false;
    tool::handle<html::style> s = element_->get_style(v);
    if (!s) return false;
    // The unit is tested before the value because the value is a keyword code only under the
    // keyword unit; in a plain length it is an ordinary number.
    const html::length_value& h = s->rect.height.primary;
    return h.unit == html::unit_keyword &&
           (h.value == html::keyword_min_intrinsic || h.value == html::keyword_max_intrinsic);
}

// Makes the live element for a widget node, measures it and hands its size to the node for the
// text layout. A node that already has one is left alone, so repeated calls add no duplicates.
void element_editor_view::bind_widget(rubric::document* d, rubric::node* n) {
    if (!element_ || !n || n->kind() != rubric::kind_widget) return;
    auto* w = static_cast<rubric::widget*>(n);
    if (w->live) return;
    html::view* v = element_view();
    bool live = v && html::editor_option_set(v, html::editor_live_widgets);
    tool::string tag = rich_tag_name(w->tag);
    if (tag.is_empty() || !widget_may_live(tag, w->attributes, live)) return;
    html::attribute_list attributes = w->attributes;
    strip_widget_attributes(attributes, live);
    tool::handle<html::block> made(new html::block_widget(html::tag_id_by_name(tag.to_lower())));
    made->set_attributes(attributes);
    // The node keeps its children: the widget is saved and copied from them.
    append_child_elements(made.ptr(), w, live);
    (void)element_->append_child(made.ptr());
    // When the element did not become a child here, nothing is recorded and the node stays without
    // a live element.
    if (made->parent != element_) return;
    w->live = made;
    // Recorded before the view test, so unbinding and detaching also find a widget that was bound
    // without a view.
    bound_.push(tool::handle<rubric::widget>(w));
    if (!v) return;
    // Styles must be resolved first: the intrinsic sizes and the margins measured below come from
    // them.
    html::block::resolve_unresolved_styles(v, made.ptr());
    int width = made->max_intrinsic_width(v);
    made->layout_at(v, width, made->max_intrinsic_height(v));
    gool::rect box = made->margin_box(v);
    w->width = box.width();
    w->height = box.height();
    // The baseline is moved from the content box to the margin box, which the width and height
    // describe: 12 in the content with margin 2, border 1 and padding 3 gives 18. A result of zero
    // or less, or beyond the height, becomes the height, which puts the box's bottom on the line.
    w->baseline = made->baseline(v) + made->margins.top + made->borders.top + made->paddings.top;
    if (w->baseline <= 0 || w->baseline > w->height) w->baseline = w->height;
    // The widget's size has just changed, so an earlier layout of the document no longer fits.
    if (d && d->root()) d->root()->reset_layout(false);
}

void element_editor_view::unbind_widget(rubric::node* n) {
    if (!n || n->kind() != rubric::kind_widget) return;
    auto* w = static_cast<rubric::widget*>(n);
    // The list entry goes before the test for a live element, so a widget without one leaves the
    // list too; the loop in detach_widgets relies on this to end.
    for (int i = bound_.size() - 1; i >= 0; --i)
        if (bound_[i].ptr() == w) bound_.remove(i);
    if (!w->live) return;
    // This handle keeps the element alive while the node's link is cleared and the element is
    // taken from its parent.
    tool::handle<html::block> made = w->live;
    w->live = nullptr;
    if (made->parent) (void)html::block::remove_from_parent(made.ptr(), true);
}

void element_editor_view::detach_widgets() {
    // Every bound widget, those that left the document (kept by the undo steps) too.
    while (!bound_.is_empty()) {
        // Holds a counted reference, since unbinding removes the list entry that may be the
        // widget's last owner.
        tool::handle<rubric::widget> w = bound_.last();
        unbind_widget(w.ptr());
    }
}

// True means the element is shown and positioned, which draw_widgets takes as leave to draw it.
// The caller supplies the set of held widgets so that one walk of the document serves the whole
// loop.
bool element_editor_view::place_live_element(html::view* v, rubric::widget* w,
                                             const std::unordered_set<const rubric::node*>& held) {
    if (!w->live) return false;
    // A widget that left the document (deleted, undo may bring it back) keeps its element,
    // and with it the element's state, hidden until it is back.
    if (held.count(w) == 0) {
        set_hidden(v, w->live, true);
        return false;
    }
    // An element that now has another parent is neither shown nor moved from here.
    if (w->live->parent != element_) return false;
    set_hidden(v, w->live, false);
    gool::point at = w->document_origin();
    gool::rect box = to_view_rect(gool::rect(at, gool::size(w->width, w->height)));
    w->live->set_content_origin(v, gool::point(box.left, box.top));
    return true;
}

void element_editor_view::place_widgets() {
    html::view* v = element_view();
    if (!v || bound_.is_empty()) return;
    std::unordered_set<const rubric::node*> held = held_widgets(document());
    for (int i = 0; i < bound_.size(); ++i)
        (void)place_live_element(v, bound_[i], held);
    // Repaints the whole content area, because a moved or hidden widget also uncovers the place
    // where it was.
    v->invalidate_element(element_, gool::rect(gool::point(0, 0), element_->content_size));
}

void element_editor_view::draw_widgets(gool::surface& surface, gool::point origin) {
    html::view* v = element_view();
    if (!v || bound_.is_empty()) return;
    std::unordered_set<const rubric::node*> held = held_widgets(document());
    for (int i = 0; i < bound_.size(); ++i) {
        rubric::widget* w = bound_[i];
        // Placing again just before drawing picks up a scroll or a deletion since the last
        // placement; hidden and moved elements are skipped.
        if (!place_live_element(v, w, held)) continue;
        // The element's origin is relative to the editor, so the surface origin is added: (10, 20)
        // and (50, 100) draw at (60, 120).
        w->live->draw(v, surface,
                      gool::point(origin.x + w->live->content_origin.x,
                                  origin.y + w->live->content_origin.y));
    }
}
