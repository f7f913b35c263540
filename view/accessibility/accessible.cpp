// The accessible objects of the document (view/accessibility/accessible.h).
#include "view/accessibility/accessible.h"

#include "dom/html_document.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "platform/kernel32/kernel32.h"
#include "platform/user32/user32_input.h"
#include "platform/user32/user32_window.h"
#include "view/html_event.h"
#include "view/html_view.h"
#include "view/window/layout_view.h"
#include "view/window/window_table.h"

#include <cstring>
#include <functional>
#include <mutex>
#include <set>

namespace html {

namespace {

// The window of the view's document; null for a view without one.
HWND window_of_view(view* v) {
    // A layout_view answers with its own window. Another kind of view is reached through its root
    // element, so one that has no document yet gives null.
    if (!v) return nullptr;
    if (auto* windowed = dynamic_cast<layout_view*>(v)) return windowed->window;
    block* root = v->root_element();
    return root ? root->get_hwnd() : nullptr;
}

// A call that another thread hands to the view's thread. Only records that stand in the
// table of pending calls are run, so a stray WM_GETOBJECT with the private id does nothing.
struct pending_call {
    std::function<HRESULT()> body;
    // Stays E_FAIL if the window goes away or does not process the message, so the waiting thread
    // then gets a failure and not a stale success.
    HRESULT result = E_FAIL;
};

// Guards pending_calls(). Held just for the table's own operations, not while a body runs.
std::mutex& pending_lock() {
    static std::mutex made;
    return made;
}
// The records are owned by the stack frames of the threads waiting in on_view_thread; the table
// holds their addresses, solely to recognise them.
std::set<pending_call*>& pending_calls() {
    static std::set<pending_call*> made;
    return made;
}

// Runs the body where the element's view lives. On the view's thread (or without a view, or
// for a view without a window) it runs at once, under the window lock of a window view; from
// another thread it is sent to the view's window, so that it never races with the view's
// own changes of the tree.
HRESULT on_view_thread(block* element, const std::function<HRESULT()>& body) {
    view* v = element ? element->get_view() : nullptr;
    HWND window = window_of_view(v);
    // On the window's own thread nothing is sent, so a getter that calls another getter from
    // inside its body runs nested and does not wait for itself.
    if (window && IsWindow(window) &&
        GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) {
        pending_call call{body, E_FAIL};
        {
            // The record must be in the table before the message goes out, as run_pending_call
            // refuses an address it does not find. The lock is let go before SendMessageW: the
            // receiving thread takes the same mutex, and holding it here would block both threads.
            std::lock_guard<std::mutex> guard(pending_lock());
            pending_calls().insert(&call);
        }
        (void)SendMessageW(window, WM_GETOBJECT, WPARAM(&call), accessible_call_object_id);
        // SendMessageW has returned, so the record is taken out before this frame, and the record
        // with it, ends. A later message that carries the same address is then refused.
        std::lock_guard<std::mutex> guard(pending_lock());
        pending_calls().erase(&call);
        return call.result;
    }
    if (auto* windowed = dynamic_cast<layout_view*>(v)) {
        // The reference is taken before the lock and, by the order of destruction, dropped after
        // it: the body may make the view lose its other owners, and the lock is a member of the
        // view.
        tool::handle<layout_view> keep(windowed);
        std::lock_guard<layout_view::window_lock> guard(windowed->window_guard);
        return body();
    }
    return body();
}

// The receiving end of on_view_thread, reached through accessible::on_get_object on the window's
// thread. The message's value is compared with the table as a mere address and is dereferenced
// after it was found there.
HRESULT run_pending_call(WPARAM record) {
    auto* call = reinterpret_cast<pending_call*>(record);
    {
        std::lock_guard<std::mutex> guard(pending_lock());
        if (!pending_calls().count(call)) return E_INVALIDARG;
    }
    // A null element has no view and so no window: the body runs right here and is not sent on a
    // second time. The sender reads its answer from the record, not from the message's result.
    call->result = on_view_thread(nullptr, call->body);
    return call->result;
}

// The length is passed on, so characters after an embedded null are kept. An empty text gives an
// empty BSTR, not a null one. The receiver frees it with SysFreeString.
BSTR make_bstr(const tool::ustring& text) {
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.c_str()), UINT(text.length()));
}

// A text answer: S_FALSE for no text.
HRESULT answer_text(BSTR* out, const tool::ustring& text) {
    // The out parameter is not written for an empty text; callers rely on answer_on_view_thread
    // having set it to null beforehand.
    if (text.is_empty()) return S_FALSE;
    *out = make_bstr(text);
    return S_OK;
}

// Compares a null-terminated name with count UTF-16 units, ignoring the case of the ASCII letters.
// "href" matches "HREF" with a count of 4; with "hre" and a count of 3 the loop passes, but a[3]
// is 'f' and the last test refuses it.
bool same_name(const char* a, const char16_t* b, int count) {
    if (!a) return false;
    for (int i = 0; i < count; ++i) {
        char16_t x = char16_t(static_cast<unsigned char>(a[i]));
        char16_t y = b[i];
        // The name ended before count units were compared. Without this stop the loop could read
        // past its terminator when the other text holds a null character.
        if (!x) return false;
        if (x >= 'A' && x <= 'Z') x = char16_t(x + 32);
        if (y >= 'A' && y <= 'Z') y = char16_t(y + 32);
        if (x != y) return false;
    }
    return a[count] == 0;
}

// The position in the element's attribute list of the attribute a VT_BSTR names; -1 for any
// other VARIANT and for a name the element does not carry.
int named_attribute(block* element, const VARIANT& child) {
    if (child.vt != VT_BSTR || !child.bstrVal || !element) return -1;
    // The length comes from the BSTR's own prefix, so same_name needs no terminator in the text.
    int count = int(SysStringLen(child.bstrVal));
    for (int i = 0; i < element->attributes.size(); ++i)
        if (same_name(element->attributes.name_at(i), child.bstrVal, count)) return i;
    return -1;
}

// An exact comparison, case included, unlike named_attribute. When nothing matches, out keeps what
// it held.
bool attribute_by_name(block* element, const char* name, tool::ustring& out) {
    for (int i = 0; i < element->attributes.size(); ++i) {
        const char* own = element->attributes.name_at(i);
        if (own && std::strcmp(own, name) == 0) {
            out = element->attributes.value_at(i);
            return true;
        }
    }
    return false;
}

// The last value, 0xA0, is the no-break space.
bool is_space(char16_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0;
}

// Cuts at the end alone; leading spaces stay. A text made of nothing but spaces becomes empty,
// which answer_text then turns into S_FALSE.
tool::ustring trim_trailing_space(const tool::ustring& text) {
    int length = text.length();
    while (length > 0 && is_space(text.c_str()[length - 1]))
        --length;
    return tool::ustring(text.c_str(), length);
}

// The element's plain text: its characters with those of its inline children in place.
tool::ustring plain_text(block* element) {
    tool::ustring out;
    if (element) element->get_text(out);
    return out;
}

// A paragraph-kind child whose flow is inline (a bold element): its characters belong to
// the surrounding run.
bool is_inline_text_element(block* child) {
    return child && child->is_para() && child->is_inline();
}

// The element or an ancestor is not displayed; a popup counts as displayed.
bool hidden_up_the_tree(block* element, view* v) {
    for (block* e = element; e; e = e->parent)
        if (!e->is_displayed_in(v)) return true;
    return false;
}

// llVal spans the eight bytes of the VARIANT's value, so a pointer member read from the emptied
// VARIANT is null as well.
void set_empty(VARIANT* out) {
    out->vt = VT_EMPTY;
    out->llVal = 0;
}

// The empty answer of each kind of out parameter.
void clear_answer(VARIANT* out) {
    set_empty(out);
}
void clear_answer(LONG* out) {
    *out = 0;
}
// Serves BSTR* and IDispatch** alike, since a BSTR is itself a pointer to characters.
template <class Pointer>
void clear_answer(Pointer** out) {
    *out = nullptr;
}

// The getters' prologue: E_POINTER for a null out parameter, else the out parameter emptied,
// E_INVALIDARG for a child VARIANT the getter does not take, and the body run where the
// element's view lives.
template <class Out, class Body>
HRESULT answer_on_view_thread(block* element, Out* out, bool child_taken, Body&& body) {
    // The order counts: the out parameter is emptied before the child is judged, so a refused
    // child also leaves a defined answer. Bodies may therefore return S_OK or S_FALSE without
    // writing anything, meaning zero, null or VT_EMPTY.
    if (!out) return E_POINTER;
    clear_answer(out);
    if (!child_taken) return E_INVALIDARG;
    return on_view_thread(element, body);
}
// For getters that judge the child VARIANT in their body, through target_of or
// attribute_or_target, or that take none.
template <class Out, class Body>
HRESULT answer_on_view_thread(block* element, Out* out, Body&& body) {
    return answer_on_view_thread(element, out, true, body);
}

} // namespace

// --- Creation and roles ---

accessible::accessible(block* element) : element_(element) {}

accessible::~accessible() = default;

// Picks the class by role first: a menu item or tooltip that is also a paragraph becomes an
// accessible_text_item, whose name is its whole text, and not an accessible_text, which splits its
// content into runs. The getters pass the new object to the client without a further AddRef.
accessible* accessible::create_for(block* element) {
    if (!element) return nullptr;
    int role = role_of(element);
    if (role == ROLE_SYSTEM_MENUITEM || role == ROLE_SYSTEM_TOOLTIP)
        return new accessible_text_item(element);
    if (element->is_para()) return new accessible_text(element);
    return new accessible(element);
}

// The first rule that matches decides: ui_class, then an href, then a list item in a parent of
// class 20, then the role attribute, the popup state and last the tag. So an li with role="option"
// inside a class 20 parent is a menu item, while inside a plain ul the same li is a list item by
// its role attribute.
int accessible::role_of(block* element) {
    if (!element) return ROLE_SYSTEM_PANE;
    switch (element->ui_class()) {
    case 2:
    case 3:
    case 10:
    case 11:
    case 12:
    case 15:
    case 16:
        return ROLE_SYSTEM_TEXT;
    case 4:
        return ROLE_SYSTEM_PUSHBUTTON;
    case 5:
        return ROLE_SYSTEM_CHECKBUTTON;
    case 6:
        return ROLE_SYSTEM_RADIOBUTTON;
    case 7:
    case 8:
        return ROLE_SYSTEM_LIST;
    case 9:
        return ROLE_SYSTEM_COMBOBOX;
    case 13:
        return ROLE_SYSTEM_PROGRESSBAR;
    case 14:
        return ROLE_SYSTEM_SLIDER;
    case 17:
        return ROLE_SYSTEM_SCROLLBAR;
    case 18:
        return ROLE_SYSTEM_LINK;
    case 19:
        return ROLE_SYSTEM_MENUBAR;
    case 20:
        return ROLE_SYSTEM_MENUPOPUP;
    case 21:
        return ROLE_SYSTEM_BUTTONDROPDOWN;
    case 25:
    case 26:
        return ROLE_SYSTEM_PANE;
    case 31:
        return ROLE_SYSTEM_TOOLTIP;
    default:
        break;
    }
    // Reached by the classes the switch does not list. An href wins over the role attribute, so an
    // element with both is a link.
    if (element->attributes.contains(attr_href)) return ROLE_SYSTEM_LINK;
    block* parent = element->parent;
    if (element->tag == tag_li && parent && parent->ui_class() == 20) return ROLE_SYSTEM_MENUITEM;
    static const struct {
        const char16_t* name;
        int role;
    } by_role[] = {{u"option", ROLE_SYSTEM_LISTITEM},
                   {u"statusbar", ROLE_SYSTEM_STATUSBAR},
                   {u"toolbar", ROLE_SYSTEM_TOOLBAR},
                   {u"panel", ROLE_SYSTEM_PANE},
                   {u"group", ROLE_SYSTEM_GROUPING},
                   {u"menu-item", ROLE_SYSTEM_MENUITEM},
                   {u"dialog", ROLE_SYSTEM_DIALOG},
                   {u"page-tab", ROLE_SYSTEM_PAGETAB},
                   {u"page-tab-list", ROLE_SYSTEM_PAGETABLIST}};
    // A role that is not in the table is ignored, and the element falls through to the tests of
    // state and tag below.
    tool::ustring role = element->attributes.value_or_empty(attr_role);
    if (!role.is_empty())
        for (const auto& row : by_role)
            if (role == row.name) return row.role;
    if (element->state.has(STATE_POPUP)) return ROLE_SYSTEM_MENUPOPUP;
    uint32_t tag = element->tag;
    if (tag == tag_ul || tag == tag_ol) return ROLE_SYSTEM_LIST;
    if (tag == tag_menu) return ROLE_SYSTEM_MENUPOPUP;
    if (tag == tag_li)
        return parent && parent->tag == tag_menu ? ROLE_SYSTEM_MENUITEM : ROLE_SYSTEM_LISTITEM;
    if (tag == tag_table) return ROLE_SYSTEM_TABLE;
    if (tag == tag_img) return ROLE_SYSTEM_GRAPHIC;
    if (tag == tag_td || tag == tag_th) return ROLE_SYSTEM_CELL;
    if (tag == tag_tr) return ROLE_SYSTEM_ROW;
    if (tag == tag_option) return ROLE_SYSTEM_LISTITEM;
    if (tag == tag_fieldset || tag == tag_iframe) return ROLE_SYSTEM_PANE;
    if (tag == tag_popup) return ROLE_SYSTEM_DIALOG;
    // What no rule claimed is static text if it is a paragraph and a pane otherwise.
    return element->is_para() ? ROLE_SYSTEM_STATICTEXT : ROLE_SYSTEM_PANE;
}

// Answers WM_GETOBJECT for the window. The private id is tested first, ahead of the null element,
// because there wParam is the address of a pending call and not the value that LresultFromObject
// expects; such a call must run even when the document has no element to offer.
LRESULT accessible::on_get_object(HWND window, block* element, WPARAM wParam, LPARAM lParam,
                                  BOOL& handled) {
    (void)window;
    if (lParam == accessible_call_object_id) return LRESULT(run_pending_call(wParam));
    if (!element) {
        // Tells the caller that the message was not answered here.
        handled = FALSE;
        return 0;
    }
    accessible* object = new accessible(element);
    LRESULT answer = LresultFromObject(IID_IAccessible, wParam, object);
    // LresultFromObject holds a reference of its own for the client, so the one from the creation
    // is dropped here; otherwise the object would outlive its last client.
    object->Release();
    return answer;
}

// Lists the children in document order, leaving out those not displayed for accessibility.
// get_accChildCount counts this list and target_of indexes it, so both must go on using it for
// child numbers to agree with the count. Without a view the list is empty.
void accessible::children_of(block* element, tool::array<block*>& out) {
    out.set_size(0);
    view* v = element ? element->get_view() : nullptr;
    if (!v) return;
    for (int i = 0; i < element->children.size(); ++i) {
        block* child = element->children[i].ptr();
        if (child && child->is_displayed_for_accessibility(v)) out.push(child);
    }
}

// Resolves a child VARIANT that may name an attribute. With S_OK, either attribute is 0 or more
// and target is the element itself, or attribute is -1 and target is what target_of found. S_FALSE
// means that the object no longer has an element.
HRESULT accessible::attribute_or_target(const VARIANT& child, int& attribute, block*& target) {
    attribute = -1;
    target = nullptr;
    block* element = element_.ptr();
    if (!element) return S_FALSE;
    attribute = named_attribute(element, child);
    if (attribute >= 0) {
        target = element;
        return S_OK;
    }
    return target_of(child, target);
}

// The shared body of get_accName and get_accValue: an attribute named by a VT_BSTR gives its name
// or value, the element itself goes to own, and a numbered child gives S_FALSE, since its name and
// value are asked of the child's own object.
template <class Own>
HRESULT accessible::attribute_or_own(const VARIANT& child, BSTR* out, attribute_part part,
                                     Own own) {
    int named = -1;
    block* target = nullptr;
    HRESULT hr = attribute_or_target(child, named, target);
    // Stops on S_FALSE too and not just on failures: that is the case of no element, and own and
    // the lines below use the element without a check.
    if (hr != S_OK) return hr;
    block* element = element_.ptr();
    if (named < 0) return target == element ? own(element) : S_FALSE;
    *out =
        make_bstr(part == attribute_part::name ? tool::ustring(element->attributes.name_at(named))
                                               : element->attributes.value_at(named));
    return S_OK;
}

// Child numbers count from 1 over children_of. With three displayed children, 1 to 3 are taken, 3
// gives children[2], and 4 or -1 gives E_INVALIDARG. CHILDID_SELF and a VARIANT that is not VT_I4
// give the element itself, which may be null with S_OK, so callers test the target.
HRESULT accessible::target_of(const VARIANT& child, block*& target) {
    target = element_.ptr();
    if (child.vt != VT_I4 || child.lVal == CHILDID_SELF) return S_OK;
    tool::array<block*> children;
    children_of(element_.ptr(), children);
    if (child.lVal < 1 || child.lVal > children.size()) return E_INVALIDARG;
    target = children[child.lVal - 1];
    return S_OK;
}

// --- IUnknown and IDispatch ---

HRESULT accessible::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
        IsEqualIID(riid, IID_IAccessible)) {
        *ppvObject = static_cast<IAccessible*>(this);
        // The pointer handed out counts as a new reference, which the client gives back with
        // Release.
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

// fetch_add answers the count before the addition, hence the 1 added again. The count is atomic
// because clients may hold the object on several threads.
ULONG accessible::AddRef() {
    return ULONG(references_.fetch_add(1) + 1);
}

// The last release lets go of the element through on_view_thread, because that can change the life
// of a part of the view's tree. The delete that follows then finds element_ empty, whichever
// thread it runs on.
ULONG accessible::Release() {
    int32_t left = references_.fetch_sub(1) - 1;
    if (left >= 1) return ULONG(left);
    block* element = element_.ptr();
    (void)on_view_thread(element, [this] {
        element_ = nullptr;
        return S_OK;
    });
    delete this;
    return 0;
}

// IDispatch is offered because IAccessible derives from it. No type information and no names are
// given here, so clients have to call the IAccessible methods directly.
HRESULT accessible::GetTypeInfoCount(UINT* pctinfo) {
    if (pctinfo) *pctinfo = 0;
    return S_OK;
}

HRESULT accessible::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT accessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* rgDispId) {
    // Marks the first name alone as unknown, although a caller may pass several; the result code
    // refuses them as a group.
    if (rgDispId) rgDispId[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT accessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return DISP_E_MEMBERNOTFOUND;
}

// --- Tree ---

HRESULT accessible::get_accParent(IDispatch** ppdispParent) {
    return answer_on_view_thread(element_.ptr(), ppdispParent, [&]() -> HRESULT {
        block* element = element_.ptr();
        if (!element) return S_FALSE;
        // Inside a document the parent is simply the parent element. The rest of the body is for a
        // root, whose parent lies in another window.
        if (element->parent) {
            *ppdispParent = create_for(element->parent);
            return S_OK;
        }
        // From here on the element is a root. Its own window is needed to find the place in the
        // parent window where it is hosted.
        HWND own = element->get_hwnd();
        if (!own) return S_FALSE;
        HWND parent_window = GetParent(own);
        if (block* shown = root_element_of_window_same_thread(parent_window)) {
            // The element that hosts our window inside the parent window's document.
            struct finder : element_visitor {
                HWND window;
                block* found = nullptr;
                bool visit(block* e) override {
                    // The parent test passes over a root that carries the window itself, and it
                    // ensures that create_for below gets an element.
                    if (e->get_hwnd() == window && e->parent) {
                        found = e;
                        return true;
                    }
                    return false;
                }
            } find;
            find.window = own;
            (void)shown->walk_pre_order(find, 0x7FFFFFFF);
            // The client gets the parent of the hosting element. For a frame inside a cell, the
            // frame's document reports the cell, not the frame.
            if (find.found) {
                *ppdispParent = create_for(find.found->parent);
                return S_OK;
            }
        }
        if (!parent_window || !IsWindow(parent_window)) return S_FALSE;
        void* object = nullptr;
        // A parent window without a document of ours that could be searched is asked for its own
        // object, that of its client area, where our window lies. The reference obtained is passed
        // on to the client.
        HRESULT hr =
            AccessibleObjectFromWindow(parent_window, DWORD(OBJID_CLIENT), IID_IDispatch, &object);
        if (FAILED(hr) || !object) return S_FALSE;
        *ppdispParent = static_cast<IDispatch*>(object);
        return S_OK;
    });
}

HRESULT accessible::get_accChildCount(LONG* pcountChildren) {
    return answer_on_view_thread(element_.ptr(), pcountChildren, [&]() -> HRESULT {
        block* element = element_.ptr();
        if (!element) return S_OK;
        int ui = element->ui_class();
        // Elements of these classes count as leaves, whatever elements they hold inside. The count
        // was already set to zero, so returning is enough.
        if ((ui >= 2 && ui <= 6) || ui == 10 || ui == 12) return S_OK;
        tool::array<block*> children;
        children_of(element, children);
        *pcountChildren = LONG(children.size());
        return S_OK;
    });
}

HRESULT accessible::get_accChild(VARIANT varChild, IDispatch** ppdispChild) {
    const bool taken = varChild.vt == VT_I4;
    return answer_on_view_thread(element_.ptr(), ppdispChild, taken, [&]() -> HRESULT {
        block* element = element_.ptr();
        block* selected = nullptr;
        // The largest LONG is taken as a special child number: it asks for the first element below
        // this one that matches :current, and S_FALSE is answered when there is none.
        if (varChild.lVal == 0x7FFFFFFF) {
            selected = element ? select_first(element, wchars(u":current", 8)) : nullptr;
        } else {
            HRESULT hr = target_of(varChild, selected);
            if (FAILED(hr)) return hr;
        }
        if (!selected) return S_FALSE;
        // A child that hosts a window is represented by that window's own object, so the client
        // goes on into the hosted content. If the window gives no object, the element stands for
        // itself through create_for.
        if (HWND hosted = selected->get_hwnd()) {
            void* object = nullptr;
            if (SUCCEEDED(AccessibleObjectFromWindow(hosted, DWORD(OBJID_WINDOW), IID_IDispatch,
                                                     &object)) &&
                object) {
                *ppdispChild = static_cast<IDispatch*>(object);
                return S_OK;
            }
        }
        *ppdispChild = create_for(selected);
        return S_OK;
    });
}

// --- Names, values, descriptions ---

HRESULT accessible::get_accName(VARIANT varChild, BSTR* pszName) {
    auto own_name = [&](block* element) -> HRESULT {
        tool::ustring name;
        // The title steps in both when the element has no accessible name and when that name is
        // empty. If the title is empty too, the answer is S_FALSE with a null name.
        if (!element->accessible_name(element->get_view(), name) || name.is_empty())
            element->get_title(name);
        return answer_text(pszName, name);
    };
    return answer_on_view_thread(element_.ptr(), pszName, [&]() -> HRESULT {
        return attribute_or_own(varChild, pszName, attribute_part::name, own_name);
    });
}

HRESULT accessible::get_accValue(VARIANT varChild, BSTR* pszValue) {
    auto own_value = [&](block* element) -> HRESULT {
        int ui = element->ui_class();
        // These classes report no value at all, not even an empty one.
        if (ui == 0 || ui == 4 || ui == 12) return S_FALSE;
        view* v = element->get_view();
        tool::value value;
        // An undefined value gives S_FALSE, but a value that converts to an empty text is answered
        // with S_OK and an empty BSTR, so a client can tell an empty field from an element without
        // a value.
        if (!v || !element->get_value(v, value) || value.is_undefined()) return S_FALSE;
        *pszValue = make_bstr(value.to_string());
        return S_OK;
    };
    return answer_on_view_thread(element_.ptr(), pszValue, [&]() -> HRESULT {
        return attribute_or_own(varChild, pszValue, attribute_part::value, own_value);
    });
}

// Takes numbered children as well, unlike the name and the value. The first text that is not empty
// wins: the accessible description, then the alt attribute, then the title.
HRESULT accessible::get_accDescription(VARIANT varChild, BSTR* pszDescription) {
    return answer_on_view_thread(element_.ptr(), pszDescription, [&]() -> HRESULT {
        block* target = nullptr;
        HRESULT hr = target_of(varChild, target);
        if (FAILED(hr)) return hr;
        if (!target) return S_FALSE;
        tool::ustring text;
        if (!target->accessible_description(target->get_view(), text) || text.is_empty()) {
            text = target->attributes.value_or_empty(attr_alt);
            if (text.is_empty()) target->get_title(text);
        }
        return answer_text(pszDescription, text);
    });
}

// --- Role and state ---

HRESULT accessible::get_accRole(VARIANT varChild, VARIANT* pvarRole) {
    return answer_on_view_thread(element_.ptr(), pvarRole, [&]() -> HRESULT {
        block* target = nullptr;
        HRESULT hr = target_of(varChild, target);
        if (FAILED(hr)) return hr;
        if (!target) return S_FALSE;
        // A child's role is asked of the child's own object; here a numbered child gets S_FALSE
        // and VT_EMPTY.
        if (target != element_.ptr()) return S_FALSE;
        pvarRole->vt = VT_I4;
        pvarRole->lVal = role_of(target);
        return S_OK;
    });
}

// Answers for the element or for a numbered child with state bits, and for an attribute named by a
// VT_BSTR with a count in the same VT_I4 form.
HRESULT accessible::get_accState(VARIANT varChild, VARIANT* pvarState) {
    return answer_on_view_thread(element_.ptr(), pvarState, [&]() -> HRESULT {
        int named = -1;
        block* target = nullptr;
        HRESULT hr = attribute_or_target(varChild, named, target);
        if (hr != S_OK) return hr;
        if (named >= 0) {
            // The attribute count answers for the first attribute only.
            if (named != 0) return E_INVALIDARG;
            // On an element with three attributes, naming the first one answers 3, and naming the
            // second or third gives E_INVALIDARG.
            pvarState->vt = VT_I4;
            pvarState->lVal = element_->attributes.size();
            return S_OK;
        }
        static const struct {
            uint64_t state;
            LONG bits;
        } by_state[] = {{STATE_LINK, STATE_SYSTEM_LINKED},
                        {STATE_ACTIVE, STATE_SYSTEM_PRESSED},
                        {STATE_FOCUS, STATE_SYSTEM_FOCUSED},
                        {STATE_VISITED, STATE_SYSTEM_TRAVERSED},
                        {STATE_CURRENT, STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED},
                        {STATE_CHECKED, STATE_SYSTEM_CHECKED | STATE_SYSTEM_SELECTED},
                        {STATE_READONLY, STATE_SYSTEM_READONLY},
                        {STATE_EXPANDED, STATE_SYSTEM_EXPANDED},
                        {STATE_COLLAPSED, STATE_SYSTEM_COLLAPSED}};
        LONG bits = 0;
        uint64_t states = target->get_state(false);
        // The rows add up, and two rows may set the same bit: an element that is both current and
        // checked reports selected, focused and checked.
        for (const auto& row : by_state)
            if (states & row.state) bits |= row.bits;
        // Disabling is asked of the element by a call of its own and not read from the state bits.
        if (target->is_disabled()) bits |= STATE_SYSTEM_UNAVAILABLE;
        if (states & STATE_FOCUSABLE) bits |= STATE_SYSTEM_FOCUSABLE;
        // One undisplayed ancestor is enough to report the element as invisible and off screen,
        // whatever its own display is.
        if (hidden_up_the_tree(target, target->get_view()))
            bits |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
        pvarState->vt = VT_I4;
        pvarState->lVal = bits;
        return S_OK;
    });
}

// A plain S_FALSE with a null text: elements have no help text, and as nothing of the element is
// read, the call stays on the caller's thread.
HRESULT accessible::get_accHelp(VARIANT, BSTR* pszHelp) {
    if (pszHelp) *pszHelp = nullptr;
    return S_FALSE;
}

HRESULT accessible::get_accHelpTopic(BSTR* pszHelpFile, VARIANT, LONG*) {
    if (pszHelpFile) *pszHelpFile = nullptr;
    return S_FALSE;
}

// Answers the accesskey attribute as it is written in the document, without adding a modifier key
// to it.
HRESULT accessible::get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) {
    return answer_on_view_thread(element_.ptr(), pszKeyboardShortcut, [&]() -> HRESULT {
        block* target = nullptr;
        HRESULT hr = target_of(varChild, target);
        if (FAILED(hr)) return hr;
        tool::ustring key;
        if (!target || !attribute_by_name(target, "accesskey", key) || key.is_empty())
            return S_FALSE;
        *pszKeyboardShortcut = make_bstr(key);
        return S_OK;
    });
}

// Not offered as a query; a client learns of focus and selection from the bits that get_accState
// gives for an element.
HRESULT accessible::get_accFocus(VARIANT*) {
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT accessible::get_accSelection(VARIANT*) {
    return DISP_E_MEMBERNOTFOUND;
}

// The same word for every element, so neither the element nor the child is looked at and no thread
// change is needed. accDoDefaultAction carries the action out.
HRESULT accessible::get_accDefaultAction(VARIANT, BSTR* pszDefaultAction) {
    if (!pszDefaultAction) return E_POINTER;
    *pszDefaultAction = SysAllocString(u"click");
    return S_OK;
}

HRESULT accessible::accSelect(LONG, VARIANT) {
    return DISP_E_MEMBERNOTFOUND;
}

// --- Geometry and actions ---

HRESULT accessible::accLocation(LONG* pxLeft, LONG* pyTop, LONG* pcxWidth, LONG* pcyHeight,
                                VARIANT varChild) {
    // The four values are checked together and not emptied: on S_FALSE or a failure they keep what
    // the caller had in them, so the result code must be looked at first.
    if (!pxLeft || !pyTop || !pcxWidth || !pcyHeight) return E_POINTER;
    return on_view_thread(element_.ptr(), [&]() -> HRESULT {
        block* target = nullptr;
        HRESULT hr = target_of(varChild, target);
        if (FAILED(hr)) return hr;
        view* v = target ? target->get_view() : nullptr;
        HWND window = window_of_view(v);
        if (!v || !target->is_displayed_for_accessibility(v) || !window || !IsWindow(window))
            return S_FALSE;
        gool::rect box = target->border_box_in_window(v);
        // The box includes its right and bottom pixels, hence the 1 added to both sizes below:
        // from left 10 to right 19 the width is 19 - 10 + 1 = 10. Mapping to a null window turns
        // window coordinates into screen ones.
        POINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
        MapWindowPoints(window, nullptr, corners, 2);
        *pxLeft = corners[0].x;
        *pyTop = corners[0].y;
        *pcxWidth = corners[1].x - corners[0].x + 1;
        *pcyHeight = corners[1].y - corners[0].y + 1;
        return S_OK;
    });
}

// The start VARIANT is not used; the way always starts at this object's element. navDir is handed
// to block::navigate unchanged.
HRESULT accessible::accNavigate(LONG navDir, VARIANT, VARIANT* pvarEndUpOrNext) {
    return answer_on_view_thread(element_.ptr(), pvarEndUpOrNext, [&]() -> HRESULT {
        block* element = element_.ptr();
        if (!element) return E_INVALIDARG;
        block::navigation_target found = element->navigate(int(navDir));
        block* result = found.element;
        // The navigation may end at a view instead of an element; that view's root element then
        // stands for it.
        if (!result && found.shown_view) result = found.shown_view->root_element();
        if (!result) return S_FALSE;
        pvarEndUpOrNext->vt = VT_DISPATCH;
        // byref shares its storage with pdispVal, which the client reads for VT_DISPATCH. byref is
        // an untyped pointer, so the cast to IDispatch has to come first for the client to find
        // the right interface there.
        pvarEndUpOrNext->byref = static_cast<IDispatch*>(create_for(result));
        return S_OK;
    });
}

HRESULT accessible::accHitTest(LONG xLeft, LONG yTop, VARIANT* pvarChild) {
    return answer_on_view_thread(element_.ptr(), pvarChild, [&]() -> HRESULT {
        block* element = element_.ptr();
        view* v = element ? element->get_view() : nullptr;
        if (!v) return S_FALSE;
        HWND window = window_of_view(v);
        if (!element->is_visible_resolving(v) || hidden_up_the_tree(element, v) || !window ||
            !IsWindow(window))
            return S_FALSE;
        POINT p = {xLeft, yTop};
        MapWindowPoints(nullptr, window, &p, 1);
        // Two steps lead from the screen to the view. With the window's client area at (100, 40)
        // and the view at (10, 10) in it, the screen point (150, 90) is (50, 50) in the window and
        // (40, 40) in the view.
        gool::point in_window = v->origin_in_window();
        block* found = v->find_element_at(gool::point(p.x - in_window.x, p.y - in_window.y));
        if (found && !found->is_inside(element, true)) found = nullptr;
        block* result = found;
        // Climbs from the element hit to the nearest one with a nonzero ui_class, so that a point
        // on a text inside a button gives the button. The climb goes up to and including this
        // object's element; when it finds nothing, the element hit itself is kept.
        for (block* e = found; e && e != element->parent; e = e->parent)
            if (e->ui_class() != 0) {
                result = e;
                break;
            }
        if (!result || result == element) {
            pvarChild->vt = VT_I4;
            pvarChild->lVal = CHILDID_SELF;
            return S_OK;
        }
        if (HWND hosted = result->get_hwnd()) {
            void* object = nullptr;
            if (SUCCEEDED(AccessibleObjectFromWindow(hosted, DWORD(OBJID_WINDOW), IID_IAccessible,
                                                     &object)) &&
                object) {
                auto* inner = static_cast<IAccessible*>(object);
                // The hosted window's object takes the same screen coordinates and looks further
                // inside. Its reference is dropped at once, as the answer it wrote does not depend
                // on it.
                HRESULT hr = inner->accHitTest(xLeft, yTop, pvarChild);
                inner->Release();
                if (SUCCEEDED(hr)) return hr;
                // A failed inner call may have left something in the VARIANT, so it is emptied
                // before the element's own object is put there.
                set_empty(pvarChild);
            }
        }
        pvarChild->vt = VT_DISPATCH;
        pvarChild->byref = static_cast<IDispatch*>(new accessible(result));
        return S_OK;
    });
}

HRESULT accessible::accDoDefaultAction(VARIANT varChild) {
    return on_view_thread(element_.ptr(), [&]() -> HRESULT {
        block* target = nullptr;
        HRESULT hr = target_of(varChild, target);
        if (FAILED(hr)) return hr;
        block* element = element_.ptr();
        view* v = element ? element->get_view() : nullptr;
        HWND window = window_of_view(v);
        if (!v || !window || !target) return S_FALSE;
        // The click can run document code that removes the target from the tree; the handle keeps
        // it alive until the body ends.
        tool::handle<block> keep(target);
        gool::rect box = target->border_box_in_window(v);
        int ui = element->ui_class();
        // Elements of these classes get the click as a method call, which needs neither a mouse
        // position nor the mouse capture.
        if (ui == 18 || ui == 5 || ui == 6 || ui == 4) {
            method_params click;
            click.method_id = 0;
            (void)target->on_method_call(v, click);
            return S_OK;
        }
        LPARAM at = MAKELPARAM(box.left, box.top);
        // Elements of other classes get a press and a release at the top left corner of the
        // target's box, in window coordinates. SendMessageW waits, so the press is fully handled
        // before the release. SetCapture works for windows of the calling thread, another reason
        // to run this through on_view_thread.
        SetCapture(window);
        (void)SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        (void)SendMessageW(window, WM_LBUTTONUP, MK_LBUTTON, at);
        ReleaseCapture();
        return S_OK;
    });
}

// Names and values are read-only for clients; accDoDefaultAction is the method here that acts on
// the document.
HRESULT accessible::put_accName(VARIANT, BSTR) {
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT accessible::put_accValue(VARIANT, BSTR) {
    return DISP_E_MEMBERNOTFOUND;
}

// --- Paragraphs ---

void accessible_text::runs_of(block* paragraph, tool::array<run>& out) {
    // Cuts a paragraph's text into runs with inclusive ends. Take five characters with a
    // placeholder at position 2: for a displayed image the runs are 0 to 1, the image at 2, and 3
    // to 4; for a bold element there is a single run from 0 to 4.
    out.set_size(0);
    view* v = paragraph ? paragraph->get_view() : nullptr;
    if (!paragraph) return;
    wchars text = paragraph->text_slice();
    // The first character of the text run being gathered; -1 while none is open.
    int start = -1;
    for (int i = 0; i < int(text.length); ++i) {
        char16_t c = text.start[i];
        if (is_placeholder_char(c)) {
            tool::handle<block> child = paragraph->node_at(i);
            block* inner = child.ptr();
            // A placeholder without an element, or with an inline text element, belongs to the
            // text around it and may also open a run.
            if (!inner || is_inline_text_element(inner)) {
                if (start < 0) start = i;
                continue;
            }
            // Any other child ends the open run just before itself.
            if (start >= 0) out.push(run{nullptr, start, i - 1});
            start = -1;
            // A child that is not displayed gives no run of its own, yet it still separates the
            // text before it from the text after it.
            if (v && inner->is_displayed_in(v)) out.push(run{inner, i, i});
            continue;
        }
        if (start < 0) start = i;
    }
    // Closes the run that reaches the end of the text. An empty text opened none, so it gives no
    // runs.
    if (start >= 0) out.push(run{nullptr, start, int(text.length) - 1});
}

// Tells which way a paragraph presents its text. Without child elements it is a leaf whose name is
// the whole text; with them it has no name, and its runs carry the text as children, so a client
// does not read it twice. Undisplayed children count here too.
static bool has_child_elements(block* element) {
    for (int i = 0; element && i < element->children.size(); ++i)
        if (element->children[i]) return true;
    return false;
}

HRESULT accessible_text::get_accChildCount(LONG* pcountChildren) {
    return answer_on_view_thread(element_.ptr(), pcountChildren, [&]() -> HRESULT {
        if (!has_child_elements(element_.ptr())) return S_OK;
        tool::array<run> runs;
        runs_of(element_.ptr(), runs);
        *pcountChildren = LONG(runs.size());
        return S_OK;
    });
}

HRESULT accessible_text::get_accChild(VARIANT varChild, IDispatch** ppdispChild) {
    const bool taken = varChild.vt == VT_I4;
    return answer_on_view_thread(element_.ptr(), ppdispChild, taken, [&]() -> HRESULT {
        block* paragraph = element_.ptr();
        tool::array<run> runs;
        if (has_child_elements(paragraph)) runs_of(paragraph, runs);
        // Numbers count from 1 over the runs and not over the child elements. CHILDID_SELF is
        // refused here, unlike in accessible::get_accChild. A missing paragraph leaves the list
        // empty and ends here as well, before it is used.
        if (varChild.lVal < 1 || varChild.lVal > runs.size()) return E_INVALIDARG;
        // The runs are computed anew in each call, so a number obtained before the text changed
        // may mean another run afterwards.
        const run& r = runs[varChild.lVal - 1];
        if (r.element)
            *ppdispChild = create_for(r.element);
        else
            *ppdispChild = new accessible_span(paragraph, bookmark(paragraph, r.start),
                                               bookmark(paragraph, r.end));
        return S_OK;
    });
}

HRESULT accessible_text::get_accName(VARIANT varChild, BSTR* pszName) {
    HRESULT named = answer_on_view_thread(element_.ptr(), pszName, [&]() -> HRESULT {
        block* paragraph = element_.ptr();
        if (!paragraph || has_child_elements(paragraph)) return S_FALSE;
        // A private signal to the last line of the method, which hands the question to the general
        // getter. No other path in this body returns this code, so it does not reach the client
        // from here.
        if (named_attribute(paragraph, varChild) >= 0) return E_NOTIMPL;
        block* target = nullptr;
        // The paragraph has no child elements at this point, so a number other than CHILDID_SELF
        // is out of range and fails here.
        HRESULT hr = target_of(varChild, target);
        if (FAILED(hr)) return hr;
        tool::ustring text = plain_text(paragraph);
        return answer_text(pszName, text);
    });
    // An attribute name is answered as by any element.
    return named == E_NOTIMPL ? accessible::get_accName(varChild, pszName) : named;
}

// --- Text runs ---

accessible_span::accessible_span(block* paragraph, const bookmark& from, const bookmark& to)
    : accessible(paragraph), start(from), end(to) {}

// A span is built on its paragraph's block, so the inherited getter would answer with the
// paragraph's parent and skip a level.
HRESULT accessible_span::get_accParent(IDispatch** ppdispParent) {
    if (!ppdispParent) return E_POINTER;
    *ppdispParent = element_ ? new accessible_text(element_.ptr()) : nullptr;
    return *ppdispParent ? S_OK : S_FALSE;
}

HRESULT accessible_span::get_accChildCount(LONG* pcountChildren) {
    if (!pcountChildren) return E_POINTER;
    *pcountChildren = 0;
    return S_OK;
}

HRESULT accessible_span::get_accChild(VARIANT, IDispatch** ppdispChild) {
    if (ppdispChild) *ppdispChild = nullptr;
    return E_INVALIDARG;
}

HRESULT accessible_span::get_accName(VARIANT varChild, BSTR* pszName) {
    // A span has neither children nor attributes to name, so the range itself is the one child it
    // takes.
    const bool taken = varChild.vt == VT_I4 && varChild.lVal == CHILDID_SELF;
    return answer_on_view_thread(element_.ptr(), pszName, taken, [&]() -> HRESULT {
        block* paragraph = element_.ptr();
        if (!paragraph) return S_FALSE;
        wchars text = paragraph->text_slice();
        tool::ustring name;
        // The text may have changed since the span was made, so the range is fitted to the text of
        // now: a span from 3 to 9 over a text that is now 6 long reads 3 to 5. A start beyond the
        // end gives -1, an empty loop and so S_FALSE.
        int last = start.position > end.position ? -1 : end.position;
        if (last >= int(text.length)) last = int(text.length) - 1;
        for (int i = start.position < 0 ? 0 : start.position; i <= last; ++i) {
            char16_t c = text.start[i];
            if (!is_placeholder_char(c)) {
                name += c;
                continue;
            }
            tool::handle<block> child = paragraph->node_at(i);
            // The text of an inline child replaces its placeholder: "a", a placeholder for a bold
            // "b", then " c" reads as "ab c".
            if (child) name += plain_text(child.ptr());
        }
        name = trim_trailing_space(name);
        return answer_text(pszName, name);
    });
}

// The inherited getter would give the role of the paragraph's block, which can be something other
// than static text.
HRESULT accessible_span::get_accRole(VARIANT, VARIANT* pvarRole) {
    if (!pvarRole) return E_POINTER;
    pvarRole->vt = VT_I4;
    pvarRole->lVal = ROLE_SYSTEM_STATICTEXT;
    return S_OK;
}

// --- Menu items and tooltips ---

HRESULT accessible_text_item::get_accChildCount(LONG* pcountChildren) {
    if (!pcountChildren) return E_POINTER;
    *pcountChildren = 0;
    return S_OK;
}

HRESULT accessible_text_item::get_accName(VARIANT varChild, BSTR* pszName) {
    return answer_on_view_thread(element_.ptr(), pszName, [&]() -> HRESULT {
        block* element = element_.ptr();
        if (!element) return S_FALSE;
        block* target = nullptr;
        HRESULT hr = target_of(varChild, target);
        if (FAILED(hr)) return hr;
        // target_of still counts the displayed children although the count answered is zero, so a
        // number can lead to one of them; it gets no name here.
        if (target != element) return S_FALSE;
        tool::ustring text = plain_text(element);
        return answer_text(pszName, text);
    });
}

} // namespace html
