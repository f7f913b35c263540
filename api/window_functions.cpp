// The exported window functions: loading a window's document, answering its data requests,
// styling, measuring and painting it, its options, and the process-wide master style sheet and
// debug output.
#include "api/include/vantle_window.h"

#include "api/window_frame.h"
#include "core/tool_debug.h"
#include "css/parse/master_style_sheet.h"
#include "graphics/font.h"
#include "net/http_client.h"
#include "net/request_handles.h"
#include "view/editor_options.h"
#include "view/view_operations.h"
#include "view/window/layout_view.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

using html::layout_view;

// Runs the body with the window's view held; the failure value for a window the engine did not
// make (or one destroyed), and when memory runs out or the engine throws.
template <class R, class F>
R with_view(HWND window, R failure, F&& body) {
    try {
        tool::handle<layout_view> v = api::window_view(window);
        if (!v) return failure;
        return body(*v);
    } catch (...) {
        return failure;
    }
}

// The same with the window lock held around the body.
template <class R, class F>
R under_window(HWND window, R failure, F&& body) {
    return with_view(window, failure, [&](layout_view& v) {
        api::window_lock_scope lock(v);
        return body(v);
    });
}

tool::ustring wide(const VANTLE_UTF16* text) {
    return text ? tool::ustring(text) : tool::ustring();
}

// Host text in the system code page (UTF-8).
tool::string narrow(const VANTLE_UTF16* text) {
    return tool::string(wide(text));
}

// Takes the id out of the view's requests held for the host; false when the view holds no
// such request (another window's, or one delivered already).
bool take_held_request(layout_view& v, html::pump::request_id id) {
    std::lock_guard<std::mutex> guard(v.requests_held_for_host.lock);
    tool::array<uint32_t>& ids = v.requests_held_for_host.ids;
    for (int i = 0; i < ids.size(); ++i)
        if (ids[i] == id) {
            ids.remove(i);
            return true;
        }
    return false;
}

// A new request for the URL with the bytes, handed to the view's loader as finished.
void deliver_new_request(layout_view& v, const tool::string& url, uint32_t kind,
                         const uint8_t* data, unsigned int count) {
    tool::handle<html::pump::request> r(new html::pump::request(url, kind));
    r->data.append(data, int(count));
    v.request_done(r);
}

bool has_bytes(const void* data, unsigned int count) {
    return data && count > 0 && count <= unsigned(INT_MAX);
}

int set_master_css(const uint8_t* css, unsigned int count, bool append) {
    if (!has_bytes(css, count)) return 0;
    try {
        const char* start = reinterpret_cast<const char*>(css);
        html::set_master_css(start, start + count, append);
        return 1;
    } catch (...) {
        return 0;
    }
}

} // namespace

extern "C" {

VANTLE_EXPORT int VANTLE_API VantleLoadFile(HWND window, const VANTLE_UTF16* url) {
    return under_window(window, 0, [&](layout_view& v) {
        if (v.doc) v.close_popups_within(v.doc.ptr());
        return api::load_location(v, wide(url)) ? 1 : 0;
    });
}

VANTLE_EXPORT int VANTLE_API VantleLoadHtml(HWND window, const uint8_t* html, unsigned int count,
                                            const VANTLE_UTF16* base_url) {
    return under_window(window, 0, [&](layout_view& v) {
        return api::load_html_bytes(v, narrow(base_url), html, count) ? 1 : 0;
    });
}

VANTLE_EXPORT void VANTLE_API VantleSetCallback(HWND window, VantleNotifyCallback callback,
                                                void* parameter) {
    (void)under_window(window, 0, [&](layout_view& v) {
        v.callback.function = callback;
        v.callback.parameter = parameter;
        return 1;
    });
}

VANTLE_EXPORT int VANTLE_API VantleDataReady(HWND window, const VANTLE_UTF16* url,
                                             const uint8_t* data, unsigned int count) {
    (void)url;
    return under_window(window, 0,
                        [&](layout_view& v) { return v.data_ready(data, count) ? 1 : 0; });
}

VANTLE_EXPORT int VANTLE_API VantleDataReadyAsync(HWND window, const VANTLE_UTF16* url,
                                                  const uint8_t* data, unsigned int count,
                                                  void* request) {
    return with_view(window, 0, [&](layout_view& v) {
        using namespace html::pump;
        if (count > unsigned(INT_MAX) || (!data && count > 0)) return 1;
        uintptr_t word = reinterpret_cast<uintptr_t>(request);
        tool::handle<html::pump::request> r;
        // Only a request this window holds for the host may be completed through it; any other
        // handle is no request at all.
        if (word >= first_request_id && word <= UINT32_MAX) {
            r = request_of(request_id(word));
            if (r && !take_held_request(v, request_id(word))) r = nullptr;
        }
        if (r) {
            if (count > 0) r->data.append(data, int(count));
            v.request_done(r);
            (void)release_request(request_id(word));
            return 1;
        }
        if (count > 0) {
            tool::string text = narrow(url);
            deliver_new_request(v, text, api::kind_from_url(text), data, count);
        }
        return 1;
    });
}

VANTLE_EXPORT int VANTLE_API VantleResetURLData(HWND window, const VANTLE_UTF16* url,
                                                const uint8_t* data, unsigned int count,
                                                unsigned int kind) {
    return with_view(window, 0, [&](layout_view& v) {
        if (has_bytes(data, count)) deliver_new_request(v, narrow(url), kind, data, count);
        return 1;
    });
}

VANTLE_EXPORT int VANTLE_API VantleGetMinWidth(HWND window) {
    return under_window(window, 0, [&](layout_view& v) { return api::document_min_width(v); });
}

VANTLE_EXPORT int VANTLE_API VantleGetMinHeight(HWND window, int width) {
    return under_window(window, 0,
                        [&](layout_view& v) { return api::document_height_for_width(v, width); });
}

VANTLE_EXPORT int VANTLE_API VantleSetMediaType(HWND window, const VANTLE_UTF16* media_type) {
    return under_window(window, 0, [&](layout_view& v) {
        if (!media_type) return 0;
        tool::ustring text(media_type);
        v.set_media_type(text.c_str(), text.length(), true, true);
        return 1;
    });
}

VANTLE_EXPORT int VANTLE_API VantleSetMediaVars(HWND window, const VantleValue* media_vars) {
    return under_window(window, 0, [&](layout_view& v) {
        if (!media_vars) return 0;
        tool::value copy(*reinterpret_cast<const tool::value*>(media_vars));
        v.set_media_vars(copy, false, true);
        return 1;
    });
}

VANTLE_EXPORT int VANTLE_API VantleRender(HWND window, HBITMAP bitmap, int left, int top, int right,
                                          int bottom) {
    return with_view(window, 0, [&](layout_view& v) {
        BITMAP header;
        std::memset(&header, 0, sizeof header);
        if (!bitmap || GetObjectA(bitmap, int(sizeof header), &header) != int(sizeof header))
            return 0;
        if (header.bmBitsPixel != 24 && header.bmBitsPixel != 32) return 0;
        // The exclusive corners become inclusive ones; the area keeps to the bitmap.
        gool::rect area(left, top, right == INT_MIN ? right : right - 1,
                        bottom == INT_MIN ? bottom : bottom - 1);
        area &= gool::rect(0, 0, header.bmWidth - 1, std::abs(header.bmHeight) - 1);
        api::window_lock_scope lock(v);
        return api::paint_on_dib_section(v, bitmap, area) ? 1 : 0;
    });
}

VANTLE_EXPORT int VANTLE_API VantleSetCSS(HWND window, const uint8_t* css, unsigned int count,
                                          const VANTLE_UTF16* base_url,
                                          const VANTLE_UTF16* media_type) {
    if (!has_bytes(css, count)) return 0;
    return under_window(window, 0, [&](layout_view& v) {
        if (media_type) {
            tool::ustring media(media_type);
            v.set_media_type(media.c_str(), media.length(), true, false);
        }
        if (!v.doc) return 0;
        tool::string base = narrow(base_url);
        const char* start = reinterpret_cast<const char*>(css);
        html::set_view_css(v.doc.ptr(), start, start + count, base.c_str());
        v.doc->invalidate_style(true);
        v.restyle_all();
        v.request_full_update();
        return 1;
    });
}

VANTLE_EXPORT int VANTLE_API VantleSetHttpHeaders(HWND window, const char* headers,
                                                  unsigned int count) {
    return with_view(window, 0, [&](layout_view& v) {
        if ((!headers && count > 0) || count > unsigned(INT_MAX)) return 0;
        v.set_extra_headers(count > 0 ? tool::string(headers, int(count)) : tool::string());
        return 1;
    });
}

VANTLE_EXPORT int VANTLE_API VantleSetHomeURL(HWND window, const VANTLE_UTF16* url) {
    // The view's own field, read on its thread only: no lock, as for the other plain settings.
    return with_view(window, 0, [&](layout_view& v) {
        v.set_script_base_url(narrow(url));
        return 1;
    });
}

VANTLE_EXPORT void VANTLE_API VantleUpdateWindow(HWND window) {
    (void)under_window(window, 0, [&](layout_view& v) {
        v.update_now();
        return 1;
    });
}

VANTLE_EXPORT int VANTLE_API VantleSetOption(HWND window, unsigned int option, unsigned int value) {
    switch (option) {
    case VANTLE_SMOOTH_SCROLL:
        return with_view(window, 0, [&](layout_view& v) {
            v.smooth_scrolling = value != 0 ? 1 : 0;
            return 1;
        });
    case VANTLE_CONNECTION_TIMEOUT:
        html::pump::set_connect_timeout(value);
        return 1;
    case VANTLE_HTTPS_ERROR:
        html::pump::set_certificate_mode(value);
        return 1;
    case VANTLE_FONT_SMOOTHING:
        (void)gool::set_font_smoothing(int(value));
        return 1;
    case VANTLE_TRANSPARENT_WINDOW:
        if (!window) return 0;
        return with_view(window, 0, [&](layout_view& v) {
            v.transparent_painting = value != 0 ? 1 : 0;
            return 1;
        });
    case VANTLE_REMOTE_FEATURES:
        if (!window) return 0;
        return with_view(window, 0, [&](layout_view& v) {
            v.remote_script_features = value;
            return 1;
        });
    case VANTLE_LIVE_WIDGETS:
    case VANTLE_PASTED_FILE_URLS:
        if (!window) return 0;
        return with_view(window, 0, [&](layout_view& v) {
            html::set_editor_option(&v, html::editor_option(option), value != 0);
            return 1;
        });
    default:
        return 0;
    }
}

VANTLE_EXPORT int VANTLE_API VantleSetMasterCSS(const uint8_t* css, unsigned int count) {
    return set_master_css(css, count, false);
}

VANTLE_EXPORT int VANTLE_API VantleAppendMasterCSS(const uint8_t* css, unsigned int count) {
    return set_master_css(css, count, true);
}

VANTLE_EXPORT void VANTLE_API VantleSetupDebugOutput(void* parameter,
                                                     VantleDebugOutputProc output) {
    tool::setup_debug_output(parameter, output);
}

} // extern "C"
