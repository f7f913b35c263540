// The data object of the view's own drags: its formats list and the blocks it renders.
#include "view/drag_drop/drop_data_object.h"

#include "platform/kernel32/kernel32_codepage.h"
#include "platform/kernel32/kernel32_global.h"
#include "platform/ole32/shell32.h"
#include "platform/user32/user32_clipboard.h"
#include "view/clipboard/clipboard.h"

#include <cstring>

namespace html {

namespace {

// Offers the items of one clipboard data to a drop target as an OLE data object. The constructor
// turns the items into a formats list once, and from then on find_format checks each request
// against that list for both QueryGetData and GetData. GetData renders the block only when asked,
// taking it from the shared data handle, so nothing is converted for formats that are never
// requested. Storing data into the object and advise connections are refused.
FORMATETC listed_format(UINT format) {
    return FORMATETC{CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// The text in the ANSI code page.
tool::array<char> ansi_of(const tool::ustring& text) {
    tool::array<char> bytes;
    if (text.is_empty()) return bytes;
    auto units = reinterpret_cast<LPCWSTR>(text.c_str());
    // The first call only measures. Because an explicit length is passed, the count covers no
    // terminating zero: three ASCII letters need 3 bytes, not 4.
    int needed = WideCharToMultiByte(CP_ACP, 0, units, text.length(), nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return bytes;
    bytes.set_size(needed);
    WideCharToMultiByte(CP_ACP, 0, units, text.length(), bytes.head(), needed, nullptr, nullptr);
    return bytes;
}

} // namespace

// Null data leaves the list empty, so every later format request is turned down. Two text items
// list their formats twice, which is harmless because lookup stops at the first match.
drop_data_object::drop_data_object(clipboard::data* rendered) : data(rendered) {
    if (!data) return;
    for (const tool::handle<clipboard::item>& it : data->items) {
        if (it->kind == clipboard::kind_text) {
            formats.push(listed_format(CF_TEXT));
            formats.push(listed_format(CF_UNICODETEXT));
        } else if (it->kind == clipboard::kind_html) {
            formats.push(listed_format(clipboard_html_format()));
        }
    }
}

HRESULT drop_data_object::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
        *ppvObject = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG drop_data_object::AddRef() {
    return ++references;
}

ULONG drop_data_object::Release() {
    // The count is kept in a local because the member no longer exists once the object has deleted
    // itself.
    uint32_t left = --references;
    if (left == 0) delete this;
    return left;
}

int drop_data_object::find_format(const FORMATETC& wanted) const {
    for (int i = 0; i < formats.size(); ++i) {
        const FORMATETC& f = formats[i];
        // The medium is tested as a bit mask: a request for TYMED_HGLOBAL | TYMED_ISTREAM (1 | 4 =
        // 5) matches a listed 1, while one for TYMED_ISTREAM alone does not. The target device is
        // not compared.
        if (f.cfFormat == wanted.cfFormat && (f.tymed & wanted.tymed) &&
            f.dwAspect == wanted.dwAspect && f.lindex == wanted.lindex)
            return i;
    }
    return -1;
}

// The medium is cleared before any lookup, so a failed call leaves no stale handle in it. Its
// pUnkForRelease stays null, which hands the block to the caller, who frees it with
// ReleaseStgMedium.
HRESULT drop_data_object::GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) {
    if (!pformatetcIn || !pmedium) return E_INVALIDARG;
    *pmedium = STGMEDIUM{};
    if (find_format(*pformatetcIn) < 0 || !data) return DV_E_FORMATETC;
    UINT format = pformatetcIn->cfFormat;
    HGLOBAL block = nullptr;
    // An allocation failure becomes a null block here, since a C++ exception must not cross the
    // COM boundary into the caller.
    try {
        if (format == clipboard_html_format()) {
            clipboard::item* html = data->find_html_item();
            if (!html) return DV_E_FORMATETC;
            tool::bytes bytes = html->as_bytes();
            block = clipboard_block_of(bytes.start, size_t(bytes.length), 1, GMEM_MOVEABLE);
        } else {
            auto* text = static_cast<clipboard::text_item*>(data->find_text_item());
            if (!text) return DV_E_FORMATETC;
            if (format == CF_TEXT) {
                tool::array<char> ansi = ansi_of(text->text);
                block = clipboard_block_of(ansi.head(), size_t(ansi.size()), 1, GMEM_MOVEABLE);
            } else {
                // Only CF_UNICODETEXT is left here, because find_format has already rejected
                // unlisted formats. The size is in bytes: a text of 5 units passes 10.
                block = clipboard_block_of(text->text.c_str(), size_t(text->text.length()) * 2, 2,
                                           GMEM_MOVEABLE);
            }
        }
    } catch (const std::bad_alloc&) {
        block = nullptr;
    }
    if (!block) return E_OUTOFMEMORY;
    pmedium->tymed = TYMED_HGLOBAL;
    pmedium->hGlobal = block;
    return S_OK;
}

HRESULT drop_data_object::GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) {
    (void)pformatetc;
    (void)pmedium;
    return E_NOTIMPL;
}

HRESULT drop_data_object::QueryGetData(FORMATETC* pformatetc) {
    if (!pformatetc) return E_INVALIDARG;
    return find_format(*pformatetc) >= 0 ? S_OK : S_FALSE;
}

HRESULT drop_data_object::GetCanonicalFormatEtc(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) {
    if (!pformatectIn || !pformatetcOut) return E_INVALIDARG;
    *pformatetcOut = *pformatectIn;
    // A rendering does not depend on a target device, so the answer is the same format with a null
    // device, as DATA_S_SAMEFORMATETC requires.
    pformatetcOut->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT drop_data_object::SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) {
    (void)pformatetc;
    (void)pmedium;
    (void)fRelease;
    return E_NOTIMPL;
}

HRESULT drop_data_object::EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) {
    if (!ppenumFormatEtc) return E_INVALIDARG;
    *ppenumFormatEtc = nullptr;
    // Only the formats to get can be enumerated, in line with SetData being refused.
    if (dwDirection != DATADIR_GET) return E_NOTIMPL;
    return SHCreateStdEnumFmtEtc(UINT(formats.size()), formats.head(), ppenumFormatEtc);
}

HRESULT drop_data_object::DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink,
                                  DWORD* pdwConnection) {
    (void)pformatetc;
    (void)advf;
    (void)pAdvSink;
    (void)pdwConnection;
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT drop_data_object::DUnadvise(DWORD dwConnection) {
    (void)dwConnection;
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT drop_data_object::EnumDAdvise(IEnumSTATDATA** ppenumAdvise) {
    (void)ppenumAdvise;
    return OLE_E_ADVISENOTSUPPORTED;
}

} // namespace html
