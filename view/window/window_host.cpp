// The window view and its host: the notifications of data requests, of arrived data, of
// behaviours the engine does not know and of host calls; "res:" URLs served from the engine
// module's resources; and COM variants turned into the engine's values.
#include "view/window/layout_view.h"

#include "api/include/vantle_notify.h"
#include "core/tool_url.h"
#include "dom/element_handles.h"
#include "dom/html_document.h"
#include "net/request_handles.h"
#include "platform/ole32/oleaut32.h"
#include "view/behavior_libraries.h"
#include "view/ext_ctl.h"
#include "view/host_call_record.h"
#include "view/resource_requests.h"

#include <cstring>
#include <mutex>

namespace html {

namespace {

HELEMENT handle_of(tool::resource* element) {
    return reinterpret_cast<HELEMENT>(element_handle(dynamic_cast<block*>(element)));
}

} // namespace

layout_view::held_requests::~held_requests() {
    for (uint32_t id : ids)
        (void)pump::release_request(id);
}

void layout_view::held_requests::hold(uint32_t request_id) {
    std::lock_guard<std::mutex> guard(lock);
    // Ids whose data the host delivered meanwhile have left the request table.
    for (int i = ids.size() - 1; i >= 0; --i)
        if (ids[i] != request_id && !pump::request_of(ids[i])) ids.remove(i);
    for (uint32_t id : ids)
        if (id == request_id) return;
    ids.push(request_id);
}

unsigned int layout_view::notify_host(void* record) {
    if (!callback.function) return 0;
    return callback.function(record, callback.parameter);
}

bool layout_view::data_ready(const uint8_t* data, size_t size) {
    if (!pending_sync_data || !data || size == 0 || size > size_t(INT32_MAX)) return false;
    pending_sync_data->clear();
    pending_sync_data->append(data, int(size));
    return true;
}

bool layout_view::load_data(pump::request& request, bool asynchronous) {
    if (load_script_url(request.url)) return true;
    tool::handle<pump::request> keep(&request);
    if (callback.function) {
        tool::ustring url = tool::url_unescape(request.url.c_str());
        tool::array<uint8_t> given;
        pump::request_id id = pump::enter_request(request);
        VantleLoadDataNotification record;
        std::memset(&record, 0, sizeof record);
        record.code = VANTLE_LOAD_DATA;
        record.window = window;
        record.url = url.c_str();
        record.data = request.data.head();
        record.data_size = unsigned(request.data.size());
        record.data_type = request.kind;
        record.request = reinterpret_cast<void*>(uintptr_t(id));
        record.requester = handle_of(request.requester.ptr());
        record.initiator = handle_of(request.initiator.ptr());
        pending_sync_data = &given;
        unsigned int answer = notify_host(&record);
        pending_sync_data = nullptr;
        if (!given.is_empty()) {
            request.data.swap(given);
            (void)pump::release_request(id);
            return true;
        }
        if (record.data && record.data_size > 0 && record.data != request.data.head()) {
            request.data.clear();
            request.data.append(record.data, int(record.data_size));
            (void)pump::release_request(id);
            return true;
        }
        if (answer == VANTLE_LOAD_DELAYED) {
            // The table keeps the request alive for the host until it delivers the data.
            request.answered_later = true;
            requests_held_for_host.hold(id);
            count_request_held_for_host(*this, request);
            return record.data_size > 0;
        }
        (void)pump::release_request(id);
        if (answer != VANTLE_LOAD_DEFAULT) return record.data_size != 0;
    }
    if (is_res_request(request)) return load_res_request(request, res_pictures::png_gif_jpg);
    return qrl::xview::load_data(request, asynchronous);
}

bool layout_view::announce_data_loaded(pump::request& request) {
    if (callback.function) {
        tool::ustring url = tool::url_unescape(request.url.c_str());
        VantleDataLoadedNotification record;
        std::memset(&record, 0, sizeof record);
        record.code = VANTLE_DATA_LOADED;
        record.window = window;
        record.url = url.c_str();
        record.data = request.data.head();
        record.data_size = unsigned(request.data.size());
        record.data_type = request.kind;
        (void)notify_host(&record);
        if (!record.data && record.data_size == 0) return true;
    }
    return qrl::xview::announce_data_loaded(request);
}

bool layout_view::find_element_behavior(block* element, const char* name,
                                        tool::handle<ctl>& behavior) {
    if (!name || !*name) return false;
    if (callback.function) {
        VantleAttachBehaviorNotification record;
        std::memset(&record, 0, sizeof record);
        record.code = VANTLE_ATTACH_BEHAVIOR;
        record.window = window;
        record.element = handle_of(element);
        record.behavior_name = name;
        (void)notify_host(&record);
        if (record.element_proc) {
            tool::handle<ext_ctl> made = ext_ctl::ext_ctl_named(
                tool::string(name), record.element_proc, record.element_tag, 0xFFFFu);
            behavior = tool::handle<ctl>(made.ptr());
            return behavior != nullptr;
        }
    }
    // library ":" name: only from the host's behaviour library folder, never for a document
    // that came over the network.
    if (!std::strchr(name, ':')) return false;
    behavior = find_library_behavior(element ? element : doc.ptr(), name);
    return behavior != nullptr;
}

bool layout_view::find_behavior_library(const char* name, tool::handle<ctl>& behavior) {
    return find_element_behavior(nullptr, name, behavior);
}

bool layout_view::notify_host_values(int code, const tool::value& first, const tool::value& second,
                                     tool::value& result) {
    if (!callback.function) return false;
    send_host_call(window, code, first, second, result,
                   [&](VantleCallHostNotification* record) { (void)notify_host(record); });
    return true;
}

tool::value value_from_variant(const VARIANT& v) {
    switch (v.vt) {
    case VT_I2:
        return tool::value::make_int(v.iVal);
    case VT_I4:
        return tool::value::make_int(v.lVal);
    case VT_UI1:
        return tool::value::make_int(v.bVal);
    case VT_R4:
        return tool::value::make_float(double(v.fltVal));
    case VT_R8:
        return tool::value::make_float(v.dblVal);
    case VT_BSTR:
        if (!v.bstrVal) return tool::value::make_string(u"", 0);
        return tool::value::make_string(v.bstrVal, int(SysStringLen(v.bstrVal)));
    case VT_BOOL:
        return tool::value::make_bool(v.boolVal != 0);
    default:
        return tool::value();
    }
}

} // namespace html
