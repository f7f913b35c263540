// Applying a style change: the difference between the record an element's changes were last
// applied for and its new record is carried into its behaviours, image animation, positioned
// layers, popups, text, relayout, transition animator and sound, prototype and assigned!
// handler. Also the image requests of a new record and the transition sound.
#include "css/html_style.h"

#include "dom/element_delegate.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/view_services.h"
#include "graphics/gool_image.h"
#include "layout/box/layer_list.h"
#include "net/html_request.h"
#include "platform/kernel32/winmm.h"
#include "style_script/html_animator.h"
#include "view/html_event.h"

#include <cstring>

namespace html {

namespace {

// The largest transition sound that is fetched and played.
constexpr int max_sound_bytes = 1 << 20;

// Makes an unset code equal to an explicit 0, so a z-index that goes from unset to 0 does not
// count as a change in the comparisons below.
int32_t code_or_zero(int32_t code) {
    return code == UNDEFINED_INT ? 0 : code;
}

// Splits at spaces only and drops empty pieces: " a  b " gives "a" and "b". A tab stays part of a
// name, and a repeated name is pushed twice.
void split_names(const tool::string& list, tool::array<tool::string>& out) {
    const char* p = list.c_str();
    const char* end = p + list.length();
    while (p < end) {
        while (p < end && *p == ' ')
            ++p;
        const char* start = p;
        while (p < end && *p != ' ')
            ++p;
        if (p > start) out.push(tool::string(start, int(p - start)));
    }
}

bool contains_name(const tool::array<tool::string>& names, const tool::string& name) {
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == name) return true;
    return false;
}

// Works from the names the element reports as attached, not from the old record's list. With a and
// b attached and "b c" wanted, a is detached, b is left untouched with its state, and c is
// attached.
void change_behaviors(block* e, view* v, const style& o, const style& n) {
    tool::array<tool::string> wanted, attached;
    split_names(n.rect.behavior, wanted);
    // The names are collected before the first detach, so the loops run over a fixed list while
    // the element's own set changes.
    e->collect_behavior_names(attached);
    if (n.rect.behavior.is_empty() || n.rect.behavior == "none") {
        for (int i = 0; i < attached.size(); ++i)
            e->detach_behavior_by_name(v, attached[i].c_str());
    } else {
        for (int i = 0; i < attached.size(); ++i)
            if (!contains_name(wanted, attached[i]))
                e->detach_behavior_by_name(v, attached[i].c_str());
        for (int i = 0; i < wanted.size(); ++i)
            if (!contains_name(attached, wanted[i])) e->attach_behavior(v, wanted[i].c_str());
    }
    // Reported after the changes, with the raw property texts of both records. Without a view the
    // behaviours still change but nobody is told.
    if (v) services_of(v)->behaviors_changed(e, o.rect.behavior, n.rect.behavior);
}

// False while the picture is not available yet, as well as for a layer without an image or an
// element without a document.
bool layer_image_animates(document* d, const image_layer& layer) {
    if (!d || !(layer.image.table() || layer.image.index() == -1)) return false;
    gool::image* picture = layer.image.image();
    return picture && picture->is_animated();
}

// Expects e->style to be n already. It is called when the position or the z-index differs, so the
// two positions may be equal here.
void move_layers(block* e, view* v, const tool::handle<style>& o, const tool::handle<style>& n) {
    const int32_t old_position = code_or_zero(o->rect.position);
    const int32_t new_position = code_or_zero(n->rect.position);
    if (new_position == position_popup)
        e->flags |= flag_popup_position;
    else
        e->flags &= ~uint32_t(flag_popup_position);

    // These two answers are taken under the new record and set beside the same answers under the
    // old one.
    block* owner = e->positioning_container(v);
    gool::point now = e->position_in_view(v);
    block* old_owner = owner;
    gool::point before = now;
    // The old record is put in place just long enough to ask for the former container and place,
    // then n is restored before any list is touched. An element that was not positioned skips
    // this, so before equals now and no shift follows.
    if (old_position != 0) {
        e->style = o;
        old_owner = e->positioning_container(v);
        before = e->position_in_view(v);
        e->style = n;
    }
    if (owner && owner != e) {
        // Removal comes from the former container and precedes the insertion. When only the
        // z-index changed, both may be the same list, and the element is taken out and entered
        // again under its new value.
        if (old_position != 0 && old_owner && old_owner->layers) old_owner->layers->remove(e);
        if (new_position != 0) layer_list::insert(v, owner, e);
        // Shifts the origin by the difference so that the element keeps its place in the view.
        // With before.x at 40 and now.x at 10, content_origin.x grows by 30.
        if (now != before) {
            e->content_origin.x += before.x - now.x;
            e->content_origin.y += before.y - now.y;
        }
    }
    if (old_position != new_position && old_position == position_popup && v) {
        if (services_of(v)->has_popup(e))
            services_of(v)->close_popup(e);
        else
            services_of(v)->remove_popup(e);
    }
}

} // namespace

void style::request_images(view* v, document* d, block* element) {
    (void)v;
    if (!d) return;
    // Each image is asked for on behalf of the element. The results are not looked at here, so a
    // failed request does not stop the others.
    const image_ref refs[] = {para.list_style_image, rect.background.image, rect.foreground.image};
    for (const image_ref& ref : refs)
        if (ref.table() || ref.index() == -1) d->get_image(ref, element, nullptr);
}

// At most one sound is played: sound_in wins when both names are set. The fetched bytes are stored
// in the transition record, so later calls with the same record skip the request.
void style::play_transition_sound(view* v, document* d) {
    transition_record* t = transition.ptr();
    if (!t) return;
    tool::string* name = nullptr;
    tool::array<uint8_t>* bytes = nullptr;
    if (!t->sound_in.is_empty()) {
        name = &t->sound_in;
        bytes = &t->sound_in_bytes;
    } else if (!t->sound_out.is_empty()) {
        name = &t->sound_out;
        bytes = &t->sound_out_bytes;
    } else {
        return;
    }
    if (bytes->is_empty()) {
        if (!v || !d) return;
        tool::string url = d->resolve_url(*name);
        // The address is checked after it is resolved and before a request is made, so a refused
        // sound causes no traffic.
        if (!d->may_load(url)) return;
        tool::handle<pump::request> r(new pump::request(url, pump::kind_sound));
        r->requester = d;
        r->synchronous = true;
        // A failed or oversized reply leaves the stored bytes empty, so the next call asks again.
        if (!services_of(v)->request_data(*r) || r->data.size() > max_sound_bytes) return;
        *bytes = r->data;
    }
    // A wave image holds its length in its header: play it only when the bytes hold all of it.
    if (bytes->size() < 12) return;
    // The length is a little-endian number at offset 4 and does not count the first 8 bytes: a
    // stored 36 needs a buffer of at least 44. The size test above keeps these reads in range.
    const uint8_t* p = bytes->begin();
    const uint32_t riff =
        uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
    // The sum is made in 64 bits because a length such as 0xFFFFFFFC plus 8 would wrap to 4 in 32
    // bits and pass the test.
    if (uint64_t(riff) + 8 > uint64_t(bytes->size())) return;
    // Asynchronous play reads the buffer after the call returns, so the bytes must stay in place
    // until the sound ends. SND_NOWAIT gives up rather than waits when the device is busy.
    PlaySoundA(reinterpret_cast<LPCSTR>(p), nullptr, SND_ASYNC | SND_MEMORY | SND_NOWAIT);
}

// The steps run in a fixed order, and behaviours and handlers called on the way can change the
// element. The handles to the element and both records keep all three alive until the end.
void block::apply_style_change(view* v) {
    tool::handle<block> keep(this);
    tool::handle<html::style> o = applied_style;
    tool::handle<html::style> n = style;
    if (!o) o = html::style::placeholder();
    // A placeholder is not recorded as applied, so the next change is still compared with the last
    // real record.
    if (!n->is_placeholder()) applied_style = n;
    const bool old_resolved = !o->is_placeholder();
    document* d = get_document();

    // 1. Behaviours.
    if (!(o->rect.behavior == n->rect.behavior)) {
        change_behaviors(this, v, *o, *n);
        // Puts the record being applied back in case attaching or detaching a behaviour replaced
        // it; move_layers relies on this.
        style = n;
    }

    // 2. Animated images.
    const int32_t kind = n->rect.transition_kind;
    if (n->is_visible() && (kind == UNDEFINED_INT || kind == 3)) {
        if (layer_image_animates(d, n->rect.background) ||
            layer_image_animates(d, n->rect.foreground)) {
            if (v)
                services_of(v)->start_image_animation(this, block_animator::image_animation,
                                                      n.ptr());
        }
    } else if (html::block_animator* a = dynamic_cast<html::block_animator*>(animator.ptr())) {
        // Stops only an image animation; another kind of animator on the element is left alone. An
        // unset kind gets here only when the element is not visible.
        if (a->kind() == block_animator::image_animation &&
            (kind == UNDEFINED_INT || kind == 0 || !n->is_visible()) && v)
            services_of(v)->stop_animation(this);
    }

    // 3. Position and z-index.
    if (code_or_zero(o->rect.position) != code_or_zero(n->rect.position) ||
        code_or_zero(o->rect.z_index) != code_or_zero(n->rect.z_index))
        move_layers(this, v, o, n);

    // 4. Text.
    if (o->transforms_text() || n->transforms_text()) apply_text_transform(v, 0, *n);

    // 5. Rendering status.
    if (old_resolved && v) {
        // Whether the element is rendered affects the space around it, so the containing block is
        // updated instead of the element itself.
        if (o->rect.is_not_rendered() != n->rect.is_not_rendered())
            if (block* c = containing_block(v)) services_of(v)->request_element_update(c, true);
        if (o->is_visible() != n->is_visible()) {
            services_of(v)->post_event(
                html::event_behavior(this, this, VISUAL_STATUS_CHANGED, n->is_visible() ? 1 : 0),
                true);
        }
    }

    // 6. Transition. A first resolution has no style to run from, so it starts none.
    if (n->transition.ptr() != o->transition.ptr()) {
        // Transition records are compared by pointer. A transition already running is redirected
        // to the new record instead of being joined by a second animator.
        html::block_animator* a = dynamic_cast<html::block_animator*>(animator.ptr());
        if (a && a->kind() == block_animator::transition_animation) {
            a->update(v, this, n.ptr(), o.ptr());
        } else if (v && old_resolved) {
            tool::handle<html::block_animator> made(new transition_animator());
            services_of(v)->add_animation(this, made.ptr(), n.ptr(), o.ptr());
        }
        // Outside the branches above, so a first resolution can play a sound although it starts no
        // animation.
        n->play_transition_sound(v, d);
    }

    // 7. Layout.
    // A first resolution has no layout to redo: the element is laid out when it is first
    // reached, and a request here would drop the styles of the ancestors being laid out.
    if (old_resolved && !o->equals_visually(*n)) request_relayout(v, false);

    // 8. Scrolling.
    const bool overflow_changed =
        code_or_zero(o->rect.overflow_x) != code_or_zero(n->rect.overflow_x) ||
        code_or_zero(o->rect.overflow_y) != code_or_zero(n->rect.overflow_y);
    if (old_resolved && !n->is_placeholder() && overflow_changed && v) {
        // The full refresh is posted to run later through reinitialize_scrolling; step 11 makes
        // the lighter one at once.
        tool::handle<element_delegate> call(
            new element_delegate(this, &block::reinitialize_scrolling, v, 0));
        services_of(v)->post_call(this, call.ptr());
    }

    // 9. Prototype.
    bind_prototype(v, o.ptr());

    // 10. The assigned! handler.
    tool::resource* assigned = n->actions.handlers[handler_assigned].ptr();
    // The handler may change the style and bring control back here, so the flag keeps it from
    // starting itself again. A handler shared by both records is not called again.
    if (!(flags & flag_assigned_running) && assigned &&
        assigned != o->actions.handlers[handler_assigned].ptr()) {
        flags |= flag_assigned_running;
        call_handler(v, nullptr, assigned, 0);
        // Resolved while the flag is still set, so a style change applied during this call does
        // not run the handler a second time.
        if (is_style_unresolved()) resolve_style(v);
        flags &= ~uint32_t(flag_assigned_running);
    }

    // 11. Scroll data.
    const tool::handle<html::style>& now = style;
    // Reads the element's current record rather than n, since the handler may have caused a new
    // one to be resolved.
    if (code_or_zero(now->rect.overflow_x) != code_or_zero(o->rect.overflow_x) ||
        code_or_zero(now->rect.overflow_y) != code_or_zero(o->rect.overflow_y))
        refresh_scroll_ranges(v, false);
}

void block::reinitialize_scrolling(view* v, uint8_t unused) {
    (void)unused;
    refresh_scroll_ranges(v, true);
}

} // namespace html
