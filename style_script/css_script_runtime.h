// The run-time objects that handlers and style expressions name: the evaluation context of a
// run, the element reference, the element collection, the event of a handler run, and the
// element methods that references and collections share.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "style_script/css_script_object.h"

#include <cstdint>

namespace html {

class block;
class view;
struct css_script_frame;
struct event;

// The script name is exactly the ASCII text.
bool css_script_name_is(tool::wchars name, const char* text);
// A script name as the engine's 8-bit names (UTF-8), cut after at most the given number of
// characters; a surrogate pair counts as one character and is never split.
tool::string css_script_name(tool::wchars name, int most_characters = 0x7FFFFFFF);

// What every run carries: the view it runs for, the element that owns the code and, for handler
// runs, the machine frame (collection "sort" calls its comparison function on it). It lives on
// the native stack of the caller that runs the code.
class css_script_eval_context {
public:
    css_script_eval_context(view* v, block* element);
    virtual ~css_script_eval_context();
    css_script_eval_context(const css_script_eval_context&) = delete;
    css_script_eval_context& operator=(const css_script_eval_context&) = delete;

    // A named constant: the document's style-set constants first, then the document's own
    // constant table (html::document::find_style_constant).
    [[nodiscard]] virtual bool get_constant(tool::wchars name, tool::value& out);

    view* view_ = nullptr;
    tool::handle<block> element;
    css_script_frame* frame = nullptr; // not owned; null outside handler runs
};

// One element, or none. An empty reference accepts every operation and changes nothing. It must
// not outlive the run whose context it points to.
class css_script_element_ref : public css_script_object {
public:
    static constexpr intptr_t kind_tag = 0xAFED0001;
    css_script_element_ref(css_script_eval_context* context, block* element);
    // The first element under the root that matches, or with ancestors set the nearest
    // matching ancestor of the root.
    css_script_element_ref(css_script_eval_context* context, block* root, tool::wchars selector,
                           bool ancestors);

    bool get_attribute(tool::wchars name, tool::value& out) override;
    bool set_attribute(tool::wchars name, const tool::value& v) override;
    bool get_style(tool::wchars name, tool::value& out) override;
    bool set_style(tool::wchars name, const tool::value& v) override;
    bool get_state(tool::wchars name, tool::value& out) override;
    bool set_state(tool::wchars name, const tool::value& v) override;
    bool call_method(tool::wchars name, int argc, const tool::value* argv,
                     tool::value& out) override;
    void enumerate(css_script_visitor_base& visitor) override;
    bool is_true() override { return element != nullptr; }
    intptr_t kind() override { return kind_tag; }
    bool get_element(html::element*& out) override;

    css_script_eval_context* context;
    tool::handle<block> element;
};

// The elements a selector found, in document order (ancestors nearest first). It has no read
// operations: reads through it fail with the machine's errors.
class css_script_collection : public css_script_object {
public:
    css_script_collection(css_script_eval_context* context, block* root, tool::wchars selector,
                          bool ancestors);

    bool set_attribute(tool::wchars name, const tool::value& v) override;
    bool set_style(tool::wchars name, const tool::value& v) override;
    bool set_state(tool::wchars name, const tool::value& v) override;
    bool call_method(tool::wchars name, int argc, const tool::value* argv,
                     tool::value& out) override;
    void enumerate(css_script_visitor_base& visitor) override;
    bool is_true() override { return !elements.is_empty(); }

    css_script_eval_context* context;
    tool::array<tool::handle<block>> elements;

private:
    void sort(const tool::value& function);
};

// The context object of a handler run: bare names are constants, bare calls the event functions
// ("$", "key-code", "morph" ...), other names go to the view's method handlers.
class css_script_event : public css_script_object {
public:
    css_script_event(css_script_eval_context* context, event* e) : context_(context), event_(e) {}
    void finalize() override {}
    bool get_constant(tool::wchars name, tool::value& out) override;
    bool call_method(tool::wchars name, int argc, const tool::value* argv,
                     tool::value& out) override;

private:
    css_script_eval_context* context_;
    event* event_;
};

// Runs the element method of the name for the element: handler names, animation, timer,
// selectors, relatives, geometry, popups and updates; any other name goes to the element's
// behaviours as a call by name. The out value keeps its preset when the method writes nothing.
void css_script_element_methods(css_script_eval_context& context, block* element, int argc,
                                const tool::value* argv, tool::value& out, tool::wchars name);

// A call by name (method 255, the name cut after 63 characters) offered to the element's
// behaviours (when an element is given) and then to the view's method handlers; true with the
// result in out when one of them took it.
bool css_script_call_by_name(view* v, block* element, tool::wchars name, int argc,
                             const tool::value* argv, tool::value& out);

// The width in pixels of the text in the element's font on the view's measuring surface.
int css_script_text_width(view* v, block* element, const tool::ustring& text);

class css_script_code;
// The compiled code of a handler or calc() slot: the code itself, or the code that a style
// sheet's program holds; null for any other object.
css_script_code* css_script_code_of(tool::resource* object);

} // namespace html
