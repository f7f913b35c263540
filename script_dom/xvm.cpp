// The view VM: construction with the registration of the engine's script classes, the views it
// knows (their marking at each collection, the hand-over of tasks from other threads), the bare
// `View` class, and the QuarlAPI's making of view VMs.
#include "script_dom/xvm.h"

#include "script_dom/view_class.h"

#include "core/tool_startup.h"
#include "script/vm/native.h"
#include "script/vm/quarl_api_loading.h"
#include "script_dom/element_class.h"
#include "script_dom/event_class.h"
#include "script_dom/gfx_ctl.h"
#include "script_dom/system_class.h"
#include "view/xview.h"

#include <new>

namespace qrl {

namespace {

int xvm_type_tag;

// The order in which a view VM defines its classes; later classes append their step.
const class_registration registrations[] = {
    {"Event", register_event_class},
    {"Element", register_element_class},
    {"RichtextElement", xvm::define_richtext_element_class},
    {"View", register_view_class},
    {"Vantle", register_vantle_class},
    {"Graphics", register_graphics_class},
    {"Image", register_image_class},
    {"Spell", register_spell_class},
};

// A task of another thread, run by the view's thread when it processes its posted work.
class view_task : public html::task {
public:
    view_task(VM& vm, qrl::task& work) : vm_(vm), work_(&work) {}
    void run() override {
        if (VM::is_live(&vm_)) work_->run(vm_);
    }

private:
    VM& vm_;
    tool::handle<qrl::task> work_;
};

void view_finalize(VM&, value) {}

VM* make_view_vm(int features, size_t heap_argument, size_t third_argument) {
    return new xvm(features, heap_argument, third_argument);
}

void attach_view_vm_maker() {
    set_vm_maker(make_view_vm);
}

void detach_view_vm_maker() {
    set_vm_maker(nullptr);
}

} // namespace

VANTLE_STARTUP_STEP(view_vm_maker, script_dom, attach_view_vm_maker, detach_view_vm_maker);

const class_registration* view_vm_registrations(int& count) {
    count = int(sizeof registrations / sizeof registrations[0]);
    return registrations;
}

xvm::xvm(int features, size_t heap_argument, size_t third_argument)
    : VM(features, heap_argument, third_argument) {
    dialog_result.set(this, nothing_value);
    dialog_parameters.set(this, undefined_value);
    std_input = std_output = std_error = blackhole_stream_instance();
    int count = 0;
    const class_registration* steps = view_vm_registrations(count);
    for (int i = 0; i < count; ++i)
        steps[i].define(*this);
}

xvm::~xvm() {
    views.clear();
    dialog_result.clear();
    dialog_parameters.clear();
}

xvm* xvm::of(VM* vm) {
    if (!vm || vm->type_id() != &xvm_type_tag) return nullptr;
    return static_cast<xvm*>(vm);
}

const void* xvm::type_id() const {
    return &xvm_type_tag;
}

void xvm::attach_view(xview* v) {
    views.push(v);
}

void xvm::detach_view(xview* v) {
    for (int i = views.size() - 1; i >= 0; --i)
        if (views[i] == v) views.remove(i);
}

void xvm::mark_roots() {
    for (int i = views.size() - 1; i >= 0; --i)
        views[i]->mark_script_values(*this);
}

bool xvm::run_task(task& t) {
    if (VM::current() == this) {
        t.run(*this);
        return true;
    }
    if (views.size() == 0) return false;
    tool::handle<html::task> posted(new view_task(*this, t));
    return views[0]->post_task(posted.ptr(), false);
}

void register_view_class(VM& vm) {
    type_record* record = vm.define_class(&cobject_type, "View", nullptr, nullptr, nullptr);
    if (!record) vm.raise_error(qrl_error::out_of_memory);
    record->finalizer = view_finalize;
    add_view_members(vm, *record);
    if (xvm* machine = xvm::of(&vm)) machine->view_type = record;
}

} // namespace qrl
