// What the frame, history, frame-set and form behaviours share: the swap record a history sends
// to a frame, dash settings read as text, elements found by their id or name, and the one road
// by which they load a URL into a frame (or the view) after the loading document's check.
#pragma once

#include "behaviors/builtin_behaviors.h"

#include "core/tool_string.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "view/html_event.h"

#include <cstdint>

namespace html {

class document;

// The method id of the swap between a frame and a history record.
constexpr uint32_t METHOD_SWAP_DOCUMENT = 254;

// What a frame shows of a document: the document, the element inside the frame that had the
// focus, its scroll position and the frame's box size.
struct frame_view_state {
    tool::handle<block> document_element;
    tool::handle<block> focus;
    int32_t scroll_x = 0;
    int32_t scroll_y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The swap request: the frame installs the state and writes its previous one back.
struct swap_params : method_params {
    swap_params() { method_id = METHOD_SWAP_DOCUMENT; }
    frame_view_state state;
};

// The text of a dash setting ("-target"): the attribute named without the dash, else the custom
// style property; empty when neither exists.
tool::ustring attr_or_style_text(block* element, const char* name);

// Whether the element's id or name attribute equals the text, compared as they are (a quote, a
// bracket or a comma in the text is only a character of the name).
bool has_id_or_name(block* element, const tool::ustring& name);

// The first element under the root (the root left out, in document order, documents held by
// frames not entered) that is a frame or an iframe named by its id or name.
block* find_frame_named(block* root, const tool::ustring& name);

// The frame element whose document this is: the element holding it; null for the view's
// document.
block* frame_of_document(document* d);

// Hands a document request (its requester a frame, or none for the view's document) to the
// view. The asking document must be allowed to load the URL (a remote document frames no
// local file): a refused URL is logged and nothing goes out. The requester's behaviours see the
// request first; data that arrive at once are delivered at once. False when refused.
bool request_document(view* v, pump::request& request, document* asking);

// Loads the frame element's "-content-style" sheet, resolved against the element's document and
// when that document may load it, into the document the frame shows; false when there is none
// or it was refused.
bool load_content_style(block* element, document* shown);

// The registrars of the family's behaviours, called in this order before the style bag's.
void register_frame_behavior();
void register_history_behavior();
void register_frame_set_behavior();
void register_form_behavior();

// The elements under the root (the root left out) in document order, documents held by frames
// not entered, for which the test answers true.
template <class Test>
void collect_under(block* root, tool::array<tool::handle<block>>& out, Test test);

// The first element under the root (as collect_under walks) for which the test answers true.
template <class Test>
block* first_under(block* root, Test test);

namespace detail {

template <class Test>
class test_visitor : public element_visitor {
public:
    test_visitor(block* walk_root, Test& element_test, tool::array<tool::handle<block>>* into)
        : root(walk_root), test(element_test), out(into) {}
    bool visit(block* e) override {
        if (e == root || !test(e)) return false;
        if (out) {
            out->push(tool::handle<block>(e));
            return false;
        }
        found = e;
        return true;
    }
    bool filter(block* e) override { return e->class_number() == class_document; }

    block* root;
    Test& test;
    tool::array<tool::handle<block>>* out;
    block* found = nullptr;
};

constexpr int max_walk_depth = 1024;

} // namespace detail

template <class Test>
void collect_under(block* root, tool::array<tool::handle<block>>& out, Test test) {
    if (!root) return;
    detail::test_visitor<Test> visitor(root, test, &out);
    (void)root->walk_pre_order(visitor, detail::max_walk_depth);
}

template <class Test>
block* first_under(block* root, Test test) {
    if (!root) return nullptr;
    detail::test_visitor<Test> visitor(root, test, nullptr);
    (void)root->walk_pre_order(visitor, detail::max_walk_depth);
    return visitor.found;
}

} // namespace html
