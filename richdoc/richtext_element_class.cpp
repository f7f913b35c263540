// The script class `RichtextElement`: the class of the objects of elements that the rich-text
// editing behaviours drive. It is an `Element` whose objects behave as element objects, with
// two methods of its own: `currentObjects` counts the objects round the selection, and `visit`
// walks the document or the selection and reports its elements, texts and selection ends to
// script callbacks. The text callback receives a paragraph object whose `highlight` sets the
// colour bits of characters of the reported text.
#include "core/tool_symbol.h"
#include "dom/html_element.h"
#include "editors/editor_view.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_html_writer.h"
#include "richdoc/rich_visitor.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/native.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"
#include "script_dom/element_class.h"
#include "script_dom/xvm.h"
#include "view/html_ctl.h"

namespace qrl {

namespace {

// The editor view of the element's editor behaviour; null when it has none.
editor_view* editor_of(html::block* element) {
    // A null element and an element without an editor behaviour both end in null, so callers need
    // one test. The cast is unchecked and relies on the interface of an editor behaviour being an
    // editor_view.
    html::ctl* behavior = element ? element->find_editor_behavior() : nullptr;
    return behavior ? static_cast<editor_view*>(behavior->editor_interface()) : nullptr;
}

// Plain elements and fieldsets share "div", so a script cannot tell them apart by kind. A kind
// outside the list gives null, which symbol_or_undefined turns into undefined for the callback.
const char* kind_name(int kind) {
    switch (kind) {
    case rubric::kind_inline_element:
        return "span";
    case rubric::kind_paragraph:
        return "paragraph";
    case rubric::kind_element:
    case rubric::kind_fieldset:
        return "div";
    case rubric::kind_table:
        return "table";
    case rubric::kind_row:
        return "row";
    case rubric::kind_cell:
        return "cell";
    case rubric::kind_body:
        return "body";
    case rubric::kind_picture:
        return "picture";
    case rubric::kind_widget:
        return "widget";
    case rubric::kind_rule:
        return "rule";
    case rubric::kind_cell_range:
        return "cell-range";
    default:
        return nullptr;
    }
}

value symbol_or_undefined(const char* name) {
    return name ? symbol_value(name) : undefined_value;
}

// The walk's reports to the callbacks of `visit`. The paragraph object handed to the text
// callback points back here until the walk ends.
class walk_callback : public rubric::rich_content_sink {
public:
    // Reads exactly five entries from callbacks, so the caller's array must have that many, with
    // undefined for those not given. The paragraph object stores this as its native pointer;
    // without a paragraph type the text callback gets undefined in its place.
    walk_callback(VM& vm, const value* callbacks, const type_record* paragraph_type) : vm_(vm) {
        for (int i = 0; i < 5; ++i)
            callbacks_[i] = pinned_value(&vm, callbacks[i]);
        if (paragraph_type) {
            paragraph_ = pinned_value(&vm, vm.new_native_object(*paragraph_type, this));
            has_paragraph_ = true;
        }
    }
    // A script may keep the paragraph object after the walk. Clearing its pointer here makes a
    // later highlight find null and do nothing, instead of reaching a sink that no longer exists.
    ~walk_callback() {
        if (has_paragraph_)
            object_of<native_instance_layout>(paragraph_.get())->set_native_pointer(nullptr);
    }
    // A copy would share the paragraph object, whose pointer names one sink, and the first
    // destructor to run would cut off the other.
    walk_callback(const walk_callback&) = delete;
    walk_callback& operator=(const walk_callback&) = delete;

    // Pending text is flushed first, so the script hears of it before the element that follows it.
    // A false answer from either callback is handed back to the walk.
    bool on_element_start(rubric::node_base* n) override {
        if (!flush_text()) return false;
        if (!is_function(callbacks_[0].get())) return true;
        value args[4] = {tag_of(n), attributes_of(n), kind_of(n), uid_of(n)};
        return call(0, args, 4);
    }
    bool on_element_end(rubric::node_base* n) override {
        if (!flush_text()) return false;
        // The flush has emptied pending_, so the next character records a new start; until then no
        // old place is held.
        text_start_ = rubric::bookmark();
        if (!is_function(callbacks_[1].get())) return true;
        value args[3] = {tag_of(n), kind_of(n), uid_of(n)};
        return call(1, args, 3);
    }
    // Characters are gathered rather than reported singly. The first one after a flush fixes
    // text_start_, the origin from which highlight counts its offsets.
    bool on_char(char16_t c, const rubric::bookmark& position) override {
        if (pending_.is_empty()) text_start_ = position;
        pending_.push(c);
        text_end_ = position.position;
        return true;
    }
    bool on_selection_start(const rubric::bookmark& position) override {
        return selection_end_report(2, position);
    }
    bool on_selection_end(const rubric::bookmark& position) override {
        return selection_end_report(3, position);
    }

    // Reports the pending text to the text callback (false when it answers false) and empties it.
    bool flush_text() {
        // With nothing pending there is no report, so neighbouring element boundaries cause no
        // calls with empty text.
        if (pending_.is_empty()) return true;
        bool go_on = true;
        // Without a text callback the characters are still dropped below, so they cannot run into
        // the text after the next boundary.
        if (is_function(callbacks_[2].get())) {
            value args[2] = {vm_.new_string(pending_.head(), uint32_t(pending_.size())),
                             has_paragraph_ ? paragraph_.get() : undefined_value};
            // The new string is held by nothing but this local array, so it is rooted for the
            // call; the paragraph object is already pinned.
            temporary_root text_root(vm_, args[0]);
            go_on = call(2, args, 2);
        }
        // Cleared after the call, not before: highlight does nothing once pending_ is empty, so it
        // has effect just while the text callback is running.
        pending_.clear();
        return go_on;
    }

    // Replaces the colour bits of count characters from start of the pending text's paragraph.
    void highlight(int32_t start, int32_t count, uint32_t colour) {
        if (pending_.is_empty()) return;
        // Text that starts in a node of another type than paragraph is left as it is.
        auto* p = dynamic_cast<rubric::paragraph*>(text_start_.get_node());
        if (!p) return;
        // The script's start counts from the reported text, not from the paragraph. If the text
        // began at position 12, highlight(3, 2, colour) changes the records at 15 and 16. A zero
        // or negative count changes none, and a place without a record is passed over.
        int32_t first = text_start_.position + start;
        for (int32_t i = 0; i < count; ++i)
            if (rubric::char_record* r = p->record_for_edit(first + i)) r->set_background(colour);
        p->reset_layout(false);
    }

private:
    bool selection_end_report(int slot, const rubric::bookmark& position) {
        // This test comes before the flush, so when nobody listens the pending text is not split
        // at this place.
        if (!is_function(callbacks_[slot].get())) return true;
        if (!flush_text()) return false;
        value args[2] = {position.get_node() ? make_integer(int32_t(position.get_node()->uid()))
                                             : undefined_value,
                         make_integer(position.position)};
        return call(slot, args, 2);
    }
    bool call(int slot, value* args, int count) {
        // Just the value false stops the walk. A callback that returns nothing, zero or null lets
        // it go on.
        value answer = vm_.call_with_array(args, undefined_value, callbacks_[slot].get(), count);
        return answer != false_value;
    }
    value tag_of(rubric::node_base* n) {
        return symbol_value(tool::tag_name_of(int(n->tag)).c_str());
    }
    value kind_of(rubric::node_base* n) { return symbol_or_undefined(kind_name(n->kind())); }
    value uid_of(rubric::node_base* n) {
        // The uid belongs to node, not to node_base, so this test must come before the cast.
        if (!n->is_node()) return undefined_value;
        return make_integer(int32_t(static_cast<rubric::node*>(n)->uid()));
    }
    value attributes_of(rubric::node_base* n) {
        const html::attribute_list& list = n->attributes;
        // An element without attributes is reported with undefined, not with an empty object.
        if (list.size() == 0) return undefined_value;
        value object = vm_.new_object(vm_.builtin_classes[int(builtin_class::Object)]);
        // The strings made in the loop are allocated while the object is known to this function
        // alone, so it needs a root; each string gets one too until it is stored as a property.
        temporary_root object_root(vm_, object);
        for (int i = 0; i < list.size(); ++i) {
            const char* name = list.name_at(i);
            if (!name) continue;
            value text = vm_.new_string_from_ustring(list.value_at(i));
            temporary_root text_root(vm_, text);
            vm_.add_property(object, symbol_value(name), text, 0);
        }
        return object;
    }

    VM& vm_;
    // Indexed by the slot number passed to call. Pinned because the sink lives across script calls
    // that may allocate.
    pinned_value callbacks_[5];
    // Holds an object just when has_paragraph_ is true; test the flag before using it.
    pinned_value paragraph_;
    bool has_paragraph_ = false;
    // The characters since the last flush, which may come from several on_char calls but never
    // span an element boundary.
    tool::array<char16_t> pending_;
    rubric::bookmark text_start_;
    int32_t text_end_ = 0;
};

value richtext_current_objects(VM& vm) {
    // nothing_value marks an omitted callback. Anything the script does pass, undefined included,
    // must be a function.
    value self = undefined_value, callback = nothing_value;
    (void)vm.parse_arguments("V=*|V", &self, vm.richtext_element_type, &callback);
    if (callback != nothing_value && !is_function(callback))
        vm.raise_expected_type(callback, "callback must be a function");
    editor_view* editor = editor_of(vm.element_of(self));
    // An element without an editor or document has no objects round a selection, so the answer is
    // zero rather than an error.
    if (!editor || !editor->document()) return make_integer(0);
    tool::array<tool::handle<rubric::node_base>> objects;
    return make_integer(editor->current_objects(objects, nullptr));
}

value richtext_visit(VM& vm) {
    value self = undefined_value, what = undefined_value;
    // Omitted callbacks stay undefined, which the sink's is_function tests treat as not listening.
    value callbacks[5] = {undefined_value, undefined_value, undefined_value, undefined_value,
                          undefined_value};
    (void)vm.parse_arguments("V=*V|VVVVV", &self, vm.richtext_element_type, &what, &callbacks[0],
                             &callbacks[1], &callbacks[2], &callbacks[3], &callbacks[4]);
    html::block* element = vm.element_of(self);
    editor_view* editor = editor_of(element);
    if (!editor || !editor->document()) return true_value;
    // Callbacks can run any script, including one that drops this element, so both the element and
    // its script object are held until the walk is over.
    tool::handle<html::block> held(element);
    temporary_root self_root(vm, self);
    xvm* machine = xvm::of(&vm);
    walk_callback sink(vm, callbacks, machine ? machine->richtext_paragraph_type : nullptr);
    // The visitor starts out covering the whole document. The symbol `selection` narrows it below;
    // any other value of what leaves it as it is.
    rubric::visitor v(editor->document());
    // An empty selection (a caret only) covers nothing.
    if (what == symbol_value("selection")) {
        if (editor->selection().mode == 0) return true_value;
        (void)editor->visit_selection(v);
    }
    // Opened before the walk so that it also covers the final flush, which may call the text
    // callback.
    namespace_scope scope(vm, self);
    // The sink reports text when a boundary arrives, so characters after the last boundary are
    // still pending when the walk returns and need the flush that follows.
    rubric::walk_rich_content(v, sink);
    (void)sink.flush_text();
    // The result is true even when a callback ended the walk early.
    return true_value;
}

value paragraph_highlight(VM& vm) {
    value self = undefined_value, colour = undefined_value;
    int32_t start = 0, count = 0;
    xvm* machine = xvm::of(&vm);
    (void)vm.parse_arguments("V=*iiV", &self, machine ? machine->richtext_paragraph_type : nullptr,
                             &start, &count, &colour);
    // The pointer was stored as a walk_callback by the sink's constructor and is null once that
    // sink is destroyed; then the call quietly returns undefined.
    auto* sink =
        static_cast<walk_callback*>(object_of<native_instance_layout>(self)->native_pointer());
    if (!sink) return undefined_value;
    // A colour that does not convert to an integer is applied as 0.
    value number = vm.to_integer(colour);
    sink->highlight(start, count, is_integer(number) ? uint32_t(integer_of(number)) : 0u);
    return undefined_value;
}

// The tables are passed without a length, so the empty last entry must stay last; add new methods
// before it.
native_method richtext_methods[] = {
    {"currentObjects", richtext_current_objects},
    {"visit", richtext_visit},
    {},
};

native_method paragraph_methods[] = {
    {"highlight", paragraph_highlight},
    {},
};

} // namespace

void xvm::define_richtext_element_class(VM& vm) {
    const type_record* element = vm.element_type;
    // The Element class must be defined before this one, as it is the base and is read below. The
    // code relies on raise_error not returning.
    if (!element) vm.raise_error(qrl_error::internal_error);
    type_record* record =
        vm.define_class(element, "RichtextElement", richtext_methods, nullptr, nullptr);
    if (!record) vm.raise_error(qrl_error::out_of_memory);
    install_element_handlers(*record);
    // Taken over from Element along with its handlers, so the new class is set up like its base.
    record->alternate_types = element->alternate_types;
    // Both methods of the class check their self argument against this type.
    vm.richtext_element_type = record;
    type_record* paragraph = vm.define_native_type(&cobject_type, "RichtextParagraph",
                                                   paragraph_methods, nullptr, nullptr);
    if (!paragraph) vm.raise_error(qrl_error::out_of_memory);
    // visit and highlight read the type from here. Where the VM has no xvm, visit passes a null
    // type and the text callback receives no paragraph object.
    if (xvm* machine = xvm::of(&vm)) machine->richtext_paragraph_type = paragraph;
}

} // namespace qrl
