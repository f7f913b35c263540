// Dropped-file lists (DragQueryFileW) and the standard format enumerator
// (SHCreateStdEnumFmtEtc). Ordinal 74 of the shell's exports on Windows; a named function here.
#include "platform/ole32/shell32.h"

#include "platform/kernel32/kernel32_codepage.h"
#include "platform/kernel32/kernel32_global.h"
#include "platform/ole32/urlmon.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// The names of a dropped-file block, each as its run in the block; read within its size.
class file_list {
public:
    // Reads the names up to index last (all of them for 0xFFFFFFFF).
    file_list(HDROP drop, UINT last)
        : block_(reinterpret_cast<HGLOBAL>(drop)),
          at_(block_ ? static_cast<const uint8_t*>(GlobalLock(block_)) : nullptr),
          size_(at_ ? GlobalSize(block_) : 0) {
        if (!at_ || size_ < sizeof(DROPFILES)) return;
        DROPFILES header;
        std::memcpy(&header, at_, sizeof header);
        wide_ = header.fWide != FALSE;
        size_t unit = wide_ ? 2 : 1;
        for (size_t from = header.pFiles; from < size_ && size_ - from >= unit &&
                                          (last == 0xFFFFFFFFu || names_.size() <= last);) {
            size_t n = 0, room = (size_ - from) / unit;
            while (n < room && unit_at(from + n * unit) != 0)
                ++n;
            if (n == 0) break;
            names_.push_back(run{from, n});
            from += (n + 1) * unit;
        }
    }
    ~file_list() {
        if (at_) GlobalUnlock(block_);
    }
    file_list(const file_list&) = delete;
    file_list& operator=(const file_list&) = delete;

    UINT count() const { return UINT(names_.size()); }

    // The name in UTF-16; empty for an index past the list.
    std::u16string name(UINT index) const {
        if (index >= names_.size()) return std::u16string();
        const run& r = names_[index];
        if (wide_) {
            std::u16string units(r.units, u'\0');
            std::memcpy(&units[0], at_ + r.from, r.units * 2);
            return units;
        }
        int bytes = r.units > size_t(INT_MAX) ? INT_MAX : int(r.units);
        const char* text = reinterpret_cast<const char*>(at_ + r.from);
        int needed = MultiByteToWideChar(CP_ACP, 0, text, bytes, nullptr, 0);
        if (needed <= 0) return std::u16string();
        std::u16string units(size_t(needed), u'\0');
        MultiByteToWideChar(CP_ACP, 0, text, bytes, reinterpret_cast<LPWSTR>(&units[0]), needed);
        return units;
    }

private:
    struct run {
        size_t from;
        size_t units;
    };
    char16_t unit_at(size_t offset) const {
        if (!wide_) return char16_t(at_[offset]);
        char16_t u;
        std::memcpy(&u, at_ + offset, 2);
        return u;
    }

    HGLOBAL block_;
    const uint8_t* at_;
    size_t size_;
    bool wide_ = true;
    std::vector<run> names_;
};

// Copies a target device with the task allocator; null for none or when memory runs out.
DVTARGETDEVICE* copy_device(const DVTARGETDEVICE* device) {
    if (!device || device->tdSize < sizeof(DWORD)) return nullptr;
    auto* copy = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(device->tdSize));
    if (copy) std::memcpy(copy, device, device->tdSize);
    return copy;
}

// The formats in order from a position. The enumerator owns copies of the target devices.
class standard_enumerator final : public IEnumFORMATETC {
public:
    standard_enumerator(const FORMATETC* formats, size_t count, size_t position)
        : position_(position) {
        formats_.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            FORMATETC f = formats[i];
            f.ptd = copy_device(formats[i].ptd);
            formats_.push_back(f);
        }
    }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
        if (!ppvObject) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IEnumFORMATETC)) {
            *ppvObject = static_cast<IEnumFORMATETC*>(this);
            AddRef();
            return S_OK;
        }
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // A new enumerator with one reference into out; E_OUTOFMEMORY when memory runs out.
    static HRESULT make_enumerator(const FORMATETC* formats, size_t count, size_t position,
                                   IEnumFORMATETC** out) {
        try {
            auto* made = new standard_enumerator(formats, count, position);
            made->AddRef();
            *out = made;
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

    HRESULT Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) override {
        if (pceltFetched) *pceltFetched = 0;
        if (!rgelt || (celt > 1 && !pceltFetched)) return E_INVALIDARG;
        ULONG fetched = 0;
        while (fetched < celt && position_ < formats_.size()) {
            FORMATETC f = formats_[position_++];
            f.ptd = copy_device(f.ptd);
            rgelt[fetched++] = f;
        }
        if (pceltFetched) *pceltFetched = fetched;
        return fetched == celt ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG celt) override {
        size_t left = formats_.size() - position_;
        if (celt > left) {
            position_ = formats_.size();
            return S_FALSE;
        }
        position_ += celt;
        return S_OK;
    }
    HRESULT Reset() override {
        position_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumFORMATETC** ppenum) override {
        if (!ppenum) return E_INVALIDARG;
        *ppenum = nullptr;
        return make_enumerator(formats_.data(), formats_.size(), position_, ppenum);
    }

private:
    ~standard_enumerator() {
        for (FORMATETC& f : formats_)
            if (f.ptd) CoTaskMemFree(f.ptd);
    }

    std::atomic<ULONG> references_{0};
    std::vector<FORMATETC> formats_;
    size_t position_;
};

} // namespace

UINT DragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch) {
    if (!hDrop) return 0;
    file_list files(hDrop, iFile);
    if (iFile == 0xFFFFFFFFu) return files.count();
    if (iFile >= files.count()) return 0;
    std::u16string name = files.name(iFile);
    if (!lpszFile) return UINT(name.size());
    if (cch == 0) return 0;
    size_t copied = name.size() < size_t(cch) - 1 ? name.size() : size_t(cch) - 1;
    std::memcpy(lpszFile, name.data(), copied * 2);
    lpszFile[copied] = 0;
    return UINT(copied);
}

HRESULT SHCreateStdEnumFmtEtc(UINT cfmt, const FORMATETC afmt[], IEnumFORMATETC** ppenumFormatEtc) {
    if (!ppenumFormatEtc) return E_INVALIDARG;
    *ppenumFormatEtc = nullptr;
    if (cfmt && !afmt) return E_INVALIDARG;
    return standard_enumerator::make_enumerator(afmt, cfmt, 0, ppenumFormatEtc);
}
