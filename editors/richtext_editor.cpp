// The rich-text editor behaviour: attaching to the element, its events, sizes, painting and
// value, the numbered methods, the named commands and the change notifications.
#include "editors/richtext_editor.h"

#include "behaviors/edit_ctl.h"
#include "core/tool_utf.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "dom/html_writer.h"
#include "editors/editor_commands.h"
#include "editors/plain_text.h"
#include "graphics/gool_surface.h"
#include "platform/user32/user32.h"
#include "richdoc/rich_html_format.h"
#include "richdoc/rich_visitor.h"
#include "richdoc/style_pool.h"
#include "script_dom/element_class.h"
#include "view/clipboard/clipboard_data.h"
#include "view/html_view.h"

#include <cstring>

using html::block;
using html::view;

namespace {

// Marks the current-block cache as stale: current_block_changed() stores this value in the cache's
// block field, and current_block() computes the cache again when it finds it there.
constexpr int32_t undetermined = int32_t(0x80000000);
// The element timer that drives the view's caret timer: behaviour kind, id 1.
constexpr int element_timer_kind = 1;
constexpr uint32_t element_timer_id = 1;
// Loaded when the value is empty; the load takes sizeof less one as the length, which leaves out
// the closing zero.
constexpr char blank_document[] = "<html><body></body></html>";
// The system's drop effect of a move.
constexpr uint32_t drop_effect_move = 2;

uint32_t attribute_id(const char* name) {
    return uint32_t(html::attribute_id_by_cstr(name));
}

} // namespace

richtext_editor::richtext_editor(html::builtin_behavior kind) : html::builtin_ctl(kind) {}

richtext_editor::~richtext_editor() {
    toolbar_element_ = nullptr;
    context_menu_ = nullptr;
    element_style_ = nullptr;
}

// The left and top border plus padding: a border of 1 and a padding of 4 give 5. Incoming points
// have this subtracted to reach the editor view's coordinates, and areas going out have it added.
// With no element bound it is 0, 0.
gool::point richtext_editor::content_offset() const {
    html::block* e = element();
    if (!e) return gool::point(0, 0);
    return gool::point(e->borders.left + e->paddings.left, e->borders.top + e->paddings.top);
}

// --- Attaching ---

void richtext_editor::attach(view* v, block* e) {
    bind_element(e);
    // The busy state spans the style, the attributes and the first load, and ends just before the
    // element's update is requested.
    set_busy(true);
    tool::handle<html::style> st = e->get_style(v);
    if (st) {
        // Either condition is enough to turn wrapping on. An element without a style keeps the
        // wrap mode it had.
        bool wraps = st->chars.text_wrap == 1 || (st->rect.overflow_x == 0);
        set_wrap_mode(wraps ? 1 : 0);
    }
    // Comes before the value is loaded below, so the default style already holds the element's
    // font and colour when the document is built.
    apply_element_style(v, e);
    tool::ustring ruler;
    // A "ruler" attribute that is found turns the rulers on whatever its value, except for "off".
    set_rulers_flag(e->attributes.get(attribute_id("ruler"), ruler) && ruler != u"off");
    tool::ustring content_style = e->attributes.value_or_empty(attribute_id("content-style"));
    if (!content_style.is_empty()) {
        html::document* d = e->get_document();
        // The address is resolved against the page's document; with no document it stays empty and
        // nothing is requested.
        tool::string url = d ? d->resolve_url_w(content_style) : tool::string();
        if (!url.is_empty()) (void)request_resource(url, resource_style_sheet, 1);
    }
    // For the type "textarea" the text mode becomes 1 with wrap="off" and 2 otherwise; for other
    // types it keeps its value.
    if (html::is_word_ignoring_case(e->attributes.value_or_empty(html::attr_type), "textarea"))
        text_mode_ =
            html::is_word_ignoring_case(e->attributes.value_or_empty(attribute_id("wrap")), "off")
                ? 1
                : 2;
    attach_toolbar(v, e);
    // The first value goes straight to set_editor_text, without the changing and changed events
    // that EDIT_SET_TEXT wraps around the same call.
    tool::ustring value = e->attributes.value_or_empty(html::attr_value);
    (void)set_editor_text(v, e, value);
    set_busy(false);
    if (v) v->request_element_update(e, height_follows_content());
}

void richtext_editor::attach_toolbar(view* v, block* e) {
    (void)v;
    // Dropped before the lookup, so when the attribute is gone or selects nothing, on_link no
    // longer takes commands from the old toolbar element.
    toolbar_element_ = nullptr;
    tool::ustring selector = e->attributes.value_or_empty(attribute_id("toolbar"));
    html::document* d = e->get_document();
    if (selector.is_empty() || !d) return;
    // The search starts at the document, so the toolbar may stand anywhere in the page and not
    // only near the editor.
    toolbar_element_ = html::select_first(d, html::wchars(selector.c_str(), selector.length()));
    toolbar_ = html::attach_richtext_toolbar(v, e);
    update_toolbar(v);
}

void richtext_editor::update_toolbar(view* v) {
    // A toolbar whose editor is another element is left alone, so that this editor does not
    // overwrite button states that belong to the other one.
    if (!toolbar_ || !toolbar_->element || toolbar_->editor != element()) return;
    // Drops the cached block fields first, so that facts read through current_block() describe the
    // selection as it is now.
    current_block_changed();
    html::apply_toolbar_states(
        v, toolbar_->element,
        html::button_facts_of(*this, is_editable(), rulers_shown(), allow_clipboard_images()));
}

// Called from attaching, sizing, measuring and painting, so it has to be cheap when nothing
// changed: it compares the style's pointer with the one applied last. Holding that style by handle
// keeps it alive, so a new style cannot turn up at the same address and pass for the old one.
void richtext_editor::apply_element_style(view* v, block* e) {
    if (!e) return;
    tool::handle<html::style> st = e->get_style(v);
    if (!st || st.ptr() == element_style_.ptr()) return;
    element_style_ = st;
    rubric::style* defaults = default_style();
    if (!defaults) return;
    // An element without a font family leaves the default style's family as it was.
    if (!st->chars.font_family.is_empty())
        defaults->chars.font_family = rubric::font_name_pool().intern(st->chars.font_family);
    defaults->chars.font_size = st->chars.font_size;
    // Unset fields get plain values: a font style of 255 becomes 0, and an undefined weight
    // becomes 400, the normal weight in CSS.
    defaults->chars.font_style = st->chars.font_style == 255 ? 0 : st->chars.font_style;
    defaults->chars.font_weight =
        st->chars.font_weight == html::UNDEFINED_INT ? 400 : st->chars.font_weight;
    defaults->chars.color = st->chars.color;
    defaults->chars.text_align = st->para.text_align;
    if (!document()) return;
    // Layout results made with the old font no longer hold, so the root's are reset before the
    // document is laid out again.
    if (document()->root()) document()->root()->reset_layout(false);
    relayout();
}

// --- Value ---

bool richtext_editor::set_editor_text(view* v, block* e, const tool::ustring& text) {
    (void)v;
    html::document* d = e ? e->get_document() : nullptr;
    // The page's own address goes along with both loads; it is empty when the element has no
    // document.
    tool::string base = d ? d->url() : tool::string();
    if (!text.is_empty()) {
        // The load takes bytes, so the length is that of the UTF-8 form and not of the text: a
        // single "é" is one character but two bytes.
        tool::string utf8 = tool::to_utf8(text);
        (void)load_bytes(reinterpret_cast<const uint8_t*>(utf8.c_str()), utf8.length(), &base,
                         true);
        // Set from whether text was given, not from what the document holds after loading.
        // ui_state_changed() later compares it with the document's own answer and corrects it.
        empty_ = false;
    } else {
        (void)load_bytes(reinterpret_cast<const uint8_t*>(blank_document),
                         int(sizeof(blank_document) - 1), &base, false);
        empty_ = true;
    }
    // The cached block fields described the document that has just been replaced.
    current_block_changed();
    return true;
}

bool richtext_editor::get_editor_text(view* v, block* e, tool::ustring& text) {
    (void)v;
    (void)e;
    // Cleared first, so a missing document or a failed save gives an empty text, and the answer is
    // still true.
    text = tool::ustring();
    if (!document() || !document()->root()) return true;
    tool::array<uint8_t> bytes;
    if (!save_html(bytes, tool::string(), 5)) return true;
    int n = bytes.size();
    // Zero bytes at the end are not part of the text: the bytes 'a', 0, 0 give a length of 1.
    // Zeros further in are kept.
    while (n > 0 && bytes[n - 1] == 0)
        --n;
    text = tool::from_utf8(reinterpret_cast<const char*>(bytes.head()), n);
    return true;
}

bool richtext_editor::set_value(view* v, block* e, const tool::value& value) {
    return set_editor_text(v, e, value.to_string());
}

bool richtext_editor::get_value(view* v, block* e, tool::value& value) {
    tool::ustring text;
    if (!get_editor_text(v, e, text)) return false;
    value = tool::value::make_string(text.c_str(), text.length());
    return true;
}

// An editor without a document counts as empty.
bool richtext_editor::is_empty(block* e, bool& empty) {
    (void)e;
    empty = document() ? document()->is_empty() : true;
    return true;
}

// --- Change notifications ---

bool richtext_editor::send_before_change(view* v, block* e, uint32_t reason) {
    if (!v || !e) return false;
    html::event_behavior ev(e, e, html::EDIT_VALUE_CHANGING, reason);
    return v->send_behavior_event(ev);
}

bool richtext_editor::post_after_change(view* v, block* e, uint32_t reason) {
    if (!v || !e) return false;
    v->post_event(html::event_behavior(e, e, html::EDIT_VALUE_CHANGED, reason), false);
    // The changed event is already posted by now; an element without a parent just skips the
    // layout part.
    if (!e->parent) return true;
    // A box sized by its content is laid out again when the change moved the measure it
    // follows: its intrinsic width, or the document's height.
    tool::handle<html::style> st = e->get_style(v);
    // Tells whether the element's width is the given keyword; false when it has no style.
    auto width_is = [&](int keyword) { return st && st->rect.width.primary.is_keyword(keyword); };
    int width = 0;
    // One measure at most is followed, with the intrinsic widths ahead of the height. Each is
    // compared with the value kept from the last change: if the width was 200 and is now 230, 230
    // is kept and an update requested, while another change that leaves it at 230 requests
    // nothing.
    if (width_is(html::keyword_min_intrinsic)) {
        (void)min_intrinsic_width(v, e, width);
        if (width != last_min_width_) {
            last_min_width_ = width;
            v->request_element_update(e, true);
        }
    } else if (width_is(html::keyword_max_intrinsic)) {
        (void)max_intrinsic_width(v, e, width);
        if (width != last_max_width_) {
            last_max_width_ = width;
            v->request_element_update(e, true);
        }
    } else if (height_follows_content()) {
        // Without a document the height counts as 0.
        int32_t height = document() ? document()->extent().height : 0;
        if (height != last_height_) {
            last_height_ = height;
            v->request_element_update(e, true);
        }
    }
    return true;
}

// The answer to the event is dropped here, so a handler cannot stop the change through this hook.
void richtext_editor::before_change(int reason) {
    (void)send_before_change(element_view(), element(), uint32_t(reason));
}

void richtext_editor::after_change(int reason) {
    // Done before the event is posted, so that whoever handles it reads fresh block fields.
    current_block_changed();
    (void)post_after_change(element_view(), element(), uint32_t(reason));
}

void richtext_editor::notify_editor(int code) {
    (void)code;
    current_block_changed();
    if (element_view() && element()) element_view()->refresh_element(element());
}

// Runs when UI_STATE_CHANGED or EDIT_VALUE_CHANGED reaches this element, the second being what
// post_after_change() posts. It brings the toolbar, the script side, the scroll position and the
// empty state into line with the document.
void richtext_editor::ui_state_changed(view* v, block* e) {
    current_block_changed();
    update_toolbar(v);
    (void)qrl::element_call_update_ui(e);
    if (!v) return;
    // An editor that fits in its ancestors is brought into view whole; a larger one shows the
    // caret's surroundings.
    if (e->fits_in_ancestors(v)) {
        (void)v->scroll_to_view(e, false, 2);
    } else {
        // The caret box is in document coordinates. Taking off the scroll position and adding the
        // content offset makes it relative to the element: a left edge of 300 with a scroll of 250
        // and an offset of 5 gives 55.
        gool::rect caret = selection().caret_box;
        gool::point scroll = scroll_position();
        gool::point origin = content_offset();
        caret.offset(origin.x - scroll.x, origin.y - scroll.y);
        // Grown by 10 on each side before the test for emptiness, so a caret box of no width is 20
        // wide by then and still gets scrolled to.
        caret = gool::rect(caret.left - 10, caret.top - 10, caret.right + 10, caret.bottom + 10);
        if (e->parent && !caret.is_empty())
            (void)v->scroll_into_view_now(e->parent, caret + e->position_in_view(v), false, 2);
    }
    bool now_empty = true;
    (void)is_empty(e, now_empty);
    // An update is requested only when the state flips, as when the first character is typed or
    // the last one deleted, not on each change.
    if (now_empty != empty_) {
        empty_ = now_empty;
        v->request_element_update(e, false);
    }
}

// --- Host hooks of the editor view ---

void richtext_editor::invalidate(const gool::rect& area) {
    element_editor_view::invalidate(area + content_offset());
}

void richtext_editor::set_cursor(int kind) {
    element_editor_view::set_cursor(kind);
    // Kept so that on_mouse() can hand the cursor back in the event it is handling.
    cursor_ = kind;
}

// --- Events ---

bool richtext_editor::on_mouse(view* v, block* e, html::event_mouse& ev) {
    // Mouse events aimed at elements inside the editor are not handled here.
    if (ev.target.ptr() != e) return false;
    fit_viewport(e);
    // Focus is taken while the press is still sinking, before the same press is handled below. It
    // stays where it is when the editor or something inside it already has it. The answer is
    // false, so the press goes on.
    if (ev.event_code == (html::MOUSE_DOWN | html::SINKING)) {
        if (v && (!v->focus_element || !v->focus_element->is_inside(e, true)))
            (void)v->set_focus_element(e, 1);
        return false;
    }
    if (ev.event_code & html::SINKING) return false;
    uint32_t code = ev.plain_code();
    // With -1 set beforehand, any other value after the call below means the editor view chose a
    // cursor during this event.
    cursor_ = -1;
    // The capture keeps a drag's events coming when the pointer leaves the element. On release it
    // is given up only if this element still holds it.
    if (v && code == html::MOUSE_DOWN) v->set_capture(e);
    if (v && code == html::MOUSE_UP && v->get_capture() == e) v->set_capture(nullptr);
    gool::point origin = content_offset();
    // This is the editor view's overload, which takes plain numbers. It gets the point relative to
    // the content: x 25 with an offset of 5 arrives as 20.
    if (on_mouse(int(code), int(ev.buttons()), int(ev.modifiers()),
                 gool::point(ev.x - origin.x, ev.y - origin.y))) {
        if (cursor_ != -1) {
            ev.cursor = cursor_;
            return true;
        }
        return true;
    }
    // The editor view did not take the event, so the cursor comes from the element's style, with 0
    // when that is undefined or there is no style.
    tool::handle<html::style> st = e->get_style(v);
    int32_t c = st ? st->chars.cursor : 0;
    ev.cursor = c == html::UNDEFINED_INT ? 0 : c;
    return false;
}

bool richtext_editor::on_key(view* v, block* e, html::event_key& ev) {
    (void)v;
    if (ev.event_code & html::SINKING) return false;
    if (!ev.target || !ev.target->is_inside(e, true)) return false;
    fit_viewport(e);
    // A character typed with Alt alone is left to others. The comparison is exact, so Alt together
    // with another modifier still reaches the editor.
    if (ev.plain_code() == html::KEY_CHAR && ev.modifiers() == html::MODIFIER_ALT) return false;
    return editor_view::on_key(ev);
}

bool richtext_editor::on_focus(view* v, block* e, html::event_focus& ev) {
    if (ev.event_code & html::SINKING) return false;
    uint32_t code = ev.plain_code();
    if (code == html::GOT_FOCUS) {
        fit_viewport(e);
        // The lookup is repeated on each focus, so a toolbar element added to the page after
        // attaching is found.
        attach_toolbar(v, e);
        // An editor that cannot be edited asks for no input method.
        ev.wants_ime = is_editable();
        if (v) (void)v->scroll_to_view(e, false, 2);
        bool answer = editor_view::on_focus(true, false);
        // Has to follow the editor view's own focus handling, because draw_content() asks the view
        // for its focus to decide whether the placeholder shows.
        refresh_placeholder(v, e);
        return answer;
    }
    if (code != html::LOST_FOCUS) return false;
    bool answer = editor_view::on_focus(false, false);
    refresh_placeholder(v, e);
    return answer;
}

// The placeholder shows only without the focus: an empty editor with one is painted again
// whenever its focus changes, as the view's focus repaint covers only the selection.
void richtext_editor::refresh_placeholder(view* v, block* e) {
    if (v && empty_ && e->attributes.contains(html::attr_novalue)) v->refresh_element(e);
}

bool richtext_editor::on_timer(view* v, block* e, uint32_t timer_id, int kind) {
    (void)v;
    if (kind != element_timer_kind || timer_id != element_timer_id) return false;
    // Without the focus the tick is accepted but not passed on, so the view's caret timer does not
    // run.
    if (!e->state.has(html::STATE_FOCUS)) return true;
    (void)editor_view::on_timer(caret_timer_id());
    return true;
}

bool richtext_editor::on_scroll(view* v, block* e, html::event_scroll& ev) {
    (void)v;
    (void)e;
    if (ev.event_code & html::SINKING) return false;
    gool::size page = viewport_size();
    gool::point now = scroll_position();
    gool::size content = content_extent();
    // Only the axis of the event is moved; the other keeps its present position.
    bool vertical = ev.vertical;
    int32_t pos = vertical ? now.y : now.x;
    int32_t extent = vertical ? content.height : content.width;
    int32_t page_size = vertical ? page.height : page.width;
    switch (ev.plain_code()) {
    case html::SCROLL_HOME:
        pos = 0;
        break;
    case html::SCROLL_END:
        // Deliberately past the end: the clamp below brings it back to the last full page.
        pos = extent;
        break;
    case html::SCROLL_STEP_PLUS:
        // A step is a tenth of the page: 40 for a page of 400.
        pos += page_size / 10;
        break;
    case html::SCROLL_STEP_MINUS:
        pos -= page_size / 10;
        break;
    case html::SCROLL_PAGE_PLUS:
        pos += page_size;
        break;
    case html::SCROLL_PAGE_MINUS:
        pos -= page_size;
        break;
    case html::SCROLL_POS:
        pos = ev.pos;
        break;
    default:
        return false;
    }
    // Keeps a position between 0 and the extent less one page. With an extent of 1000 and a page
    // of 400 the limit is 600, so SCROLL_END's 1000 becomes 600. Content shorter than the page has
    // a limit of 0 and cannot scroll.
    auto clamp = [](int32_t p, int32_t ext, int32_t pg) {
        int32_t limit = ext - pg < 1 ? 0 : ext - pg;
        return p < 0 ? 0 : p > limit ? limit : p;
    };
    int32_t x = vertical ? now.x : pos;
    int32_t y = vertical ? pos : now.y;
    // Both axes are clamped, so the one not being scrolled is also brought into range if the
    // content has shrunk.
    x = clamp(x, content.width, page.width);
    y = clamp(y, content.height, page.height);
    (void)set_scroll_position(x, y);
    return true;
}

bool richtext_editor::on_exchange(view* v, block* e, html::event_exchange& ev) {
    (void)v;
    if (ev.event_code & html::SINKING) return false;
    uint32_t code = ev.plain_code();
    // Handled ahead of the data tests, as clearing the drop caret needs no data.
    if (code == html::X_DRAG_LEAVE) {
        // Invalidated on both sides of the clearing: first where the drop caret was, then where
        // the caret stands without it.
        selection().invalidate_caret();
        selection().clear_drop_caret();
        selection().invalidate_caret();
        return true;
    }
    auto* data = dynamic_cast<html::clipboard::data*>(ev.data.ptr());
    if (!data) return false;
    auto* html_item = dynamic_cast<html::clipboard::html_item*>(data->find_html_item());
    auto* text_item = dynamic_cast<html::clipboard::text_item*>(data->find_text_item());
    if (!html_item && !text_item) return false;
    // A plain-text editor cannot use HTML alone, so such a drag is refused.
    if (is_plain_text() && !text_item) return false;
    gool::point origin = content_offset();
    bool from_here = ev.source.ptr() == e;
    switch (code) {
    case html::X_DRAG_ENTER:
        (void)track_drop(from_here, ev.x - origin.x, ev.y - origin.y);
        // Entering is accepted whatever the tracking says; each later X_DRAG gives the tracking's
        // own answer.
        return true;
    case html::X_DRAG:
        return track_drop(from_here, ev.x - origin.x, ev.y - origin.y);
    case html::X_DROP: {
        if (!from_here) selection().hide_caret();
        // Any effect other than a move counts as a copy.
        bool copy = ev.effect != drop_effect_move;
        // HTML is preferred when both forms are offered, except in a plain-text editor.
        if (html_item && !is_plain_text()) {
            drop_html(copy, reinterpret_cast<const uint8_t*>(html_item->bytes.c_str()),
                      html_item->bytes.length());
            dropped();
            return true;
        }
        // The text item cannot be null here: either the editor is plain text, which was refused
        // above without one, or there is no HTML item, and then the earlier test required text.
        drop_text(text_item->text, copy);
        return true;
    }
    default:
        return false;
    }
}

// Commands arrive from the attached toolbar (its buttons and their descendants) and from the
// context menu the view opened for this editor only: a button pasted into the document, or
// anywhere else in the page, names no command here.
bool richtext_editor::on_link(view* v, block* e, html::event_link& ev) {
    if (ev.event_code != 0 || !ev.target) return false;
    block* toolbar = toolbar_element_.ptr();
    block* menu = context_menu_.ptr();
    bool from_toolbar = toolbar && ev.target->is_inside(toolbar, true);
    bool from_menu = menu && ev.target->is_inside(menu, true);
    if (!from_toolbar && !from_menu) return false;
    // The name is read from the target itself, not from its ancestors. A target without one gives
    // an empty name to look up.
    tool::ustring command = ev.target->attributes.value_or_empty(html::attr_command);
    return execute_command(v, e, command);
}

bool richtext_editor::on_event(view* v, block* e, html::event_behavior& ev) {
    if (ev.event_code & html::SINKING) return false;
    switch (ev.plain_code()) {
    case html::UI_STATE_CHANGED:
    case html::EDIT_VALUE_CHANGED:
        if (ev.target.ptr() == e) ui_state_changed(v, e);
        // False, so the notification carries on to other handlers.
        return false;
    case html::CONTEXT_MENU_SETUP:
        // The menu the view is about to open for this editor: its items follow the selection,
        // the history and the clipboard.
        if (ev.target.ptr() != e || !ev.source) return false;
        // Remembered so that on_link() accepts commands from this menu's items once it is open.
        context_menu_ = ev.source;
        html::apply_context_menu_states(
            v, ev.source.ptr(),
            html::button_facts_of(*this, is_editable(), rulers_shown(), allow_clipboard_images()));
        return true;
    default:
        return false;
    }
}

// --- Commands and methods ---

bool richtext_editor::execute_command(view* v, block* e, const tool::ustring& name) {
    const editor_commands::named_command* c = editor_commands::find(name);
    if (!c) return false;
    // Command 0 is the ruler toggle, which is carried out here and not by the editor view's
    // execute().
    if (c->command == 0) {
        set_rulers_flag(!rulers_shown());
        gool::size size = viewport_size();
        // Set directly although the size is the same: fit_viewport() would skip the call for an
        // unchanged size.
        set_viewport_size(size.width, size.height);
        if (v && e) v->refresh_element(e);
        return true;
    }
    bool done = execute(c->command, c->argument, 0);
    // Gives the focus back to the editor, as clicking a toolbar button or menu item may have moved
    // it. The command's result is taken before this.
    if (v && e) (void)v->set_focus_element(e, 0);
    return done;
}

bool richtext_editor::on_method_call(view* v, block* e, html::method_params& p) {
    if (p.method_id == html::METHOD_BY_NAME) return builtin_ctl::on_method_call(v, e, p);
    // The record's type follows from the method's number alone, so the caller must pass the one
    // that belongs to it; each case casts it without a test.
    void* record = p.host_record;
    if (!record) return false;
    switch (p.method_id) {
    case html::EDIT_GET_TEXT: {
        auto* r = static_cast<html::edit_text_params*>(record);
        tool::ustring text;
        (void)get_editor_text(v, e, text);
        // The local text is gone on return, so its characters are copied into a buffer that
        // outlives the call.
        tool::array<char16_t>* buffer = html::next_api_string_buffer();
        buffer->set_size(0);
        for (int i = 0; i < text.length(); ++i)
            buffer->push(text[i]);
        buffer->push(0);
        r->text = buffer->head();
        // The closing zero in the buffer is not counted.
        r->length = uint32_t(text.length());
        return true;
    }
    case html::EDIT_SET_TEXT: {
        auto* r = static_cast<html::edit_text_params*>(record);
        // A null text is taken as empty whatever length comes with it, and so loads the blank
        // document.
        tool::ustring text(r->text ? r->text : u"", r->text ? int(r->length) : 0);
        (void)send_before_change(v, e, 4);
        (void)set_editor_text(v, e, text);
        (void)post_after_change(v, e, 4);
        return true;
    }
    case html::EDIT_GET_SELECTION: {
        auto* r = static_cast<html::edit_selection_params*>(record);
        int start = 0, end = 0;
        bool ok = selection_offsets(start, end);
        // Written even when the conversion fails; the answer tells the caller whether to use them.
        r->start = uint32_t(start);
        r->end = uint32_t(end);
        return ok;
    }
    case html::EDIT_SET_SELECTION: {
        auto* r = static_cast<html::edit_selection_params*>(record);
        return select_offsets(int(r->start), int(r->end));
    }
    case html::EDIT_REPLACE_SELECTION: {
        // Command 769 takes its text second, ended by a zero.
        auto* r = static_cast<html::edit_text_params*>(record);
        // The copy supplies the closing zero: the caller gives a length, so its own text need not
        // end in one.
        tool::ustring text(r->text ? r->text : u"", r->text ? int(r->length) : 0);
        (void)execute(769, 0, reinterpret_cast<intptr_t>(text.c_str()));
        return true;
    }
    case html::EDIT_GET_CARET_RECT: {
        auto* r = static_cast<html::edit_caret_rect_params*>(record);
        gool::rect c = selection().caret_box;
        gool::point scroll = scroll_position();
        gool::point origin = content_offset();
        // From document coordinates to the element's: a left edge of 120 with a scroll of 100 and
        // an offset of 5 gives 25.
        r->x = c.left - scroll.x + origin.x;
        r->y = c.top - scroll.y + origin.y;
        r->width = c.right - c.left;
        r->height = c.bottom - c.top;
        return true;
    }
    case html::EDIT_SELECTION_TO_SINK:
    case 10: {
        auto* r = static_cast<html::edit_char_sink_params*>(record);
        // With no callback or no document nothing is sent, and the call still counts as handled.
        if (!r->callback || !document()) return true;
        rubric::visitor w(document());
        (void)visit_selection(w);
        if (p.method_id == 10) {
            tool::string bytes = rubric::make_html_format(this, w);
            // Method 10 sends the HTML format one byte per character. The cast to uint8_t comes
            // first so that a byte of 0xC3 arrives as 0x00C3; a signed char would be widened to
            // 0xFFC3.
            for (int i = 0; i < bytes.length(); ++i)
                r->callback(char16_t(uint8_t(bytes[i])), r->param);
        } else {
            tool::array<char16_t> text;
            rubric::collect_plain_text(w, text);
            for (int i = 0; i < text.size(); ++i)
                r->callback(text[i], r->param);
        }
        return true;
    }
    case html::EDIT_POSITION_AT_POINT: {
        auto* r = static_cast<html::edit_point_params*>(record);
        // Stays -1 on every path that finds no position, while the method itself answers true.
        r->position = -1;
        if (!document()) return true;
        gool::point origin = content_offset();
        gool::point local(r->x - origin.x, r->y - origin.y);
        // The document snaps a point to its nearest position: one outside the editor's
        // client area has none.
        if (!client_rect().contains(local)) return true;
        // The area test needs the point relative to the view, and the document needs it with the
        // scrolling included, so this conversion comes after the test.
        gool::point at = to_document_point(local);
        bool after = false;
        rubric::bookmark b = document()->position_at(0, after, at.x, at.y);
        if (!b.is_valid()) return true;
        rubric::visitor w(document());
        int offset = 0, unused = 0;
        // The same bookmark is passed as start and end, so the second offset repeats the first and
        // is not used.
        if (rubric::plain_text_offsets(w, b, b, offset, unused)) r->position = offset;
        return true;
    }
    default:
        return false;
    }
}

// Returns a reference to the cache itself: after the next change its fields are stale until this
// is called again, so callers should not hold on to it.
const editor_view::block_state_values& richtext_editor::current_block() {
    if (current_block_.block == undetermined) block_state(current_block_);
    return current_block_;
}

tool::ustring richtext_editor::selection_plain_text() {
    if (selection().mode == 0 || !document()) return tool::ustring();
    rubric::visitor w(document());
    (void)visit_selection(w);
    tool::array<char16_t> out;
    rubric::collect_plain_text(w, out);
    return tool::ustring(out.head(), out.size());
}

bool richtext_editor::selection_offsets(int& start, int& end) {
    if (!document()) return false;
    rubric::visitor w(document());
    return rubric::plain_text_offsets(w, selection_start(), selection_end(), start, end);
}

bool richtext_editor::select_offsets(int start, int end) {
    if (!document()) return false;
    rubric::visitor w(document());
    rubric::bookmark from, to;
    // Offsets that cannot be turned into positions leave the selection as it is, though the answer
    // is still true. Equal positions pass an invalid bookmark as the second one, which gives a
    // bare caret.
    if (rubric::positions_at_offsets(w, start, end, from, to))
        move_caret(from, from == to ? rubric::bookmark() : to);
    return true;
}

bool richtext_editor::on_data_arrived(view* v, block* e, html::pump::request& r) {
    (void)v;
    (void)e;
    return editor_view::on_data_arrived(r);
}

// --- Sizes and painting ---

void richtext_editor::fit_viewport(block* e) {
    gool::size size = e->content_size;
    if (size != viewport_size()) set_viewport_size(size.width, size.height);
}

void richtext_editor::on_size(view* v, block* e) {
    apply_element_style(v, e);
    fit_viewport(e);
}

bool richtext_editor::max_intrinsic_width(view* v, block* e, int& value) {
    apply_element_style(v, e);
    value = 0;
    rubric::body* root = document() ? document()->root() : nullptr;
    if (!root) return true;
    gool::surface* s = html::ctl::measure_surface(v, e);
    gool::rect m = root->margins(), b = root->border_widths(), p = root->paddings();
    // The root's own margins, borders and paddings are added to the measured text, and one more
    // pixel to the sum: text of 200 with a padding of 8 on each side gives 217.
    int edges = m.left + m.right + b.left + b.right + p.left + p.right;
    value = root->measure_max_width(s, document()) + edges + 1;
    return true;
}

bool richtext_editor::min_intrinsic_width(view* v, block* e, int& value) {
    value = 0;
    rubric::body* root = document() ? document()->root() : nullptr;
    if (!root) return true;
    gool::rect m = root->margins(), b = root->border_widths(), p = root->paddings();
    int edges = m.left + m.right + b.left + b.right + p.left + p.right;
    // A document that wraps asks for no more than its edges and is not measured: a padding of 8 on
    // each side gives 16.
    if (wrap_mode() != 0 && wrap_mode() != 255) {
        value = edges;
        return true;
    }
    apply_element_style(v, e);
    // Before the first measuring (255) or after a painting (0) the layout is reset once. The state
    // then stays 1, so repeated measuring does not reset it again, and draw_content() knows that
    // it must restore the layout.
    if (measure_state_ == 255 || measure_state_ == 0) {
        root->reset_layout(true);
        measure_state_ = 1;
    }
    gool::surface* s = html::ctl::measure_surface(v, e);
    value = root->measure_min_width(s, document()) + edges + 1;
    return true;
}

bool richtext_editor::min_intrinsic_height(view* v, block* e, int& value) {
    return max_intrinsic_height(v, e, value);
}

bool richtext_editor::max_intrinsic_height(view* v, block* e, int& value) {
    // Unlike the widths, the height is not answered at all without a document.
    if (!document()) return false;
    int width = e->content_size.width;
    // The document is laid out here only when the width differs from the last one used; otherwise
    // the extent it already has is returned.
    if (width != last_layout_width_) {
        apply_element_style(v, e);
        gool::surface* s = html::ctl::measure_surface(v, e);
        (void)document()->layout(s, width, e->content_size.height);
        last_layout_width_ = width;
    }
    value = document()->extent().height;
    return true;
}

bool richtext_editor::draw_placeholder(view* v, block* e, gool::surface& s, const gool::rect& r) {
    tool::ustring text = e->attributes.value_or_empty(html::attr_novalue);
    if (text.is_empty()) return false;
    tool::handle<html::style> st = e->get_style(v);
    if (gool::font* f = e->get_font(v)) s.select_font(f);
    if (st && st->chars.color != html::NO_COLOR) s.set_text_color(st->chars.color);
    gool::rect area = r;
    area = gool::rect(area.left + 2, area.top + 2, area.right - 2, area.bottom - 2);
    // DT_NOPREFIX shows an "&" in the text as it is instead of underlining the next character.
    uint32_t format = DT_NOPREFIX | DT_WORDBREAK;
    int align = st ? st->para.text_align : 0;
    // An alignment of 2 centres the text and 3 puts it on the right; anything else goes left.
    format |= align == 2 ? DT_CENTER : align == 3 ? DT_RIGHT : DT_LEFT;
    int valign = st ? st->rect.vertical_align : 0;
    // Windows honours DT_BOTTOM and DT_VCENTER only together with DT_SINGLELINE, so a placeholder
    // can break over several lines only when it is aligned to the top.
    if (valign == 0x10)
        format |= DT_TOP;
    else if (valign == 0x30)
        format |= DT_BOTTOM | DT_SINGLELINE;
    else
        format |= DT_VCENTER | DT_SINGLELINE;
    s.draw_text(area, format, text.c_str(), text.length());
    return true;
}

bool richtext_editor::draw_content(view* v, block* e, gool::surface& s, const gool::rect& r) {
    apply_element_style(v, e);
    gool::size size = e->content_size;
    // Besides a new size, an earlier minimum-width measuring also makes the viewport be set again,
    // even at the same size, because it reset the layout.
    if (size != viewport_size() || (measure_state_ != 0 && measure_state_ != 255)) {
        set_viewport_size(size.width, size.height);
        measure_state_ = 0;
    }
    gool::rect clip(gool::point(r.left, r.top), size);
    // An empty clip means that nothing would show, so the painting counts as done.
    if (!s.push_clip(clip)) return true;
    // Drawn before the origin is moved, as its rectangle is in the caller's coordinates, and
    // before the document, which therefore paints over it.
    if (empty_ && !editor_view::has_focus()) (void)draw_placeholder(v, e, s, r);
    s.offset_origin(clip.left, clip.top);
    paint(&s, gool::rect(gool::point(0, 0), size));
    // The origin is moved back before the clip is popped, undoing the two steps in reverse order
    // so that the surface returns as it came.
    s.offset_origin(-clip.left, -clip.top);
    (void)s.pop_clip();
    return true;
}

bool richtext_editor::is_focusable(block* e) {
    (void)e;
    return true;
}

bool richtext_editor::get_caret_rect(view* v, block* e, gool::rect& caret) {
    (void)v;
    (void)e;
    caret = selection().caret_box;
    return true;
}
