// The names of a document's namespace (`self`, `view`, `Behavior`), the calls of script methods
// that the view makes, and the binding of the classes that CSS `prototype` names to elements'
// objects (`attached` on binding, `detached` on unbinding).
#include "script_dom/view_scripts.h"

#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/members.h"
#include "script/vm/native.h"
#include "script/vm/symbols.h"
#include "script_dom/element_members.h"
#include "script_dom/xvm.h"
#include "view/window/layout_view.h"
#include "view/xview.h"

namespace qrl {

namespace {

// The style's prototype class name, empty when it names none.
tool::string prototype_of(const html::style* s) {
    if (!s || s->is_placeholder()) return tool::string();
    if (s->rect.prototype == "none") return tool::string();
    return s->rect.prototype;
}

class styler_functor : public html::element_visitor {
public:
    explicit styler_functor(html::view* v) : view_(v) {}
    bool visit(html::block* element) override {
        if (element->is_style_unresolved()) (void)element->get_style(view_);
        return false;
    }

private:
    html::view* view_;
};

class prototype_functor : public html::element_visitor {
public:
    prototype_functor(xview* v, html::document* d) : view_(v), document_(d) {}
    bool visit(html::block* element) override {
        if (element->is_style_unresolved()) (void)element->get_style(view_);
        if (!prototype_of(element->style.ptr()).is_empty()) view_->bind_prototype(element, nullptr);
        return false;
    }
    // The root of a document in a frame runs its own scripts.
    bool filter(html::block* element) override {
        return element != document_ && element->tag == html::tag_html;
    }

private:
    xview* view_;
    html::document* document_;
};

constexpr int walk_depth_limit = 65535;

native_method behavior_methods[] = {
    {"$", element_members::behavior_select_first},
    {"$$", element_members::behavior_select_all},
    {},
};

tool::ustring title_of(html::document* d) {
    for (int i = 0; i < d->child_count(); ++i) {
        html::block* head = d->child_at(i);
        if (!head || head->tag != html::tag_head) continue;
        for (int j = 0; j < head->child_count(); ++j) {
            html::block* title = head->child_at(j);
            if (!title || title->tag != html::tag_title) continue;
            tool::ustring text;
            title->get_text(text);
            return text;
        }
    }
    return tool::ustring();
}

} // namespace

void define_behavior_class(VM& vm) {
    value name = symbol_value_from_cstr("Behavior");
    value behavior = vm.new_class(name, undefined_value);
    temporary_root root(vm, behavior);
    vm.add_methods(behavior, behavior_methods);
    vm.define_constant(name, behavior);
}

void resolve_pending_styles(html::view* v, html::document* d) {
    styler_functor styler(v);
    (void)d->walk_pre_order(styler, walk_depth_limit);
}

void bind_document_prototypes(xview* v, html::document* d) {
    prototype_functor binder(v, d);
    (void)d->walk_pre_order(binder, walk_depth_limit);
}

// The names of the document's namespace, the top namespace scope. The View and Event objects are
// made for the view's own document (or when the view has none yet).
void xview::define_namespace_names(html::document* d) {
    xvm* machine = xvm::of(vm);
    if (machine && machine->view_type && machine->event_type &&
        (view_object.is_empty() || !d->parent)) {
        value view_value = vm->new_native_object(*machine->view_type, this);
        // The View object of the document this one replaces is a closed view from now on.
        if (!view_object.is_empty())
            object_of<native_instance_layout>(view_object.get())->set_native_pointer(nullptr);
        view_object.set(vm, view_value);
        value event_value = vm->new_native_object(*machine->event_type, this);
        event_object.set(vm, event_value);
        (void)vm->set_property(view_object.get(), symbol_value_from_cstr("event"),
                               event_object.get());
        if (!d->parent)
            if (html::layout_view* window_view = dynamic_cast<html::layout_view*>(this)) {
                tool::ustring title = title_of(d);
                if (!title.is_empty()) html::layout_view::set_caption(window_view, title);
            }
        // A dialog's view hands its script the parameters it was opened with.
        if (!d->parent && view_kind() == 3)
            (void)vm->set_property(view_object.get(), symbol_value_from_cstr("parameters"),
                                   machine->dialog_parameters.get());
    }
    value self = vm->element_object(d);
    vm->define_constant(symbol_value_from_cstr("self"), self);
    vm->define_constant(symbol_value_from_cstr("view"),
                        view_object.is_empty() ? undefined_value : view_object.get());
    define_behavior_class(*vm);
}

bool xview::call_script_method(value object, value method, value namespace_value, int argc,
                               const value* argv, value* out) {
    if (!vm || vm->collecting) return false;
    bool called = false;
    temporary_root object_root(*vm, object);
    temporary_root namespace_root(*vm, namespace_value);
    reporting_errors(*vm, [&] {
        value function = nothing_value;
        if (!vm->get_property(object, method, &function)) return;
        if (!is_callable(function)) return;
        temporary_root function_root(*vm, function);
        value arguments[1] = {argc > 0 && argv ? argv[0] : undefined_value};
        namespace_scope scope(*vm, namespace_value);
        value result = vm->call_with_array(arguments, object, function, argc > 0 ? 1 : 0);
        if (out) *out = result;
        called = true;
    });
    return called;
}

void xview::bind_prototype(html::block* element, const html::style* old_record) {
    if (!vm || vm->collecting || !element) return;
    tool::handle<html::block> held(element);
    tool::string name = prototype_of(element->style.ptr());
    if (name.is_empty()) {
        if (!prototype_of(old_record).is_empty()) unbind_prototype(element);
        return;
    }
    tool::handle<html::document> d(element->get_document());
    if (!d || d->script_namespace().is_empty() || d->scripts_attached == 0 ||
        d->scripts_attached == 255)
        return;
    reporting_errors(*vm, [&] {
        tool::string url = element->style->rect.prototype_url;
        if (!url.is_empty() && !include_script(d.ptr(), url, "text/quarl")) return;
        value found = vm->lookup_path_from(name.c_str(), d->script_namespace().get());
        if (found == undefined_value) return;
        temporary_root found_root(*vm, found);
        value object = vm->element_object(element);
        temporary_root object_root(*vm, object);
        if (object_of<object_layout>(object)->class_value == found) return;
        (void)vm->set_property(object, make_symbol(sym_prototype), found);
        (void)call_script_method(object, symbol_value_from_cstr("attached"),
                                 d->script_namespace().get(), 0, nullptr, nullptr);
    });
}

void xview::unbind_prototype(html::block* element) {
    if (!vm || vm->collecting || !element || !element->script_object || !vm->element_type) return;
    tool::handle<html::block> held(element);
    value object(element->script_object);
    value bound = object_of<object_layout>(object)->class_value;
    if (bound == undefined_value || bound == vm->element_type->class_object) return;
    html::document* d = element->get_document();
    if (!d || d->script_namespace().is_empty()) return;
    temporary_root object_root(*vm, object);
    (void)call_script_method(object, symbol_value_from_cstr("detached"),
                             d->script_namespace().get(), 0, nullptr, nullptr);
    object_of<object_layout>(object)->class_value = vm->element_type->class_object;
    vm->caches.note_change();
}

} // namespace qrl
