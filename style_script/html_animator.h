// Animators: the objects a view steps to animate one element. The cascade lets a running
// animator adjust the record being computed, and style changes start or update the transition
// animator of an element.
#pragma once

#include "core/tool_geometry.h"
#include "core/tool_resource.h"

namespace gool {
class surface;
}

namespace html {

class block;
class style;
class view;

class animator : public tool::resource {
public:
    // Kinds of animators.
    enum kind_code : int {
        image_animation = 3,
        scroll_animation = 9,
        transition_animation = 10,
    };

    virtual int kind() const = 0;
    // Changes the record being computed for the element while the animation runs; the base
    // animator leaves it as it is.
    virtual void adjust_style(block* element, style& record) {
        (void)element;
        (void)record;
    }
    // Offered the element's paint before anything is drawn (the content box's top-left at the
    // point); true when it has painted the element itself. The base animator paints nothing.
    virtual bool draw(gool::surface& surface, view* v, block* element, const gool::point& at) {
        (void)surface;
        (void)v;
        (void)element;
        (void)at;
        return false;
    }
    // The element's style changed while the animator runs.
    virtual void update(view* v, block* element, const style* new_record, const style* old_record) {
        (void)v;
        (void)element;
        (void)new_record;
        (void)old_record;
    }
};

// Runs the transitions of an element's style from the old record to the new one. Each style
// change that reaches it while it runs is one update.
class transition_animator : public animator {
public:
    int kind() const override { return transition_animation; }
    void update(view* v, block* element, const style* new_record, const style* old_record) override;

    // The number of updates received.
    int updates = 0;
};

} // namespace html
