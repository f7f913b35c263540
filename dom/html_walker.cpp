// The document-order steps of bookmarks, the visitor over a range of positions, the element
// iterator and the small element queries that go with the walkers.
#include "dom/html_walker.h"

#include "core/tool_utf.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"

namespace html {

// --- Bookmark steps ---

bookmark bookmark::next_position() const {
    // Positions run from -1, before the element's start, through its content slots to
    // last_position() + 1, past its end.
    block* e = element.ptr();
    if (!e) return bookmark();
    // A slot that holds a child leads into the child at -1, so a walk visits the slot first and
    // then the child.
    if (tool::handle<block> child = e->node_at(position)) return bookmark(child.ptr(), -1);
    int32_t i = position + 1;
    // With last_position() 4, position 4 steps to 5, which is past the end but still in this
    // element. From 5 the step gives 6 and leaves for the slot after the element's own in the
    // parent.
    if (i > e->last_position() + 1) {
        bookmark in_parent = e->bookmark_in_parent();
        if (in_parent.is_null()) return bookmark();
        in_parent.position += 1;
        return in_parent;
    }
    return bookmark(e, i);
}

bookmark bookmark::prev_position() const {
    block* e = element.ptr();
    if (!e) return bookmark();
    int32_t i = position - 1;
    // From -1 the step goes to the element's own slot in the parent, so a backward walk visits the
    // slot too, but after the child.
    if (i < -1) return e->bookmark_in_parent();
    tool::handle<block> child = e->node_at(i);
    if (!child) return bookmark(e, i);
    // Entering an inline paragraph backwards lands on its last character.
    int32_t last = child->last_position();
    return bookmark(child.ptr(), child->is_inline() ? last : last + 1);
}

bool bookmark::is_at_text_char() const {
    return element && element->is_text_char_at(position);
}

bool bookmark::is_caret_position() const {
    return element && element->is_caret_stop_at(position);
}

bool bookmark::is_past_end() const {
    return element && position > element->last_position();
}

// --- Ranges ---

namespace {

// The element's document; the root of its tree when that is a document element that the
// document lookup does not answer yet.
block* document_element_of(block* e) {
    if (!e) return nullptr;
    if (block* d = e->get_document()) return d;
    block* top = e->root();
    return top->class_number() == class_document ? top : nullptr;
}

} // namespace

visitor::stream_enumerator::stream_enumerator(block* start_element, int start_index,
                                              block* end_element, int end_index)
    : enumerator(document_element_of(start_element)), range_start(start_element, start_index),
      range_end(end_element, end_index) {}

bookmark visitor::stream_enumerator::next_after(const bookmark& b) {
    // This covers a walk already put on the end by to_end() or set_position(); the test below
    // covers a step that reaches it. The end is matched by equality alone, so it must follow the
    // start in document order, or the walk runs on to the end of the tree.
    if (b.is_null() || b == range_end) return bookmark();
    bookmark n = b.next_position();
    return n == range_end ? bookmark() : n;
}

bookmark visitor::stream_enumerator::previous_before(const bookmark& b) {
    // The start belongs to the range: it is answered like other positions, and the step from it
    // gives null.
    if (b.is_null() || b == range_start) return bookmark();
    return b.prev_position();
}

bool visitor::stream_enumerator::is_whole_document() {
    if (!doc) return false;
    bookmark whole = doc->bookmark_in_parent();
    return range_start == whole && range_end == whole;
}

block* visitor::stream_enumerator::common_ancestor() {
    return block::common_ancestor(range_start.element.ptr(), range_end.element.ptr());
}

// --- Visitor ---

visitor::visitor(block* root, bool whole) {
    if (root) {
        bookmark from = whole ? root->bookmark_before_start() : root->bookmark_at_start();
        bookmark to = whole ? root->bookmark_after_end() : root->bookmark_at_end();
        range =
            new stream_enumerator(from.element.ptr(), from.position, to.element.ptr(), to.position);
    } else {
        // The range is set even without a root, so the other methods can use it untested. Its ends
        // are equal, which makes the walk empty.
        range = new stream_enumerator(nullptr, 0, nullptr, 0);
    }
    to_start();
}

visitor::visitor(const bookmark& start, const bookmark& end)
    : range(new stream_enumerator(start.element.ptr(), start.position, end.element.ptr(),
                                  end.position)) {
    to_start();
}

visitor::~visitor() {
    // The visitor owns its range, so one assigned from outside must come from new.
    delete range;
}

bookmark visitor::to_start() {
    bookmark start = range->start();
    current = start == range->end() ? bookmark() : start;
    return current;
}

bookmark visitor::start_position() {
    return range->start();
}

bookmark visitor::to_end() {
    // The walk now stands on the exclusive end: prev() steps back into the range and next() ends
    // the walk.
    current = range->end();
    return current;
}

bookmark visitor::end_position() {
    return range->end();
}

bool visitor::set_position(block* element, int index) {
    // The position is not checked against the range. write_html() uses this to jump over an
    // element's content.
    current = bookmark(element, index);
    return true;
}

bookmark visitor::next() {
    current = range->next_after(current);
    return current;
}

bookmark visitor::prev() {
    current = range->previous_before(current);
    return current;
}

bookmark visitor::next_text_char() {
    // The step comes first, so the character at the current position is not itself the answer.
    do {
        next();
    } while (current.element && !current.is_at_text_char());
    return current;
}

bookmark visitor::prev_text_char() {
    do {
        prev();
    } while (current.element && !current.is_at_text_char());
    return current;
}

namespace {

bool is_word_unit(char16_t c) {
    return tool::is_word_char(c);
}

} // namespace

bookmark visitor::prev_run_start(bool (*test)(char16_t)) {
    if (current.is_null()) return bookmark();
    if (!current.is_at_text_char()) {
        prev_text_char();
        if (current.is_null()) return bookmark();
        // The caller's test applies only when the walk starts on a text character; from elsewhere
        // the run is one of word characters.
        test = is_word_unit;
    }
    // run_start trails one step behind, because the loop stops on the first position that fails.
    // In "ab cd" from the d at 4, with a test for letters, c at 3 passes, the space at 2 fails and
    // the answer is 3. The starting character itself is not tested.
    bookmark run_start = current;
    prev();
    if (current.element && current.is_at_text_char() && test(char_at())) {
        while (current.element && current.is_at_text_char() && test(char_at())) {
            run_start = current;
            prev();
        }
    } else {
        back_to_caret_position();
    }
    current = run_start;
    return run_start;
}

bookmark visitor::forward_to_caret_position() {
    for (;;) {
        next();
        block* e = current.element.ptr();
        if (!e) break;
        // The position past the end of an inline element is passed over, matching prev_position(),
        // which enters such an element on its last character.
        if (current.is_caret_position() && (!current.is_past_end() || !e->is_inline())) break;
    }
    return current;
}

bookmark visitor::back_to_caret_position() {
    do {
        prev();
    } while (current.element && !current.is_caret_position());
    return current;
}

bookmark visitor::position() {
    return current;
}

char16_t visitor::char_at() {
    block* e = current.element.ptr();
    return e && e->holds_inline_content() ? e->character_at(current.position) : 0;
}

// --- Element iterator ---

bool element_iterator::can_enter(block* element) const {
    if (!element) return false;
    // The root is entered without asking, so an enter that would refuse it cannot stop the walk
    // before it begins.
    if (element == root || !enter) return true;
    return enter(element);
}

block* element_iterator::step() {
    block* at = current;
    if (!at) return nullptr;
    for (int i = 0; i < at->children.size(); ++i) {
        block* child = at->children[i].ptr();
        if (child && can_enter(child)) return child;
    }
    // Without a child to enter, the walk climbs until some ancestor below the root has a later
    // sibling it may enter. This relies on index being the element's place in its parent's
    // children.
    while (at && at != root) {
        block* parent = at->parent;
        if (!parent) return nullptr;
        for (int i = at->index + 1; i < parent->children.size(); ++i) {
            block* sibling = parent->children[i].ptr();
            if (sibling && can_enter(sibling)) return sibling;
        }
        at = parent;
    }
    return nullptr;
}

block* element_iterator::advance() {
    for (;;) {
        // An element that accept refuses still becomes current, so its descendants are walked and
        // may be answered.
        current = step();
        if (!current || !accept || accept(current)) return current;
    }
}

block* element_iterator::first() {
    if (!root) return nullptr;
    if (root->children.is_empty()) {
        current = nullptr;
        return nullptr;
    }
    // The root is only the starting point: advance() steps before it answers, so the root itself
    // is not returned.
    current = root;
    return advance();
}

block* element_iterator::next() {
    return current ? advance() : nullptr;
}

// --- Element queries ---

void block::get_title(tool::ustring& out) const {
    out = attributes.value_or_empty(attr_title);
}

block* block::nearest_window_element(bool include_self) {
    block* b = include_self ? this : parent;
    if (!b) return nullptr;
    for (;;) {
        if (b->get_hwnd()) return b;
        // When no element on the way up has a window, the topmost one is the answer rather than
        // null.
        if (!b->parent) return b;
        b = b->parent;
    }
}

block* block::find_body() const {
    // The search runs from the back over direct children only, so the last of several body
    // elements is found.
    for (int i = children.size() - 1; i >= 0; --i)
        if (block* child = children[i].ptr())
            if (child->tag == tag_body) return child;
    return nullptr;
}

block::navigation_target block::navigate(int direction) {
    navigation_target found;
    switch (direction) {
    case 5:
        found.element = next_sibling();
        break;
    case 6:
        found.element = previous_sibling();
        break;
    case 7:
        // Empty child entries are passed over, so the answer is the first child that exists.
        for (int i = 0; i < children.size() && !found.element; ++i)
            found.element = children[i].ptr();
        break;
    case 8:
        for (int i = children.size() - 1; i >= 0 && !found.element; --i)
            found.element = children[i].ptr();
        break;
    default:
        return found;
    }
    // A target whose window belongs to a living view is answered as that view, with element
    // cleared. Without such a view the element stays the answer.
    if (found.element && found.element->get_hwnd()) {
        if (view* shown = view_of_window_if_alive(found.element->get_hwnd())) {
            found.shown_view = shown;
            found.element = nullptr;
        }
    }
    return found;
}

} // namespace html
