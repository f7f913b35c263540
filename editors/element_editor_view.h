// The editor view of an element: the ruled view's hooks answered through the element it
// serves and the element's view (focus, selection colours from the element's style,
// editability, the caret's element timer, repaints, cursor, scrolling, resource requests,
// dragging the selection out, the report of selection changes). The editor behaviours derive
// from it and answer the change notifications, the spell check and the pending resources.
#pragma once

#include "editors/ruled_editor_view.h"
#include "richdoc/rich_nodes.h"

#include <cstdint>
#include <unordered_set>

namespace html {
class block;
class view;
class attribute_list;
} // namespace html

// Outside content in its safe form: whether a widget of loaded or pasted content may have a
// live element. With live set (the host's VANTLE_LIVE_WIDGETS) every widget but "mergecode"
// may; otherwise only plain form controls: INPUT of the plain types, SELECT, TEXTAREA, BUTTON.
bool widget_may_live(const tool::string& tag, const html::attribute_list& attributes, bool live);
// Without live: the attributes that could give the live element a behaviour or a prototype
// (style, behavior and prototype) removed. Attributes named "on..." are kept: the engine runs
// none of them.
void strip_widget_attributes(html::attribute_list& attributes, bool live);

class element_editor_view : public ruled_editor_view {
public:
    // The element served (not owned: the behaviour lives on it); null detaches.
    void bind_element(html::block* element) { element_ = element; }
    html::block* element() const { return element_; }
    // The element's view, or null.
    html::view* element_view() const;

    bool has_focus() override;
    uint32_t selection_background() override;
    uint32_t selection_text_color() override;
    bool is_editable() override;
    bool request_resource(const tool::string& url, int kind, int flag) override;
    // The host's file permission of the element's document (the script engine's file-I/O
    // feature): on for a local document, for a remote one only when the host grants it.
    bool may_use_local_files() override;
    bool horizontal_overflow() override;
    void invalidate(const gool::rect& area) override;
    // The element timer runs at the period asked for (id 1 for the element).
    void set_caret_timer(int id, int32_t period_ms) override;
    void set_cursor(int kind) override { cursor_ = kind; }
    void scroll_changed(gool::point position, gool::size extent) override;
    bool allow_clipboard_images() override;
    bool check_word(const char16_t* text, int count) override;
    void document_changed() override;
    void undo_state_changed(int flag) override;
    void start_drag(bool move) override;
    void typing_state_changed(int force) override;
    bool height_follows_content() override;
    bool rulers_shown() override { return rulers_flag_; }
    // Live elements of widget nodes: made (whitelisted and stripped unless the host sets
    // VANTLE_LIVE_WIDGETS) as children of the element, and removed again.
    void bind_widget(rubric::document* d, rubric::node* n) override;
    void unbind_widget(rubric::node* n) override;
    // Unbinds every widget bound, in the document or not.
    void detach_widgets() override;
    // Hides the live elements of widgets that left the document (shown again when the widgets
    // return) and moves the others to their widgets' places in the viewport.
    void place_widgets() override;
    // Places and paints the live elements over the painted document; the origin is the
    // element's content box on the surface.
    void draw_widgets(gool::surface& surface, gool::point origin);

    // What the editor answers.
    // Before a change (EDIT_VALUE_CHANGING) and after one (EDIT_VALUE_CHANGED), with the reason.
    virtual void before_change(int) {}
    virtual void after_change(int) {}
    // The spell-check callback's answer for the word: 1 right, 0 wrong, -1 without a callback.
    virtual int spell_check(const tool::ustring&) { return -1; }
    // The current-block cache is stale.
    virtual void current_block_changed() {}
    // A resource the editor holds already (its pending resources): true when it delivered it.
    virtual bool deliver_pending_resource(const tool::string&, int, int) { return false; }

    void set_rulers_flag(bool on) { rulers_flag_ = on; }
    int caret_timer_id() const { return caret_timer_id_; }
    int kept_cursor() const { return cursor_; }
    int32_t caret_timer_period() const { return caret_period_; }
    gool::size content_extent() const { return content_; }
    // The tag names and selection mode the last UI_STATE_CHANGED reported.
    const tool::array<tool::string>& reported_names() const { return reported_names_; }

private:
    // Places the widget's element; false when it is not shown (the widget is not among those
    // the document holds: it left the document).
    bool place_live_element(html::view* v, rubric::widget* w,
                            const std::unordered_set<const rubric::node*>& held);

    html::block* element_ = nullptr;
    int caret_timer_id_ = 0;
    int32_t caret_period_ = 0;
    int cursor_ = 0;
    gool::point scroll_;
    gool::size content_;
    bool rulers_flag_ = false;
    tool::array<tool::string> reported_names_;
    int reported_mode_ = -1;
    tool::array<tool::handle<rubric::widget>> bound_; // the widgets with live elements
};
