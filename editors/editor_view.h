// The editor view: the owner of one rich document, its style sheet, its default style and its
// undo stack, and the virtual operations through which the concrete views reach their host.
#pragma once

#include "core/tool_geometry.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "editors/undo_stack.h"
#include "richdoc/char_record.h"
#include "richdoc/rich_bookmark.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_style.h"

#include <cstdint>
#include <memory>

// Resource kinds of editor_view::request_resource.
enum editor_resource_kind : int { resource_image = 1, resource_style_sheet = 2 };

class editor_view {
public:
    editor_view();
    editor_view(const editor_view&) = delete;
    editor_view& operator=(const editor_view&) = delete;
    virtual ~editor_view();

    virtual bool is_plain_text() { return false; }
    virtual bool has_focus() { return focus_flag_ != 0; }
    virtual bool origin_flag() { return origin_flag_ != 0; }
    virtual void dropped() {}
    // System colours 13 and 14: the highlight and its text.
    virtual uint32_t selection_background() { return 0xFF00000Du; }
    virtual uint32_t selection_text_color() { return 0xFF00000Eu; }
    virtual tool::string blank_document_text();
    // Editable while the view holds an undo stack.
    virtual bool is_editable() { return undo_stack_ != nullptr; }
    // The base view loads nothing: which URLs a document may load is the hosting view's
    // policy. Kinds are editor_resource_kind.
    virtual bool request_resource(const tool::string& url, int kind, int flag);
    virtual rubric::style* default_style() { return default_style_; }
    virtual gool::size viewport_size() { return gool::size(viewport_width_, viewport_height_); }
    void set_viewport_size(int32_t width, int32_t height) {
        viewport_width_ = width;
        viewport_height_ = height;
    }
    virtual bool horizontal_overflow() { return true; }
    virtual tool::string default_font_family() { return "Times New Roman"; }
    virtual bool show_marks() { return false; }
    virtual bool allow_clipboard_images() { return false; }
    virtual void format_changed(int32_t, int32_t) {}
    virtual void selection_changed() {}
    virtual bool check_word(const char16_t*, int) { return true; }
    virtual void document_changed() {}

    // Replaces the rules of the view's style sheet with those of the text (the interned styles
    // go with them); faults are printed and skipped.
    void set_style_sheet_text(tool::slice<char16_t> text, const tool::string& source_url);

    rubric::style_sheet& style_sheet() { return style_sheet_; }
    rubric::document* document() const { return document_; }
    void set_document(rubric::document* d) { document_ = d; }
    // Drops the undo stack: the view becomes read-only.
    void drop_undo_stack() { undo_stack_.reset(); }

private:
    tool::handle<rubric::document> document_;
    int32_t area_x_ = 0, area_y_ = 0;
    int32_t viewport_width_ = 0, viewport_height_ = 0;
    int32_t scroll_x_ = 0, scroll_y_ = 0;
    int32_t desired_x_ = 0;
    int32_t handle_under_mouse_ = 0;
    int32_t cursor_zone_ = 0;
    uint8_t double_click_ = 0;
    std::unique_ptr<rubric::undo_stack> undo_stack_;
    int32_t busy_count_ = 0;
    uint8_t origin_flag_ = 0;
    tool::handle<rubric::style> default_style_;
    rubric::char_record typing_record_;
    int32_t typing_alignment_ = 0, typing_block_tag_ = 0;
    int32_t composition_length_ = 0;
    rubric::bookmark composition_start_;
    rubric::style_sheet style_sheet_;
    int32_t mouse_capture_mode_ = 0;
    rubric::node* hover_node_ = nullptr;
    uint8_t drag_candidate_ = 0;
    uint8_t focus_flag_ = 0;
    rubric::bookmark press_anchor_, press_caret_;
    int32_t wrap_mode_ = 255;
};
