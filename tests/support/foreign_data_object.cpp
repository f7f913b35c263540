// The foreign data object of the drag-and-drop tests and the blocks of the common formats.
#include "tests/support/foreign_data_object.h"

#include "platform/kernel32/kernel32_global.h"
#include "platform/ole32/ole32_drag.h"
#include "platform/ole32/shell32.h"

#include <algorithm>
#include <cstring>

namespace test_support {

// Renders data from a list of offers that the test fills beforehand. GetData logs the format it is
// asked for, then walks the offers in order and answers with the first that fits, while
// QueryGetData checks the same list without logging. Reference counts only count and never delete,
// so a count above zero shows a medium still held. The free functions build the byte strings that
// go into an offer.
HRESULT counted_unknown::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
    *ppvObject = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
}

foreign_data_object::~foreign_data_object() {
    for (HGLOBAL block : kept_blocks)
        GlobalFree(block);
}

HRESULT foreign_data_object::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDataObject)) return E_NOINTERFACE;
    *ppvObject = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
}

HRESULT foreign_data_object::GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) {
    if (!pformatetcIn || !pmedium) return E_INVALIDARG;
    *pmedium = STGMEDIUM{};
    // Logged before the search, so refused formats appear too.
    asked.push_back(pformatetcIn->cfFormat);
    for (const offer& o : offers) {
        if (o.format != pformatetcIn->cfFormat) continue;
        if (o.medium == TYMED_ISTREAM) {
            // Answered on a stream whatever was asked, as a careless source would.
            release_object.AddRef();
            pmedium->tymed = TYMED_ISTREAM;
            pmedium->pstm = &release_object;
            return S_OK;
        }
        // Goes on searching, as a later offer may have the same format on another medium.
        if (!(pformatetcIn->tymed & o.medium)) continue;
        // Ten bytes with block_size 16 give 16, the last six zero; with block_size 4 they give 10.
        size_t size = o.block_size > o.bytes.size() ? o.block_size : o.bytes.size();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        if (!block) return E_OUTOFMEMORY;
        if (size) {
            auto* at = static_cast<uint8_t*>(GlobalLock(block));
            std::memset(at, 0, size);
            std::memcpy(at, o.bytes.data(), o.bytes.size());
            GlobalUnlock(block);
        }
        pmedium->tymed = TYMED_HGLOBAL;
        pmedium->hGlobal = block;
        if (o.release_object) {
            // The block stays the source's: the release object lets go of it.
            release_object.AddRef();
            pmedium->pUnkForRelease = &release_object;
            // ReleaseStgMedium leaves the block alone when pUnkForRelease is set, so the
            // destructor frees it.
            kept_blocks.push_back(block);
        }
        return S_OK;
    }
    return DV_E_FORMATETC;
}

HRESULT foreign_data_object::QueryGetData(FORMATETC* pformatetc) {
    if (!pformatetc) return E_INVALIDARG;
    for (const offer& o : offers)
        if (o.format == pformatetc->cfFormat && (pformatetc->tymed & o.medium)) return S_OK;
    // S_FALSE passes SUCCEEDED, so callers must compare with S_OK.
    return S_FALSE;
}

std::string utf16_bytes(const std::u16string& text, bool with_zero) {
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    if (with_zero) bytes.append(2, '\0');
    return bytes;
}

// pFiles is the offset of the first name. Paths "a" and "b" add 4 + 4 bytes and a closing zero
// unit; an empty path would end the list early.
std::string drop_files_bytes(const std::vector<std::u16string>& paths) {
    DROPFILES header{};
    header.pFiles = sizeof header;
    header.fWide = TRUE;
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    for (const std::u16string& path : paths)
        bytes += utf16_bytes(path);
    bytes.append(2, '\0');
    return bytes;
}

std::string file_group_bytes(const std::u16string& name) {
    // The count of descriptors, then the descriptor: 72 bytes of flags, times and sizes before
    // its name of 260 units.
    std::string bytes(4 + 72 + 260 * 2, '\0');
    bytes[0] = 1;
    // Copies at most 259 units, so the last of the 260 stays zero.
    std::memcpy(&bytes[76], name.data(), std::min<size_t>(name.size(), 259) * 2);
    return bytes;
}

} // namespace test_support
