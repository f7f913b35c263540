// The document as assistive programs see it: IAccessible objects over elements, made on
// demand and kept by reference counting. html::accessible answers for elements in general,
// accessible_text for paragraphs (whose children are the runs of their content),
// accessible_span for one run of text in a paragraph and accessible_text_item for menu items
// and tooltips. An object holds its element, so every answer reads the document as it is at
// the time of the call; calls from other threads run on the thread of the element's view.
#pragma once

#include "core/tool_resource.h"
#include "dom/html_element.h"
#include "platform/ole32/oleacc.h"
#include "platform/user32/user32_message.h"

#include <atomic>

namespace html {

class accessible : public IAccessible {
public:
    // The object with one reference: a text item for menu items and tooltips, a text object
    // for paragraphs, the general object otherwise. Null for a null element.
    static accessible* create_for(block* element);
    // The MSAA role of the element (ROLE_SYSTEM_...).
    static int role_of(block* element);
    // WM_GETOBJECT of an engine window that shows the element: a new object over it wrapped
    // with LresultFromObject, or (with the private object id) a call another thread sends to
    // run here. Handled is cleared without an element.
    static LRESULT on_get_object(HWND window, block* element, WPARAM wParam, LPARAM lParam,
                                 BOOL& handled);

    explicit accessible(block* element);
    accessible(const accessible&) = delete;
    accessible& operator=(const accessible&) = delete;

    block* element() const { return element_.ptr(); }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                          DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                   DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                   UINT* puArgErr) override;
    HRESULT get_accParent(IDispatch** ppdispParent) override;
    HRESULT get_accChildCount(LONG* pcountChildren) override;
    HRESULT get_accChild(VARIANT varChild, IDispatch** ppdispChild) override;
    HRESULT get_accName(VARIANT varChild, BSTR* pszName) override;
    HRESULT get_accValue(VARIANT varChild, BSTR* pszValue) override;
    HRESULT get_accDescription(VARIANT varChild, BSTR* pszDescription) override;
    HRESULT get_accRole(VARIANT varChild, VARIANT* pvarRole) override;
    HRESULT get_accState(VARIANT varChild, VARIANT* pvarState) override;
    HRESULT get_accHelp(VARIANT varChild, BSTR* pszHelp) override;
    HRESULT get_accHelpTopic(BSTR* pszHelpFile, VARIANT varChild, LONG* pidTopic) override;
    HRESULT get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) override;
    HRESULT get_accFocus(VARIANT* pvarChild) override;
    HRESULT get_accSelection(VARIANT* pvarChildren) override;
    HRESULT get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override;
    HRESULT accSelect(LONG flagsSelect, VARIANT varChild) override;
    HRESULT accLocation(LONG* pxLeft, LONG* pyTop, LONG* pcxWidth, LONG* pcyHeight,
                        VARIANT varChild) override;
    HRESULT accNavigate(LONG navDir, VARIANT varStart, VARIANT* pvarEndUpOrNext) override;
    HRESULT accHitTest(LONG xLeft, LONG yTop, VARIANT* pvarChild) override;
    HRESULT accDoDefaultAction(VARIANT varChild) override;
    HRESULT put_accName(VARIANT varChild, BSTR szName) override;
    HRESULT put_accValue(VARIANT varChild, BSTR szValue) override;

protected:
    virtual ~accessible();
    // The element's accessible children (see accessible.cpp), in child order.
    static void children_of(block* element, tool::array<block*>& out);
    // The target of a child VARIANT: the element, one of its accessible children, or
    // E_INVALIDARG for an id out of range.
    HRESULT target_of(const VARIANT& child, block*& target);
    // What a child VARIANT asks of the element: the position of the attribute a VT_BSTR names
    // (attribute >= 0, target the element), else target_of's target (attribute -1). S_FALSE
    // without an element.
    HRESULT attribute_or_target(const VARIANT& child, int& attribute, block*& target);
    // The name and value getters' answer: that part of the attribute a VT_BSTR child names,
    // own (element) for the element itself, S_FALSE for another child or without an element.
    enum class attribute_part { name, value };
    template <class Own>
    HRESULT attribute_or_own(const VARIANT& child, BSTR* out, attribute_part part, Own own);

    tool::handle<block> element_;

private:
    std::atomic<int32_t> references_{1};
};

// A paragraph: without child elements no children and its text as the name; with them, the
// runs of its content as children.
class accessible_text : public accessible {
public:
    using accessible::accessible;
    HRESULT get_accChildCount(LONG* pcountChildren) override;
    HRESULT get_accChild(VARIANT varChild, IDispatch** ppdispChild) override;
    HRESULT get_accName(VARIANT varChild, BSTR* pszName) override;

    // One run of the paragraph's content: a child element, or the positions [start, end] of
    // a run of characters (element null).
    struct run {
        block* element = nullptr;
        int start = 0;
        int end = 0;
    };
    static void runs_of(block* paragraph, tool::array<run>& out);
};

// A run of characters between the child elements of a paragraph; its element is the
// paragraph.
class accessible_span : public accessible {
public:
    accessible_span(block* paragraph, const bookmark& start, const bookmark& end);
    HRESULT get_accParent(IDispatch** ppdispParent) override;
    HRESULT get_accChildCount(LONG* pcountChildren) override;
    HRESULT get_accChild(VARIANT varChild, IDispatch** ppdispChild) override;
    HRESULT get_accName(VARIANT varChild, BSTR* pszName) override;
    HRESULT get_accRole(VARIANT varChild, VARIANT* pvarRole) override;

    bookmark start;
    bookmark end;
};

// Menu items and tooltips: named by their plain text, without children.
class accessible_text_item : public accessible {
public:
    using accessible::accessible;
    HRESULT get_accChildCount(LONG* pcountChildren) override;
    HRESULT get_accName(VARIANT varChild, BSTR* pszName) override;
};

// WM_GETOBJECT's object id for a call that another thread sends to the view's thread.
constexpr LPARAM accessible_call_object_id = 0x56414343;

} // namespace html
