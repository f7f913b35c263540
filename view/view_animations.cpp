// The view's animation list: animators started on elements, created by number, stepped from one
// clock, removed and stopped.
#include "view/html_view.h"

#include "css/html_style.h"
#include "style_script/html_animator.h"

namespace html {

namespace {

int animation_index(const tool::array<tool::handle<block>>& list, const block* element) {
    for (int i = list.size() - 1; i >= 0; --i)
        if (list[i].ptr() == element) return i;
    return -1;
}

block_animator* animator_of(block* element) {
    return element ? dynamic_cast<block_animator*>(element->animator.ptr()) : nullptr;
}

} // namespace

bool view::add_animation(block* element, block_animator* animator, const style* new_record,
                         const style* old_record) {
    if (!element || !animator) return false;
    tool::handle<block_animator> fresh(animator);
    tool::handle<block> keep(element);
    int at = animation_index(animations, element);
    if (at >= 0) {
        block_animator* running = animator_of(element);
        if (running && running->kind() == block_animator::image_animation &&
            fresh->kind() == block_animator::image_animation)
            return true;
        animations.remove(at);
        stop_animation(element);
    }
    fresh->start_time = time_ms();
    fresh->start_with(this, element, new_record, old_record);
    // An animator with nothing to animate (an image that cannot play) did not attach itself.
    if (element->animator.ptr() != fresh.ptr()) return false;
    animations.push(keep);
    (void)fresh->step(this, element, fresh->start_time);
    return true;
}

bool view::create_animator(block* element, int number, const style* new_style) {
    if (!element) return false;
    tool::handle<block_animator> made;
    switch (number) {
    case 1:
        made = new snapshot_animator();
        break;
    case 2:
        made = new expand_animator();
        break;
    case 3:
        made = new image_animator();
        break;
    case 9:
        made = new css_script_animator();
        break;
    default:
        return false;
    }
    tool::handle<style> before = element->style;
    return add_animation(element, made.ptr(), new_style, before.ptr());
}

bool view::start_transition(block* element, block_animator* animator) {
    if (!element) return false;
    tool::handle<style> current = element->get_style(this);
    tool::handle<style> earlier = element->previous_style;
    return add_animation(element, animator, current.ptr(), earlier.ptr());
}

void view::stop_animation(block* element) {
    html::stop_animation(this, element);
}

void view::remove_animation(block* element) {
    int at = animation_index(animations, element);
    if (at < 0) return;
    tool::handle<block> taken = animations[at];
    animations.remove(at);
    stop_animation(taken.ptr());
}

void view::stop_all_animations() {
    while (!animations.is_empty()) {
        tool::handle<block> taken = animations.pop();
        stop_animation(taken.ptr());
    }
}

uint32_t view::step_animations(uint32_t now) {
    if (animations.is_empty()) return 0;
    uint64_t earliest = ~uint64_t(0);
    // From the end, so that removals leave the indexes still to visit as they were.
    for (int i = animations.size() - 1; i >= 0; --i) {
        if (i >= animations.size()) continue;
        tool::handle<block> element = animations[i];
        tool::handle<block_animator> a(animator_of(element.ptr()));
        if (a && element && element->get_document()) {
            // The clock's 32 bits wrap: due times compare by their signed difference.
            if (int32_t(a->next_time - now) > 0) {
                uint64_t wait = a->next_time - now;
                if (wait < earliest) earliest = wait;
                continue;
            }
            uint32_t r = a->step(this, element.ptr(), now);
            if (r) {
                a->next_time = now + r;
                if (r < earliest) earliest = r;
                continue;
            }
        }
        int at = animation_index(animations, element.ptr());
        if (at >= 0) animations.remove(at);
        stop_animation(element.ptr());
    }
    (void)process_posted();
    update_window_now();
    return uint32_t(earliest);
}

} // namespace html
