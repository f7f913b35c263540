// A data object as another program offers it in a drag: any formats, each rendered as a given
// block of global memory (or on another medium, or kept by a release object), and the blocks
// programs put in the common formats (UTF-16 text, DROPFILES, FileGroupDescriptorW).
#pragma once

#include "platform/ole32/ole32_data.h"
#include "platform/ole32/ole32_drag.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// Counts the releases of a release object or a stream handed out with a medium.
class counted_unknown final : public IStream {
public:
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    std::atomic<ULONG> references{0};
    ~counted_unknown() = default;
};

class foreign_data_object final : public IDataObject {
public:
    // How a format is rendered: its bytes on a block of block_size bytes (the bytes' size when
    // smaller; zeros after them), on the medium given, with a release object when asked.
    struct offer {
        UINT format = 0;
        std::string bytes;
        size_t block_size = 0;
        DWORD medium = TYMED_HGLOBAL;
        bool release_object = false;
    };

    foreign_data_object() = default;
    // Frees the blocks its release objects kept.
    ~foreign_data_object();
    foreign_data_object(const foreign_data_object&) = delete;
    foreign_data_object& operator=(const foreign_data_object&) = delete;

    void add(const offer& o) { offers.push_back(o); }
    void add(UINT format, const std::string& bytes, size_t block_size = 0) {
        offer o;
        o.format = format;
        o.bytes = bytes;
        o.block_size = block_size;
        offers.push_back(o);
    }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    // The object lives on the test's stack; the count shows what is still held.
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    // A new block (or the medium asked for) of the first offer of the format whose medium the
    // request allows; DV_E_FORMATETC otherwise.
    HRESULT GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC* pformatetc) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    std::vector<offer> offers;
    // The formats asked for, in order.
    std::vector<UINT> asked;
    std::atomic<ULONG> references{0};
    // Release objects and streams handed out; each goes back to 0 when released.
    counted_unknown release_object;
    std::vector<HGLOBAL> kept_blocks;
};

// The bytes of UTF-16 text, with a zero unit when asked.
std::string utf16_bytes(const std::u16string& text, bool with_zero = true);
// A CF_HDROP block of wide names (the list ending in an empty name).
std::string drop_files_bytes(const std::vector<std::u16string>& paths);
// A "FileGroupDescriptorW" block of one file descriptor with the name.
std::string file_group_bytes(const std::u16string& name);

// A drop source with the usual rules (Escape cancels, no button held drops) that logs the key
// states it is asked with and the effects it is told.
class logging_drop_source final : public IDropSource {
public:
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
        asked.push_back(keys);
        if (escape) return DRAGDROP_S_CANCEL;
        return keys & (MK_LBUTTON | MK_RBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT GiveFeedback(DWORD effect) override {
        feedback.push_back(effect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
    std::vector<DWORD> asked;
    std::vector<DWORD> feedback;
};

} // namespace test_support
