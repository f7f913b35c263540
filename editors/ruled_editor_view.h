// The editor view with rulers: room for a horizontal ruler along the top and a vertical ruler
// along the left, the mapping between document and view coordinates with the scroll offset,
// the rulers' metrics and colours, and a list of view extensions offered resource requests and
// widget nodes. The rulers themselves (bands, painting, dragging) are in rulers.cpp.
#pragma once

#include "editors/editor_view.h"

#include <cstdint>

class ruled_editor_view;

// An extension of a ruled view. In list order each is offered the resource requests and the
// widget-node hooks until one answers true; each is told to detach when the view goes.
class editor_view_extension {
public:
    virtual ~editor_view_extension() = default;
    virtual bool request_resource(ruled_editor_view*, const tool::string&, int, int) {
        return false;
    }
    virtual bool bind_widget(ruled_editor_view*, rubric::document*, rubric::node*) { return false; }
    virtual bool unbind_widget(ruled_editor_view*, rubric::node*) { return false; }
    virtual void detach(ruled_editor_view*) {}

    editor_view_extension* next = nullptr; // not owned
};

// Mouse capture modes of a ruler gesture.
enum ruler_capture_mode : int32_t {
    ruler_none = 0,
    ruler_h_resize = 1,
    ruler_h_select = 2,
    ruler_v_resize = 3,
    ruler_v_select = 4
};

class ruled_editor_view : public editor_view {
public:
    ruled_editor_view();
    ~ruled_editor_view() override;

    bool request_resource(const tool::string& url, int kind, int flag) override;
    void paint(gool::surface* surface, const gool::rect& area) override;
    void set_viewport_size(int32_t width, int32_t height) override;
    gool::size viewport_size() override { return gool::size(view_width_, view_height_); }
    gool::rect client_rect() override;
    // The rulers; the document is painted by editor_view::paint_document from paint.
    void paint_document(gool::surface* surface, const gool::rect& area) override;
    bool on_mouse(int code, int buttons, int key_state, gool::point p) override;
    void invalidate_all() override;
    gool::rect to_view_rect(const gool::rect& r) override;
    gool::point to_document_point(gool::point p) override;
    void unbind_widget(rubric::node* n) override;
    void bind_widget(rubric::document* d, rubric::node* n) override;

    virtual bool rulers_shown() { return false; }
    // Repaints both rulers when the object they describe changed.
    virtual void update_rulers();
    virtual gool::size ruler_size() { return gool::size(24, 24); }
    // The nine ruler colours: 1 segment frames, 2 background and minimum line, 3 label text,
    // 4 the ruler's edge line, 5 the span and the hatch; 6 to 9 are not painted with.
    virtual uint32_t ruler_color_1() { return 0xFF000010u; }
    virtual uint32_t ruler_color_2() { return 0xFF000014u; }
    virtual uint32_t ruler_color_3() { return 0xFF00000Fu; }
    virtual uint32_t ruler_color_4() { return 0xFF000008u; }
    virtual uint32_t ruler_color_5() { return 0xFF000015u; }
    virtual uint32_t ruler_color_6() { return 0xFF000010u; }
    virtual uint32_t ruler_color_7() { return 0xFF000018u; }
    virtual uint32_t ruler_color_8() { return 0xFF000010u; }
    virtual uint32_t ruler_color_9() { return 0xFF000014u; }

    // Adds an extension at the list's end; the view does not own it.
    void add_extension(editor_view_extension* e);

    const gool::rect& horizontal_ruler() const { return h_ruler_; }
    const gool::rect& vertical_ruler() const { return v_ruler_; }
    int32_t ruler_object_uid() const { return ruler_uid_; }
    int32_t ruler_active_index() const { return active_index_; }
    // Paints the bands that meet the clip (rulers.cpp).
    void paint_rulers(gool::surface* surface, const gool::rect& clip);
    // The ruler object's kind: 1 picture, 128 rule, 32 table, 256 the root; and the object.
    int ruler_kind();
    rubric::node* ruler_object();

private:
    // The marker lists of the ruler object along one axis.
    struct markers {
        tool::array<gool::range> ranges;
        tool::array<int> sizes, minimums;
        gool::range span;
        int total = 0, minimum_total = 0;
    };
    bool get_markers(rubric::node* object, bool vertical, markers& out);
    void paint_ruler(gool::surface* surface, bool vertical);
    bool ruler_mouse(bool vertical, int code, int buttons, gool::point p);
    bool ruler_select(bool vertical, int code, int buttons, gool::point p, rubric::node* object,
                      const markers& m);
    // A document coordinate on the axis in view coordinates.
    int32_t to_view(bool vertical, int32_t v);

    gool::rect h_ruler_{0, 0, -1, -1}, v_ruler_{0, 0, -1, -1};
    int32_t view_width_ = 0, view_height_ = 0;
    int32_t ruler_uid_ = 0;
    int32_t active_index_ = -1;
    tool::array<int> sizes_before_;
    int32_t total_before_ = 0;
    int32_t press_offset_x_ = 0, press_offset_y_ = 0;
    editor_view_extension* extensions_ = nullptr;
};

namespace editor_ruler {
// The text of a size label from the minimum, the actual and the declared size; the colour
// becomes red (0x000000DF) where the label warns.
tool::ustring label_text(int minimum, int actual, int declared, uint32_t& color);
} // namespace editor_ruler
