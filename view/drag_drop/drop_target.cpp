// The drop target and drop source of the window view: the formats read from a data object,
// the exchange events of a drag over the window and the answers to the view's own drag loop.
#include "view/drag_drop/drop_target.h"

#include "core/tool_utf.h"
#include "platform/kernel32/kernel32_global.h"
#include "platform/ole32/shell32.h"
#include "platform/user32/user32_clipboard.h"
#include "platform/user32/user32_paint.h"
#include "platform/user32/user32_window.h"
#include "view/clipboard/clipboard.h"
#include "view/html_event.h"
#include "view/window/layout_view.h"

namespace html {

namespace {

// A medium got from a data object, released however the reading ends.
class taken_medium {
public:
    // The medium starts zeroed, which is TYMED_NULL, so releasing it after a failed GetData does
    // nothing.
    taken_medium() : medium_{} {}
    ~taken_medium() { ReleaseStgMedium(&medium_); }
    taken_medium(const taken_medium&) = delete;
    taken_medium& operator=(const taken_medium&) = delete;

    STGMEDIUM* get() { return &medium_; }
    // The global block of the medium when it is one the target may read: not its giver's.
    HGLOBAL readable_block() const {
        // Any other medium, or one with a release object, reads as null and the caller skips it.
        // The destructor still releases it.
        return medium_.tymed == TYMED_HGLOBAL && !medium_.pUnkForRelease ? medium_.hGlobal
                                                                         : nullptr;
    }

private:
    STGMEDIUM medium_;
};

FORMATETC global_format(UINT format) {
    return FORMATETC{CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

tool::handle<clipboard::item> html_from(IDataObject*, HGLOBAL,
                                        const clipboard_locked_block& block) {
    // The length stops at the first zero, because a global block can be larger than the content
    // stored in it.
    return new clipboard::html_item(reinterpret_cast<const char*>(block.bytes()),
                                    block.bytes_before_zero());
}

tool::handle<clipboard::item> text_from(IDataObject*, HGLOBAL,
                                        const clipboard_locked_block& block) {
    tool::ustring text = block.text();
    return new clipboard::text_item(text.c_str(), text.length());
}

// The link's caption is the title from the descriptor of the file a browser would save, in
// markup escapes.
tool::handle<clipboard::item> link_from(IDataObject* source, HGLOBAL,
                                        const clipboard_locked_block& block) {
    // The URL doubles as the title, so a link without a readable descriptor still gets a caption.
    tool::ustring url = block.text();
    tool::ustring title = url;
    FORMATETC f = global_format(clipboard_file_group_format());
    taken_medium descriptor;
    if (SUCCEEDED(source->GetData(&f, descriptor.get()))) {
        // Declared after the medium, so it is destroyed first, while the block it refers to still
        // exists. The same order matters in read_data_object.
        clipboard_locked_block names(descriptor.readable_block());
        if (names.bytes()) title = clipboard_link_title(url, names.bytes(), names.size());
    }
    return new clipboard::link_item(tool::xml_escaped(title), url);
}

// Every path at its full length (the length is asked for first), read through the shell,
// which reads the block itself.
tool::handle<clipboard::item> files_from(IDataObject*, HGLOBAL block,
                                         const clipboard_locked_block&) {
    // CF_HDROP is the one format that uses the raw handle, as DragQueryFileW takes an HDROP and
    // not the locked bytes.
    HDROP drop = reinterpret_cast<HDROP>(block);
    tool::handle<clipboard::file_item> files(new clipboard::file_item());
    // The index 0xFFFFFFFF asks for the number of files rather than a name.
    UINT count = DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        UINT length = DragQueryFileW(drop, i, nullptr, 0);
        tool::array<char16_t> path;
        // The measured length leaves out the terminating zero, which the call also writes. A path
        // of 8 characters needs a buffer of 9, and the second call returns 8, the length of the
        // stored name.
        path.set_size(int(length) + 1);
        UINT got = DragQueryFileW(drop, i, reinterpret_cast<LPWSTR>(path.head()), length + 1);
        files->names.push(tool::ustring(path.head(), int(got)));
    }
    return files;
}

tool::handle<clipboard::item> json_from(IDataObject*, HGLOBAL,
                                        const clipboard_locked_block& block) {
    tool::handle<clipboard::json_item> item(new clipboard::json_item());
    item->bytes.append(block.bytes(), block.bytes_before_zero());
    return item;
}

// One row of the reading table. The format is a function, so its number is asked for when the
// table is used; the maker is called only with a block that could be locked.
struct read_format {
    UINT (*format)();
    tool::handle<clipboard::item> (*make)(IDataObject* source, HGLOBAL block,
                                          const clipboard_locked_block& bytes);
};

// Wraps the constant in a function so that it fits the table beside the formats that are looked up
// by call.
UINT unicode_text_format() {
    return CF_UNICODETEXT;
}
UINT file_drop_format() {
    return CF_HDROP;
}

// The formats in the order their items are made.
const read_format read_formats[] = {
    {clipboard_html_format, html_from}, {unicode_text_format, text_from},
    {clipboard_url_format, link_from},  {file_drop_format, files_from},
    {clipboard_json_format, json_from},
};

} // namespace

template <class VIEW>
void drop_target<VIEW>::read_data_object(IDataObject* source, clipboard::data& into) {
    for (const read_format& entry : read_formats) {
        FORMATETC f = global_format(entry.format());
        taken_medium medium;
        // A format the source lacks is skipped without ending the loop, so a source offering HTML
        // and text yields two items, the HTML one first.
        if (FAILED(source->GetData(&f, medium.get()))) continue;
        HGLOBAL block = medium.readable_block();
        if (!block) continue;
        clipboard_locked_block bytes(block);
        if (!bytes.bytes()) continue;
        into.add_item(entry.make(source, block, bytes));
    }
}

template <class VIEW>
gool::point drop_target<VIEW>::client_point(POINTL pt) {
    POINT p{pt.x, pt.y};
    // Without a window the point stays in screen coordinates.
    if (HWND window = owner().window) (void)ScreenToClient(window, &p);
    return gool::point(p.x, p.y);
}

template <class VIEW>
HRESULT drop_target<VIEW>::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    // IDropTarget and IDropSource each bring their own IUnknown base. A query for IID_IUnknown
    // must give the same pointer every time, so it goes through the target.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
        *ppvObject = static_cast<IDropTarget*>(this);
    } else if (IsEqualIID(riid, IID_IDropSource)) {
        *ppvObject = static_cast<IDropSource*>(this);
    } else {
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

template <class VIEW>
ULONG drop_target<VIEW>::AddRef() {
    return ++drop_references;
}

template <class VIEW>
ULONG drop_target<VIEW>::Release() {
    uint32_t left = drop_references.load();
    // A surplus Release stops at 0; decrementing would wrap the unsigned count to 4294967295.
    if (left == 0) return 0;
    left = --drop_references;
    if (left == 0) drop_data = nullptr;
    return left;
}

template <class VIEW>
HRESULT drop_target<VIEW>::DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                     DWORD* pdwEffect) {
    (void)grfKeyState;
    if (!pdwEffect) return E_INVALIDARG;
    drop_effect = *pdwEffect;
    bool handled = false;
    try {
        // Fresh data replaces whatever an earlier drag or Drop left behind, so items of two drags
        // never mix.
        drop_data = new clipboard::data();
        if (pDataObj) read_data_object(pDataObj, *drop_data);
        if (drop_data->items.size()) {
            drop_point = client_point(pt);
            VIEW& v = owner();
            // The dispatch works on a copy, which is written back only if it returns. An exception
            // leaves handled false, and the effect becomes DROPEFFECT_NONE below.
            uint32_t effect = *pdwEffect;
            handled = v.dispatch_exchange(X_DRAG_ENTER, effect, drop_data.ptr(),
                                          v.find_element_at(drop_point), drop_point);
            *pdwEffect = effect;
        }
    } catch (...) {
        handled = false;
    }
    if (!handled) *pdwEffect = DROPEFFECT_NONE;
    return S_OK;
}

template <class VIEW>
HRESULT drop_target<VIEW>::DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
    if (!pdwEffect) return E_INVALIDARG;
    // Without data from DragEnter there is nothing to offer to an element, so the drag is refused
    // but the call still succeeds.
    if (!drop_data) {
        drop_effect = DROPEFFECT_NONE;
        *pdwEffect = DROPEFFECT_NONE;
        return S_OK;
    }
    drop_point = client_point(pt);
    uint32_t allowed = *pdwEffect;
    const uint32_t copy_or_move = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // When the source allows both copy and move (1 | 2 = 3), Control picks copy (1) and its
    // absence picks move (2). Otherwise the allowed set passes through unchanged, so a source
    // allowing only copy gives 1 whatever keys are down.
    if ((allowed & copy_or_move) == copy_or_move)
        drop_effect = (grfKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    else
        drop_effect = allowed;
    VIEW& v = owner();
    bool handled = false;
    try {
        handled = v.dispatch_exchange(X_DRAG, drop_effect, drop_data.ptr(),
                                      v.find_element_at(drop_point), drop_point);
    } catch (...) {
        handled = false;
    }
    if (!handled) drop_effect = DROPEFFECT_NONE;
    *pdwEffect = drop_effect;
    // Paints the window's pending update region now rather than when the message queue next gets
    // to it, so changes show while the drag goes on.
    if (HWND window = v.window) (void)UpdateWindow(window);
    return S_OK;
}

template <class VIEW>
HRESULT drop_target<VIEW>::DragLeave() {
    VIEW& v = owner();
    // The leave event goes to the hovered element at the last known point, as this call brings no
    // position. It must be sent before the data is dropped.
    if (drop_data && v.hover_element) {
        uint32_t effect = drop_effect;
        try {
            (void)v.dispatch_exchange(X_DRAG_LEAVE, effect, drop_data.ptr(), v.hover_element.ptr(),
                                      drop_point);
        } catch (...) {
        }
    }
    drop_data = nullptr;
    drop_effect = DROPEFFECT_NONE;
    return S_OK;
}

template <class VIEW>
HRESULT drop_target<VIEW>::Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                DWORD* pdwEffect) {
    (void)pDataObj;
    (void)grfKeyState;
    if (!drop_data || !pdwEffect) return E_INVALIDARG;
    // The effect settled by the last DragOver is offered to the drop; the incoming *pdwEffect and
    // the key state are not consulted.
    uint32_t effect = drop_effect;
    drop_point = client_point(pt);
    bool handled = false;
    try {
        // This second handle keeps the data alive through on_drop, even if DragLeave or the last
        // Release clears drop_data meanwhile.
        tool::handle<clipboard::data> data = drop_data;
        handled = owner().on_drop(effect, data.ptr(), drop_point);
    } catch (...) {
        handled = false;
    }
    *pdwEffect = handled ? effect : DROPEFFECT_NONE;
    return S_OK;
}

template <class VIEW>
HRESULT drop_target<VIEW>::QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) {
    if (fEscapePressed) return DRAGDROP_S_CANCEL;
    // The drag goes on while either button is down, so a drag begun with the right button works
    // like one begun with the left.
    if (!(grfKeyState & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
    return S_OK;
}

template <class VIEW>
HRESULT drop_target<VIEW>::GiveFeedback(DWORD dwEffect) {
    (void)dwEffect;
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

// The member bodies exist only in this source file, so another view type would need its own
// instantiation here to link.
template class drop_target<layout_view>;

} // namespace html
