// The rich-text editor behaviour: one object that is the element's behaviour and its editor
// view. The element's events, sizes, painting, value and method calls reach the behaviour
// side; the editor view side owns the rich document, the selection and the undo stack and asks
// the element's view for repaints, the caret timer, cursors and focus.
#pragma once

#include "behaviors/builtin_behaviors.h"
#include "editors/element_editor_view.h"
#include "editors/richtext_toolbar.h"

#include <cstdint>

namespace html {
class style;
}

class richtext_editor : public html::builtin_ctl, public element_editor_view {
public:
    explicit richtext_editor(html::builtin_behavior kind = html::builtin_behavior::richtext);
    ~richtext_editor() override;

    // The editor view's own handlers of the same names stay visible beside the element's.
    using editor_view::on_data_arrived;
    using editor_view::on_focus;
    using editor_view::on_key;
    using editor_view::on_mouse;
    using editor_view::on_timer;

    // Behaviour side.
    void attach(html::view* v, html::block* element) override;
    // Removes the live widget elements and forgets the element.
    void detach(html::view* v, html::block* element) override;
    bool on_exchange(html::view* v, html::block* element, html::event_exchange& e) override;
    bool on_event(html::view* v, html::block* element, html::event_behavior& e) override;
    bool on_scroll(html::view* v, html::block* element, html::event_scroll& e) override;
    bool on_link(html::view* v, html::block* element, html::event_link& e) override;
    bool on_focus(html::view* v, html::block* element, html::event_focus& e) override;
    bool on_key(html::view* v, html::block* element, html::event_key& e) override;
    bool on_mouse(html::view* v, html::block* element, html::event_mouse& e) override;
    bool on_timer(html::view* v, html::block* element, uint32_t timer_id, int kind) override;
    bool on_method_call(html::view* v, html::block* element, html::method_params& p) override;
    // The script methods by name (richtext_methods.cpp).
    bool call_method_by_name(html::view* v, html::block* element, const char* method,
                             const tool::value* argv, int argc, tool::value& result) override;
    bool on_data_arrived(html::view* v, html::block* element, html::pump::request& r) override;
    void on_size(html::view* v, html::block* element) override;
    bool max_intrinsic_width(html::view* v, html::block* element, int& value) override;
    bool min_intrinsic_width(html::view* v, html::block* element, int& value) override;
    bool min_intrinsic_height(html::view* v, html::block* element, int& value) override;
    bool max_intrinsic_height(html::view* v, html::block* element, int& value) override;
    bool draw_content(html::view* v, html::block* element, gool::surface& s,
                      const gool::rect& r) override;
    bool is_focusable(html::block* element) override;
    bool set_value(html::view* v, html::block* element, const tool::value& value) override;
    bool get_value(html::view* v, html::block* element, tool::value& value) override;
    bool get_caret_rect(html::view* v, html::block* element, gool::rect& caret) override;
    bool is_empty(html::block* element, bool& empty) override;
    void* editor_interface() override { return static_cast<editor_view*>(this); }
    // A notice from the bindings that the element's content changed under the editor: the
    // current-block cache is dropped and the element repainted.
    void notify_editor(int code) override;

    // Editor operations.
    virtual int text_mode() const { return text_mode_; }
    // Loads the text as the document: HTML for the rich editor.
    virtual bool set_editor_text(html::view* v, html::block* element, const tool::ustring& text);
    // The document as rich HTML with the selection marked.
    virtual bool get_editor_text(html::view* v, html::block* element, tool::ustring& text);
    // A named command ("richtext:undo" ...); false for any other name.
    bool execute_command(html::view* v, html::block* element, const tool::ustring& name);
    // Sends EDIT_VALUE_CHANGING with the reason; the sending's answer.
    bool send_before_change(html::view* v, html::block* element, uint32_t reason);
    // Posts EDIT_VALUE_CHANGED with the reason and asks for a new layout when the content's
    // size changed.
    bool post_after_change(html::view* v, html::block* element, uint32_t reason);
    // Copies the element's computed font, colour and alignment into the document's default
    // style when they changed.
    void apply_element_style(html::view* v, html::block* element);
    // The element that may send this editor commands by link events (the toolbar element the
    // "toolbar" attribute names); null when there is none.
    html::block* toolbar_element() const { return toolbar_element_.ptr(); }
    // Sets the toolbar's buttons from the selection; nothing without a toolbar.
    void update_toolbar(html::view* v);

    // Undefined, or a map from URL to resource map {data, content-type, content-disposition,
    // id}: what loads of the document find before asking the view's loader.
    tool::value& pending_resources() { return pending_resources_; }
    // A request for a URL whose pending resource holds bytes is answered from them at once.
    bool deliver_pending_resource(const tool::string& url, int kind, int flag) override;

    // Editor-view side: the view is drawn at the element's content origin.
    void invalidate(const gool::rect& area) override;
    void set_cursor(int kind) override;
    void before_change(int reason) override;
    void after_change(int reason) override;
    void current_block_changed() override { current_block_.block = int32_t(0x80000000); }
    // The current-block cache: the selection's block fields, computed again when stale.
    const editor_view::block_state_values& current_block();
    // The plain text of a character or cell selection; empty at a caret.
    tool::ustring selection_plain_text();

    // Spell checking (richtext_spell.cpp): the script function that tells whether a word is
    // right, and the script methods doSpellCheck and doSpellCheckHighlighting.
    int spell_check(const tool::ustring& word) override;
    // doSpellCheck (one step of the run) or, with highlighting, doSpellCheckHighlighting
    // (marks, or clears them when the argument is no function): the answer into result.
    void spell_check_method(bool highlighting, const tool::value& argument, tool::value& result);

protected:
    void set_text_mode(int32_t mode) { text_mode_ = mode; }
    // The selection's start and end as offsets into the document's plain text; false when the
    // conversion fails.
    bool selection_offsets(int& start, int& end);
    // Selects from one plain-text offset to another: the caret at the start, extended to the
    // end when that is another position. False when there is no document.
    bool select_offsets(int start, int end);

private:
    // The element's content rectangle relative to its border box.
    gool::point content_offset() const;
    bool draw_placeholder(html::view* v, html::block* element, gool::surface& s,
                          const gool::rect& r);
    void refresh_placeholder(html::view* v, html::block* element);
    void ui_state_changed(html::view* v, html::block* element);
    // Takes the element's content size as the viewport when it changed: input may come before
    // the element's first painting, and a viewport of 0 scrolls the document under the pointer.
    void fit_viewport(html::block* element);
    // Finds the element the "toolbar" attribute selects.
    void attach_toolbar(html::view* v, html::block* element);

    tool::handle<html::style> element_style_;
    tool::value pending_resources_;
    int32_t text_mode_ = 0;
    editor_view::block_state_values current_block_;
    uint8_t measure_state_ = 255;
    int32_t last_layout_width_ = 0;
    int32_t last_height_ = 0;
    int32_t last_min_width_ = 0;
    int32_t last_max_width_ = 0;
    bool empty_ = true;
    int32_t cursor_ = -1;
    tool::handle<html::block> toolbar_element_;
    tool::handle<html::richtext_toolbar> toolbar_;
    // The context menu last set up for this editor: its items may send commands too.
    tool::handle<html::block> context_menu_;
    tool::value spell_callback_;
};

// Registers "plaintext" and "richtext" with the behaviours' registry.
void register_editor_behaviors();
