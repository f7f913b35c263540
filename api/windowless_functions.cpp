// The exported functions of windowless instances: creation and destruction, loading, sizing and
// painting onto device contexts and bitmaps, the host's data, queries and input.
#include "api/include/vantle_pellik.h"

#include "api/api_handles.h"
#include "api/pellik_ctl.h"
#include "core/tool_url.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "graphics/dib_section.h"
#include "graphics/gool_dib.h"
#include "graphics/gool_surface.h"
#include "graphics/image_surfaces.h"
#include "platform/gdi32/gdi32.h"
#include "view/view_operations.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <new>

namespace {

using html::PELLIK_CTL;
typedef api::instance_table<PELLIK_CTL> instances;

// The live instance of a handle, held for the call; null for a refused one.
tool::handle<PELLIK_CTL> instance_of(HPELLIK h) {
    return instances::get().find(h);
}

// Runs an export's body under the instance's lock, after the notice of a wake that came from
// another thread. Memory that runs out, or anything the engine throws, answers failure.
template <class F>
int locked(PELLIK_CTL& v, int failure, F&& body) {
    try {
        std::lock_guard<std::recursive_mutex> guard(v.instance_lock);
        v.deliver_foreign_wake();
        return body();
    } catch (...) {
        return failure;
    }
}

tool::ustring text_of(const VANTLE_UTF16* text) {
    return text ? tool::ustring(text) : tool::ustring();
}

// The body of a document: a child or grandchild of its root with the BODY tag.
html::block* body_of(html::document* d) {
    if (!d) return nullptr;
    for (int i = 0; i < d->children.size(); ++i) {
        html::block* child = d->children[i].ptr();
        if (!child) continue;
        if (child->tag == html::tag_body) return child;
        for (int j = 0; j < child->children.size(); ++j)
            if (html::block* inner = child->children[j].ptr())
                if (inner->tag == html::tag_body) return inner;
    }
    return nullptr;
}

// Runs the pending restyles and relayouts, then paints the area onto the surface.
void paint_view(PELLIK_CTL& v, gool::surface& surface, const gool::rect& area) {
    v.updates.flush(v);
    v.paint(surface, area);
}

void lay_out_as_painted(PELLIK_CTL& v) {
    tool::handle<html::document> d = v.doc;
    if (!d) return;
    if (d->is_style_unresolved()) v.restyle_all();
    v.updates.flush(v);
    if (d->needs_relayout(&v)) (void)d->relayout(&v);
}

// Paints the whole view onto a bitmap through a memory device context.
void paint_on_device_bitmap(PELLIK_CTL& v, HBITMAP bitmap, int w, int h) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return;
    HGDIOBJ saved = SelectObject(dc, bitmap);
    {
        gool::surface surface(dc, false);
        paint_view(v, surface, gool::rect(0, 0, w - 1, h - 1));
    }
    if (saved) SelectObject(dc, saved);
    DeleteDC(dc);
}

} // namespace

extern "C" {

VANTLE_EXPORT HPELLIK VANTLE_API PellikCreateInstance(void) {
    try {
        tool::handle<PELLIK_CTL> v(new PELLIK_CTL());
        HPELLIK h = instances::get().enter(v.ptr());
        v->handle = h;
        return h;
    } catch (...) {
        return nullptr;
    }
}

VANTLE_EXPORT int VANTLE_API PellikDestroyInstance(HPELLIK instance) {
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    int result = locked(*v, PELLIK_OK, [&] {
        v->closing = true;
        v->shutdown();
        v->release_all_held_requests();
        return PELLIK_OK;
    });
    (void)instances::get().remove(instance);
    return result;
}

VANTLE_EXPORT int VANTLE_API PellikLoadFromFile(HPELLIK instance, const VANTLE_UTF16* url) {
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    return locked(*v, PELLIK_LOAD_URL_FAILED, [&] {
        return api::load_location(*v, text_of(url)) ? PELLIK_OK : PELLIK_LOAD_URL_FAILED;
    });
}

VANTLE_EXPORT int VANTLE_API PellikLoadFromBytes(HPELLIK instance, const VANTLE_UTF16* base_url,
                                                 const uint8_t* bytes, unsigned int count) {
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    return locked(*v, PELLIK_LOAD_BYTES_FAILED, [&] {
        if ((!bytes && count > 0) || count > unsigned(INT_MAX)) return PELLIK_LOAD_BYTES_FAILED;
        tool::string url(text_of(base_url));
        return v->load_bytes(url, bytes, int(count)) ? PELLIK_OK : PELLIK_LOAD_BYTES_FAILED;
    });
}

VANTLE_EXPORT int VANTLE_API PellikReplace(HPELLIK instance, HWND unused, int x, int y, int width,
                                           int height) {
    (void)unused;
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    return locked(*v, PELLIK_BAD_PARAMETER, [&] {
        if (!v->doc) return PELLIK_NO_DOCUMENT;
        v->position_x = x;
        v->position_y = y;
        v->resize(width, height);
        return PELLIK_OK;
    });
}

VANTLE_EXPORT int VANTLE_API PellikRender(HPELLIK instance, HDC dc, int x, int y, int width,
                                          int height) {
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    return locked(*v, PELLIK_BAD_PARAMETER, [&] {
        if (!v->doc) return PELLIK_NO_DOCUMENT;
        if (!dc) return PELLIK_BAD_PARAMETER;
        v->resize(width, height);
        v->position_x = x;
        v->position_y = y;
        // The view's (0, 0) lands on the device context's (x, y).
        gool::surface surface(dc, false);
        surface.offset_origin(x, y);
        paint_view(*v, surface, v->client_rect());
        surface.offset_origin(-x, -y);
        return PELLIK_OK;
    });
}

VANTLE_EXPORT int VANTLE_API PellikRenderOnBitmap(HPELLIK instance, HBITMAP bitmap, int x, int y,
                                                  int width, int height) {
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    return locked(*v, PELLIK_BAD_PARAMETER, [&] {
        if (!v->doc) return PELLIK_NO_DOCUMENT;
        DIBSECTION description;
        std::memset(&description, 0, sizeof description);
        int got = bitmap ? GetObjectA(bitmap, int(sizeof description), &description) : 0;
        if (got < int(sizeof(BITMAP))) return PELLIK_BAD_PARAMETER;
        int bw = description.dsBm.bmWidth, bh = description.dsBm.bmHeight;
        v->resize(bw, bh);
        gool::rect area =
            gool::rect(x, y, x + width - 1, y + height - 1) & gool::rect(0, 0, bw - 1, bh - 1);
        // A DIB section in either row order is painted through its pixels, any other bitmap
        // through a device context.
        if (!api::paint_on_dib_section(*v, bitmap, area))
            paint_on_device_bitmap(*v, bitmap, bw, bh);
        return PELLIK_OK;
    });
}

VANTLE_EXPORT int VANTLE_API PellikUpdateView(HPELLIK instance) {
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    return locked(*v, PELLIK_BAD_PARAMETER, [&] {
        if (!v->doc) return PELLIK_NO_DOCUMENT;
        v->update_now();
        return PELLIK_OK;
    });
}

VANTLE_EXPORT int VANTLE_API PellikSetDataReady(HPELLIK instance, const VANTLE_UTF16* url,
                                                const uint8_t* data, unsigned int count) {
    (void)url;
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    return locked(*v, PELLIK_BAD_PARAMETER, [&] {
        if ((!data && count > 0) || count > unsigned(INT_MAX)) return PELLIK_BAD_PARAMETER;
        v->sync_data.clear();
        if (count > 0) v->sync_data.append(data, int(count));
        return PELLIK_OK;
    });
}

VANTLE_EXPORT int VANTLE_API PellikSetDataReadyAsync(HPELLIK instance, const VANTLE_UTF16* url,
                                                     const uint8_t* data, unsigned int count,
                                                     void* request) {
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    return locked(*v, PELLIK_BAD_PARAMETER, [&] {
        if (!data || count == 0 || count > unsigned(INT_MAX)) return PELLIK_BAD_PARAMETER;
        using namespace html::pump;
        if (!request) {
            tool::string text(text_of(url));
            tool::handle<html::pump::request> r(
                new html::pump::request(text, api::kind_from_url(text)));
            r->data.append(data, int(count));
            v->request_done(r);
            return PELLIK_OK;
        }
        uintptr_t word = reinterpret_cast<uintptr_t>(request);
        if (word < first_request_id || word > UINT32_MAX) return PELLIK_BAD_PARAMETER;
        request_id id = request_id(word);
        tool::handle<html::pump::request> r = request_of(id);
        // Only a request this instance holds for the host may be completed through it.
        if (!r || !v->release_held_request(r.ptr())) return PELLIK_BAD_PARAMETER;
        (void)release_request(id);
        r->data.append(data, int(count));
        v->request_done(r);
        return PELLIK_OK;
    });
}

VANTLE_EXPORT int VANTLE_API PellikGetDocumentMinWidth(HPELLIK instance, int* out) {
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    if (!out) return PELLIK_BAD_PARAMETER;
    return locked(*v, PELLIK_BAD_PARAMETER, [&] {
        if (!v->doc || !body_of(v->doc.ptr())) return PELLIK_NO_DOCUMENT;
        *out = api::document_min_width(*v);
        return PELLIK_OK;
    });
}

VANTLE_EXPORT int VANTLE_API PellikGetDocumentMinHeight(HPELLIK instance, int* out) {
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    if (!out) return PELLIK_BAD_PARAMETER;
    return locked(*v, PELLIK_BAD_PARAMETER, [&] {
        if (!v->doc || !body_of(v->doc.ptr())) return PELLIK_NO_DOCUMENT;
        *out = api::document_height_for_width(*v, v->width);
        return PELLIK_OK;
    });
}

VANTLE_EXPORT int VANTLE_API PellikSetMediaType(HPELLIK instance, const VANTLE_UTF16* media) {
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    return locked(*v, PELLIK_BAD_PARAMETER, [&] {
        tool::ustring text = text_of(media);
        v->set_media_type(text.c_str(), text.length(), true, true);
        return PELLIK_OK;
    });
}

VANTLE_EXPORT int VANTLE_API PellikSetTag(HPELLIK instance, void* tag) {
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    return locked(*v, PELLIK_BAD_PARAMETER, [&] {
        v->tag = tag;
        return PELLIK_OK;
    });
}

VANTLE_EXPORT int VANTLE_API PellikGetTag(HPELLIK instance, void** out) {
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    if (!out) return PELLIK_BAD_PARAMETER;
    return locked(*v, PELLIK_BAD_PARAMETER, [&] {
        *out = v->tag;
        return PELLIK_OK;
    });
}

VANTLE_EXPORT int VANTLE_API PellikGetRootElement(HPELLIK instance, HELEMENT* out) {
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    if (!out) return PELLIK_BAD_PARAMETER;
    return locked(*v, PELLIK_BAD_PARAMETER, [&] {
        *out = api::handle_of(v->doc.ptr());
        return PELLIK_OK;
    });
}

VANTLE_EXPORT int VANTLE_API PellikFindElement(HPELLIK instance, int x, int y, HELEMENT* out) {
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    if (!out) return PELLIK_BAD_PARAMETER;
    return locked(*v, PELLIK_BAD_PARAMETER, [&] {
        v->updates.flush(*v);
        *out = api::handle_of(v->find_element_at(gool::point(x, y)));
        return PELLIK_OK;
    });
}

VANTLE_EXPORT int VANTLE_API PellikSetCallback(HPELLIK instance, PellikCallback callback) {
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    return locked(*v, PELLIK_BAD_PARAMETER, [&] {
        v->callback = callback;
        return PELLIK_OK;
    });
}

VANTLE_EXPORT int VANTLE_API PellikAdvanceFocus(HPELLIK instance, unsigned int command,
                                                int* handled) {
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    if (!handled) return PELLIK_BAD_PARAMETER;
    return locked(*v, PELLIK_BAD_PARAMETER, [&] {
        *handled = v->advance_focus_by(command) ? 1 : 0;
        return PELLIK_OK;
    });
}

VANTLE_EXPORT int VANTLE_API PellikTraverseUIEvent(HPELLIK instance, unsigned int kind,
                                                   void* record, int* handled) {
    if (!record || !handled) return PELLIK_BAD_PARAMETER;
    tool::handle<PELLIK_CTL> v = instance_of(instance);
    if (!v) return PELLIK_BAD_INSTANCE;
    if (kind != PELLIK_INPUT_MOUSE && kind != PELLIK_INPUT_KEY && kind != PELLIK_INPUT_TIMER)
        return PELLIK_BAD_PARAMETER;
    return locked(*v, PELLIK_BAD_PARAMETER, [&] {
        // Input meets the layout the next paint shows (the document's bars among it): what
        // painting does before it draws runs first, the styles of a fresh document, the pending
        // restyles and relayouts and the document's own relayout.
        if (kind != PELLIK_INPUT_TIMER) lay_out_as_painted(*v);
        switch (kind) {
        case PELLIK_INPUT_MOUSE: {
            const VantleMouseInput* m = static_cast<const VantleMouseInput*>(record);
            *handled = v->on_mouse(m->cmd, m->button_state, m->alt_state,
                                   gool::point(m->pos_view.x, m->pos_view.y))
                           ? 1
                           : 0;
            break;
        }
        case PELLIK_INPUT_KEY: {
            const VantleKeyInput* k = static_cast<const VantleKeyInput*>(record);
            *handled = v->on_key_input(k->cmd, k->key_code, k->alt_state) ? 1 : 0;
            break;
        }
        default: {
            uint32_t id = static_cast<const PellikTimerInput*>(record)->timer_id;
            // The posted-work timer is killed before the work runs, so that a host whose timers
            // repeat does not answer it for ever; work posted meanwhile arms it again.
            if (id == PELLIK_TIMER_POSTED_WORK) v->set_timer(PELLIK_TIMER_POSTED_WORK, 0);
            (void)v->process_posted();
            if (id == PELLIK_TIMER_POSTED_WORK) {
                // Posted work includes the pending element updates.
                v->updates.flush(*v);
                *handled = 0;
            } else if (id == PELLIK_TIMER_ANIMATION) {
                v->on_animation_timer();
                *handled = 0;
            } else {
                *handled = v->on_element_timer(id) ? 1 : 0;
            }
            break;
        }
        }
        return PELLIK_OK;
    });
}

} // extern "C"
