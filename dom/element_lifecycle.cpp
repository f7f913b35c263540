// Making and freeing elements: the two counts, uids, subscriptions, and the constructors and
// destructors of the block and the paragraph.
#include "dom/html_element.h"

#include "css/html_style.h"
#include "dom/element_handles.h"
#include "dom/element_pool.h"
#include "dom/html_blocks.h"
#include "layout/box/layer_list.h"
#include "layout/flows/float_lists.h"
#include "layout/flows/flow_layout.h"
#include "view/html_ctl.h"

#include <atomic>
#include <cassert>
#include <new>

namespace html {

namespace {

std::atomic<int32_t>& uid_counter() {
    static std::atomic<int32_t> counter{0};
    return counter;
}

const char element_identity = 0;

} // namespace

// --- html::element ---

element::element(uint32_t tag_id) : tag(tag_id) {}

element::~element() {
    // An element freed other than through its counts leaves the handle table here.
    if (has_host_handle.load()) remove_element_handle(this);
    subscriptions.clear();
}

void element::finalize() {
    // Both counts reach this; only the call that sees both down frees the element, and the
    // flag keeps two such calls on two threads from freeing it twice. A handed-out element
    // leaves the handle table first, unless a look-up of its handle took it again.
    if (ref_count() > 0 || ext_ref_count() > 0) return;
    if (has_host_handle.load() && !forget_element_handle(this)) return;
    if (freed_.exchange(true)) return;
    delete this;
}

const void* element::element_type_id() {
    return &element_identity;
}

const void* element::type_id() const {
    return element_type_id();
}

// Handlers are script values; two values that name the same function object are the same
// 64-bit value, so the comparison covers both rules.
void element::subscribe(uint64_t handler, uint32_t name, uint32_t group) {
    remove_handler(handler);
    tool::handle<subscription> record(new subscription());
    record->name = name;
    record->group = group;
    record->handler = handler;
    subscriptions.push(record);
}

void element::remove_handler(uint64_t handler) {
    for (int i = subscriptions.size() - 1; i >= 0; --i) {
        if (subscriptions[i] && subscriptions[i]->handler == handler) {
            subscriptions.remove(i);
            return;
        }
    }
}

void element::remove_subscriptions(uint32_t name, uint32_t group) {
    for (int i = subscriptions.size() - 1; i >= 0; --i) {
        subscription* s = subscriptions[i].ptr();
        if (s && s->name == name && (group == 0xFFFFFFFF || s->group == group))
            subscriptions.remove(i);
    }
}

// --- html::block ---

int32_t block::next_uid() {
    std::atomic<int32_t>& counter = uid_counter();
    int32_t old = counter.load();
    int32_t next;
    do {
        next = (old >= 0 && old < INT32_MAX) ? old + 1 : 1;
    } while (!counter.compare_exchange_weak(old, next));
    return next;
}

void block::set_uid_counter(int32_t value) {
    uid_counter().store(value);
}

void* block::operator new(size_t size) {
    void* memory = element_pool::allocate_element(size);
    if (!memory) throw std::bad_alloc();
    return memory;
}

void block::operator delete(void* object, size_t size) {
    element_pool::free_element(object, size);
}

block::block(uint32_t tag_id) : element(tag_id), uid(next_uid()) {
    html::style* unresolved = html::style::placeholder();
    style = unresolved;
    previous_style = unresolved;
    applied_style = unresolved;
    layout_manager = flow_layout::none();
}

block::block() : block(0u) {}

block::block(const block& source) : block(source.tag) {
    index = source.index;
}

block::~block() {
    release_content();
    if (behaviors) detach_all_behaviors(nullptr);
    if (destroy_callback && destroy_callback->function)
        destroy_callback->function(destroy_callback, this);
    free_layers();
    // Containers free their float record themselves; one left on any other class goes here.
    delete floats;
    floats = nullptr;
    layout_manager.release();
    text.clear();
    children.clear();
    animator.release();
    behaviors.release();
    runtime_style.release();
    applied_style.release();
    previous_style.release();
    style.release();
}

namespace {

block_container* container_of(block* b) {
    assert(dynamic_cast<block_container*>(b) && "container kind without the container class");
    return static_cast<block_container*>(b);
}

} // namespace

void block::drop_style() {
    html::style* unresolved = html::style::placeholder();
    if (style.ptr() != unresolved) style = unresolved;
    flags &= ~uint32_t(flag_styled);
    block_table::note_part_changed(this);
    // List numbers read the display and list-style-type of the items: the numbers of this
    // element's children and of its siblings go with the style.
    // The container classes are the ones of the container kind (one virtual call where a
    // dynamic_cast walked the class tree on every child appended).
    if (is_container_kind()) container_of(this)->drop_list_numbers();
    if (parent && parent->is_container_kind()) container_of(parent)->drop_list_numbers();
    // The cached fixed-attachment answers of the element and of its ancestors depend on it. An
    // answer is computed from answers computed for the children it reads, and each walk clears
    // a chain up to an element without an answer, so no answer above that element reads one
    // below it: the walk stops there (at once for the elements a parse appends to).
    for (block* b = this; b && (b->layout_flags & layout_attachments_computed); b = b->parent)
        b->layout_flags &= ~uint32_t(layout_attachments_computed | layout_no_fixed_attachments);
}

// The baseline is measured from the same layout, so it goes with them.
void block::drop_intrinsics() {
    for (int32_t& size : intrinsic)
        size = UNDEFINED_SIZE;
    baseline_cache[0] = UNDEFINED_BASELINE;
    block_table::note_part_changed(this);
}

void block::free_layers() {
    delete layers;
    layers = nullptr;
}

// --- html::para ---

para::para(uint32_t tag_id) : block(tag_id) {}

para::para(const para& source) : block(source) {}

para::~para() {
    transformed_text.clear();
    lines.clear();
    runs.clear();
}

} // namespace html
