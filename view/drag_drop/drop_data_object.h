// The data object of the drags the view starts: offers the text and HTML items of a clipboard
// data to other programs (and to the view's own window) on blocks of global memory.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "platform/ole32/ole32_data.h"
#include "view/clipboard/clipboard_data.h"

#include <atomic>
#include <cstdint>

namespace html {

// Invariants: the reference count is 0 after construction and the creator adds the first
// reference; Release at 0 deletes the object. The formats list is fixed by the constructor.
class drop_data_object final : public IDataObject {
public:
    // Lists the formats of the data's items in item order: a text item gives CF_TEXT and
    // CF_UNICODETEXT, an HTML item "HTML Format"; other kinds give none.
    explicit drop_data_object(clipboard::data* rendered);
    drop_data_object(const drop_data_object&) = delete;
    drop_data_object& operator=(const drop_data_object&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // Renders the first item of the format's kind on a new moveable block: "HTML Format" its
    // bytes, CF_TEXT its text in the ANSI code page, CF_UNICODETEXT in UTF-16, each with a zero.
    // DV_E_FORMATETC for a format not listed (the format, a medium in common, the aspect and
    // lindex must match) or without an item; E_OUTOFMEMORY with a cleared medium.
    HRESULT GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
    HRESULT GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) override;
    // S_OK for a listed format, S_FALSE otherwise.
    HRESULT QueryGetData(FORMATETC* pformatetc) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) override;
    HRESULT SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) override;
    // DATADIR_GET: the shell's standard enumerator over the formats list.
    HRESULT EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) override;
    HRESULT DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink,
                    DWORD* pdwConnection) override;
    HRESULT DUnadvise(DWORD dwConnection) override;
    HRESULT EnumDAdvise(IEnumSTATDATA** ppenumAdvise) override;

    std::atomic<uint32_t> references{0};
    tool::array<FORMATETC> formats;
    tool::handle<clipboard::data> data;

private:
    ~drop_data_object() = default;
    // The index of the first listed format that serves the request; -1 when none does.
    int find_format(const FORMATETC& wanted) const;
};

} // namespace html
