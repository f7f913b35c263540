// The view VM: the script machine as the engine's views use it. It knows the views attached to
// it (their script values stay alive across collections), hands tasks from other threads to
// its first view, and registers the script classes of the document and view layer. The console
// streams route a view's script input and output through the host.
#pragma once

#include "core/tool_array.h"
#include "core/tool_string.h"
#include "script/vm/stream.h"
#include "script/vm/vm.h"

namespace qrl {

class xview;

class xvm : public VM {
public:
    // Constructs the VM, sets its standard streams to the blackhole and registers the classes
    // (in the order of the registration list); "Insufficient memory" when one cannot be made.
    xvm(int features, size_t heap_argument, size_t third_argument);
    ~xvm() override;

    // The view VM of a VM, or null.
    static xvm* of(VM* vm);

    // Each attached view marks its values, the last attached first.
    void mark_roots() override;
    // At once on this VM's thread; otherwise handed to the first attached view (false with
    // none).
    bool run_task(task& t) override;
    const void* type_id() const override;

    void attach_view(xview* v);
    void detach_view(xview* v);

    // Defines `RichtextElement` over `Element` (the rich document model's).
    static void define_richtext_element_class(VM& vm);

    // Class records, set by registration.
    type_record* view_type = nullptr;
    type_record* event_type = nullptr;
    type_record* graphics_type = nullptr;
    type_record* image_type = nullptr;
    type_record* spell_type = nullptr;
    // The paragraph objects that `RichtextElement.visit` hands to its text callback.
    type_record* richtext_paragraph_type = nullptr;
    // The classes of the interior references of element objects (`Attributes`, `Styles`,
    // `States`, `Extenders`): the alternate records of the element classes.
    const type_record* element_accessor_types[4] = {nullptr, nullptr, nullptr, nullptr};
    // The answer of the last script dialog (`nothing` until the first one).
    pinned_value dialog_result;
    // The parameters of the script dialog being opened: its View object's member `parameters`.
    pinned_value dialog_parameters;
    // The attached views, in attachment order.
    tool::array<xview*> views;
};

// One registration step of the view VM's classes. Later classes append their step to the list.
struct class_registration {
    const char* name;
    void (*define)(VM& vm);
};
const class_registration* view_vm_registrations(int& count);

// Registers the bare `View` class (a native class over `CObject` whose objects point to their
// view; its members come with the View class itself).
void register_view_class(VM& vm);

// A view's console stream: channel 0 reads what the host answers, channels 1 and 2 send each
// line (its line feed included) to the host as a code-5 notice.
class virtual_console_stream : public stream {
public:
    virtual_console_stream(int channel, xview* owner);

    int get() override;
    bool put(int character) override;
    bool is_output() const override { return channel_ != 0; }
    bool is_input() const override { return channel_ == 0; }

private:
    tool::ustring line_;
    tool::ustring input_;
    int input_position_ = 0;
    int channel_;
    xview* view_;
};

} // namespace qrl
