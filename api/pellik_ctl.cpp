// The windowless instance's view: the load operation that asks the host first and serves "res:"
// from the engine module, and the window services turned into notifications.
#include "api/pellik_ctl.h"

#include "dom/html_document.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/winmm.h"
#include "view/behavior_libraries.h"
#include "view/element_call_task.h"
#include "view/ext_ctl.h"
#include "view/host_call_record.h"
#include "view/resource_requests.h"

#include <cstring>

namespace html {

PELLIK_CTL::PELLIK_CTL() : qrl::xview(nullptr, false, 0) {}

// Raising closing before shutdown() silences the repaint, timer, cursor and update notifications
// that the teardown would otherwise send, since each of those services checks the flag first.
PELLIK_CTL::~PELLIK_CTL() {
    closing = true;
    shutdown();
    stop();
}

// Tears down under the closing flag as the destructor does, then lowers it so that the same object
// can serve again. The handle and the owning thread stay as they were. The animation flag is
// cleared directly, so the host gets no notification that kills its timer.
void PELLIK_CTL::reset() {
    std::lock_guard<std::recursive_mutex> guard(instance_lock);
    closing = true;
    shutdown();
    release_all_held_requests();
    shutdown_flushed = 0;
    closing = false;
    position_x = position_y = width = height = 0;
    sync_data.clear();
    tag = nullptr;
    callback = nullptr;
    media_variables.clear();
    init_media_vars();
    animation_timer_armed_ = false;
    woken_elsewhere_ = false;
}

int PELLIK_CTL::notify(void* record) {
    if (!callback) return 0;
    return callback(handle, record);
}

// False means there is no callback, and result is then left untouched.
bool PELLIK_CTL::notify_host_values(int code, const tool::value& first, const tool::value& second,
                                    tool::value& result) {
    if (!callback) return false;
    html::send_host_call(nullptr, code, first, second, result,
                         [&](VantleCallHostNotification* record) { (void)notify(record); });
    return true;
}

void PELLIK_CTL::deliver_foreign_wake() {
    if (std::this_thread::get_id() != owner_thread_) return;
    // The exchange reads and clears the flag in one step, so a wake arriving at the same moment is
    // either delivered now or kept for the next export. Several wakes before this point become one
    // timer.
    if (woken_elsewhere_.exchange(false)) set_timer(PELLIK_TIMER_POSTED_WORK, 1);
}

void PELLIK_CTL::resize(int w, int h) {
    if (w == width && h == height) return;
    // The new size is stored before on_size runs, because client_rect() computes from these
    // fields.
    width = w;
    height = h;
    on_size(w, h);
}

// Matches by identity, not by URL. Removing the entry drops the reference this view held; false
// means the request was not, or is no longer, held.
bool PELLIK_CTL::release_held_request(pump::request* r) {
    for (int i = 0; i < held_requests_.size(); ++i)
        if (held_requests_[i].ptr() == r) {
            held_requests_.remove(i);
            return true;
        }
    return false;
}

void PELLIK_CTL::release_all_held_requests() {
    tool::array<tool::handle<pump::request>> held;
    // The member list is emptied before the walk, so code reached from a release finds nothing
    // left to release twice. The list keeps requests and not their ids, so enter_request supplies
    // the id that release_request takes.
    held.swap(held_requests_);
    for (tool::handle<pump::request>& r : held)
        (void)pump::release_request(pump::enter_request(*r));
}

uint32_t PELLIK_CTL::time_ms() {
    return timeGetTime();
}

// --- Loading. ---

bool PELLIK_CTL::load_data(pump::request& request, bool asynchronous) {
    // Keeps the request alive while the host's callback runs; the same handle goes into
    // held_requests_ when the host answers later.
    tool::handle<pump::request> keep(&request);
    if (callback) {
        tool::ustring url(request.url);
        // The record points at a copy of the data the request has: the request's own data is
        // emptied before the call, and what the host leaves there comes back.
        tool::array<uint8_t> current;
        current.swap(request.data);
        // Bytes left over from an earlier notification must not pass for the answer to this one.
        sync_data.clear();
        // The id is what the host gets to name the request. Every way out below releases it except
        // the delayed one, where the host still needs it.
        pump::request_id id = pump::enter_request(request);
        PellikLoadDataNotification record;
        std::memset(&record, 0, sizeof record);
        record.code = PELLIK_LOAD_DATA;
        record.url = url.c_str();
        record.out_data = current.head();
        record.out_data_size = uint32_t(current.size());
        record.data_type = request.kind;
        record.request = reinterpret_cast<void*>(uintptr_t(id));
        record.requester = api::handle_of(dynamic_cast<block*>(request.requester.ptr()));
        record.initiator = api::handle_of(dynamic_cast<block*>(request.initiator.ptr()));
        // The host can answer in three ways, tested in this order: bytes in the record, bytes put
        // into sync_data during the call, then the returned code. Bytes win over whatever code
        // came with them.
        int answer = notify(&record);
        // The host answered when it pointed the record at bytes of its own; the request's body
        // left as it was offered is no answer.
        const bool host_bytes =
            record.out_data != current.head() || record.out_data_size != uint32_t(current.size());
        // With a 10-byte body on offer, the same pointer and a size of 10 is no answer. The same
        // pointer with a size of 4 is one, and the first 4 bytes become the data; current still
        // owns them here.
        if (record.out_data && record.out_data_size > 0 && host_bytes) {
            request.data.append(record.out_data, int(record.out_data_size));
            (void)pump::release_request(id);
            return true;
        }
        if (!sync_data.is_empty()) {
            request.data.swap(sync_data);
            sync_data.clear();
            (void)pump::release_request(id);
            return true;
        }
        // The false returned here means "not yet": answered_later tells it apart from a refusal,
        // and the held reference keeps the request until the host completes it.
        if (answer == PELLIK_LOAD_DELAYED) {
            request.answered_later = true;
            held_requests_.push(keep);
            count_request_held_for_host(*this, request);
            return false;
        }
        (void)pump::release_request(id);
        // With no bytes given, any code other than the default one ends the load here without
        // trying the engine's own loaders.
        if (answer != PELLIK_LOAD_DEFAULT) return false;
        // The engine loads it itself, with the body it had.
        if (request.data.is_empty()) request.data.swap(current);
    }
    // Bytes a GET already holds are its data; those of the other methods are their body.
    if (!request.data.is_empty() && request.method == pump::method_get) return true;
    if (is_res_request(request)) return load_res_request(request, res_pictures::png_gif);
    return view::load_data(request, asynchronous);
}

bool PELLIK_CTL::request_data(pump::request& request) {
    // Checked before anything else, so the host is not asked for a URL its requester may not have.
    if (refused_to_requester(request)) {
        request.status = ERROR_ACCESS_DENIED;
        return false;
    }
    // A script request that resolves skips load_data altogether. A request the host delayed also
    // leaves here with false, so its data is not announced at this point.
    if (!resolve_script_request(request) && !load_data(request, !request.synchronous)) return false;
    (void)announce_data_loaded(request);
    return true;
}

// The record points at the local URL copy and at the request's own data, so the host may read them
// only during the call. The result is false with or without a callback.
bool PELLIK_CTL::announce_data_loaded(pump::request& request) {
    if (!callback) return false;
    tool::ustring url(request.url);
    PellikDataLoadedNotification record;
    std::memset(&record, 0, sizeof record);
    record.code = PELLIK_DATA_LOADED;
    record.url = url.c_str();
    record.data = request.data.head();
    record.data_size = uint32_t(request.data.size());
    record.data_type = request.kind;
    record.status = request.status;
    (void)notify(&record);
    return false;
}

void PELLIK_CTL::on_requests_complete(document* d) {
    post_document_complete(d);
}

void PELLIK_CTL::on_cursor_data(pump::request& request) {
    (void)request;
}

// --- Owner services. ---

void PELLIK_CTL::wake() {
    if (std::this_thread::get_id() != owner_thread_) {
        woken_elsewhere_.store(true);
        return;
    }
    set_timer(PELLIK_TIMER_POSTED_WORK, 1);
}

void PELLIK_CTL::refresh_rect(const gool::rect& area) {
    if (area.is_empty() || closing) return;
    PellikInvalidateRectNotification record;
    std::memset(&record, 0, sizeof record);
    record.code = PELLIK_INVALIDATE_RECT;
    record.area.left = area.left;
    record.area.top = area.top;
    // The engine's rectangles include their right and bottom edges while the host's exclude them:
    // a full 10 by 10 view is (0, 0, 9, 9) here and goes out as (0, 0, 10, 10).
    record.area.right = area.right + 1;
    record.area.bottom = area.bottom + 1;
    (void)notify(&record);
}

void PELLIK_CTL::invalidate(const gool::rect& area) {
    refresh_rect(area);
}

// An elapse of 0 tells the host to kill the timer, which is why callers wanting the soonest tick
// pass 1.
void PELLIK_CTL::set_timer(int32_t id, uint32_t ms) {
    if (closing) return;
    PellikSetTimerNotification record;
    std::memset(&record, 0, sizeof record);
    record.code = PELLIK_SET_TIMER;
    record.timer_id = uint32_t(id);
    record.elapse = ms;
    (void)notify(&record);
}

void PELLIK_CTL::set_cursor(int32_t cursor) {
    if (closing) return;
    PellikSetCursorNotification record;
    std::memset(&record, 0, sizeof record);
    record.code = PELLIK_SET_CURSOR;
    // Only the low 16 bits go out: -1 reaches the host as 0xFFFF.
    record.cursor_id = uint32_t(cursor) & 0xFFFFu;
    (void)notify(&record);
}

bool PELLIK_CTL::find_behavior_library(const char* name, tool::handle<ctl>& behavior) {
    return find_element_behavior(nullptr, name, behavior);
}

bool PELLIK_CTL::find_element_behavior(block* element, const char* name,
                                       tool::handle<ctl>& behavior) {
    if (!name || !*name) return false;
    if (std::strchr(name, ':')) {
        // library ":" name: only from the host's behaviour library folder, never for a
        // document that came over the network.
        behavior = find_library_behavior(element ? element : doc.ptr(), name);
        return behavior != nullptr;
    }
    if (!callback) return false;
    PellikAttachBehaviorNotification record;
    std::memset(&record, 0, sizeof record);
    record.code = PELLIK_ATTACH_BEHAVIOR;
    record.element = api::handle_of(element);
    record.behavior_name = name;
    (void)notify(&record);
    // The host accepts by filling in element_proc; the callback's return value plays no part.
    if (!record.element_proc) return false;
    tool::handle<ext_ctl> made = ext_ctl::ext_ctl_named(tool::string(name), record.element_proc,
                                                        record.element_tag, 0xFFFFFFFFu);
    behavior = tool::handle<ctl>(made.ptr());
    return behavior != nullptr;
}

void PELLIK_CTL::update_now() {
    qrl::xview::update_now();
    update_window_now();
}

void PELLIK_CTL::update_window_now() {
    if (closing) return;
    PellikNotification record;
    std::memset(&record, 0, sizeof record);
    record.code = PELLIK_UPDATE_WINDOW;
    (void)notify(&record);
}

bool PELLIK_CTL::add_animation(block* element, block_animator* animator, const style* new_record,
                               const style* old_record) {
    bool added = qrl::xview::add_animation(element, animator, new_record, old_record);
    // Armed whatever the base answered: the first tick, 1 ms on, either sets the real delay or
    // kills the timer.
    animation_timer_armed_ = true;
    set_timer(PELLIK_TIMER_ANIMATION, 1);
    return added;
}

void PELLIK_CTL::stop_all_animations() {
    qrl::xview::stop_all_animations();
    // Without this test the host would be told to kill a timer that is not running.
    if (!animation_timer_armed_) return;
    animation_timer_armed_ = false;
    set_timer(PELLIK_TIMER_ANIMATION, 0);
}

void PELLIK_CTL::on_animation_timer() {
    // The timer waits for the shortest delay asked for, but at least 8 ms, and is killed when
    // nothing animates.
    uint32_t next = step_animations(time_ms());
    // Both 0 and 0xFFFFFFFF mean that no further step is due and lead to the kill below. A delay
    // of 3 is sent as 8, one of 40 as it is.
    if (next != 0 && next != 0xFFFFFFFFu) {
        animation_timer_armed_ = true;
        set_timer(PELLIK_TIMER_ANIMATION, next < 8 ? 8 : next);
        return;
    }
    if (!animation_timer_armed_) return;
    animation_timer_armed_ = false;
    set_timer(PELLIK_TIMER_ANIMATION, 0);
}

// --- Windowless answers. ---

style_set* PELLIK_CTL::style_set_of(block* element) {
    (void)element;
    return nullptr;
}

bool PELLIK_CTL::post_call(block* element, element_delegate* call) {
    (void)element;
    return post_element_call(*this, call);
}

gool::rect PELLIK_CTL::client_rect() {
    // Edges are inclusive, hence the -1; a view of width 0 gets a right edge of -1, left of its
    // left edge.
    return gool::rect(0, 0, width - 1, height - 1);
}

void PELLIK_CTL::on_document_windows_detached(document* d) {
    (void)d;
}

// --- Input entries. ---

bool PELLIK_CTL::advance_focus_by(unsigned int command) {
    // Rejects numbers past the last command before the cast to int, so 4 or 0xFFFFFFFF moves
    // nothing.
    if (command > unsigned(FOCUS_LAST)) return false;
    return advance_focus(int(command));
}

bool PELLIK_CTL::on_key_input(uint32_t code, uint32_t key_code, uint32_t modifiers) {
    return on_key(code, key_code, modifiers);
}

bool PELLIK_CTL::on_element_timer(uint32_t id) {
    return on_timer(id);
}

} // namespace html
