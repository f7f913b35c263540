// OLE data transfer: the format and medium records, data objects and the enumerators of their
// formats, and ReleaseStgMedium. Data travels here on blocks of global memory (TYMED_HGLOBAL);
// the stream and storage media are named so that a medium can be released, nothing more.
#pragma once

#include "platform/kernel32/kernel32_global.h"
#include "platform/ole32/unknwn.h"

typedef WORD CLIPFORMAT;

#define DV_E_FORMATETC ((HRESULT)0x80040064L)
#define DV_E_TYMED ((HRESULT)0x80040069L)
#define OLE_E_ADVISENOTSUPPORTED ((HRESULT)0x80040003L)
#define DATA_S_SAMEFORMATETC ((HRESULT)0x00040130L)

extern const IID IID_IDataObject;    // {0000010E-0000-0000-C000-000000000046}
extern const IID IID_IEnumFORMATETC; // {00000103-0000-0000-C000-000000000046}

// A device a format is rendered for; tdSize bytes long, the names at the offsets.
struct DVTARGETDEVICE {
    DWORD tdSize;
    WORD tdDriverNameOffset;
    WORD tdDeviceNameOffset;
    WORD tdPortNameOffset;
    WORD tdExtDevmodeOffset;
    BYTE tdData[1];
};

enum tagTYMED : DWORD {
    TYMED_NULL = 0,
    TYMED_HGLOBAL = 1,
    TYMED_FILE = 2,
    TYMED_ISTREAM = 4,
    TYMED_ISTORAGE = 8,
    TYMED_GDI = 16,
    TYMED_MFPICT = 32,
    TYMED_ENHMF = 64,
};

enum tagDVASPECT : DWORD {
    DVASPECT_CONTENT = 1,
    DVASPECT_THUMBNAIL = 2,
    DVASPECT_ICON = 4,
    DVASPECT_DOCPRINT = 8,
};

enum tagDATADIR : DWORD {
    DATADIR_GET = 1,
    DATADIR_SET = 2,
};

// What is asked for: a clipboard format, the device, the aspect, the page (-1: all) and the
// media that would do, as TYMED_ bits.
struct FORMATETC {
    CLIPFORMAT cfFormat;
    DVTARGETDEVICE* ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
};
typedef FORMATETC* LPFORMATETC;

// The stream and storage media; only their lifetime is provided.
struct IStream : IUnknown {
protected:
    ~IStream() = default;
};
struct IStorage : IUnknown {
protected:
    ~IStorage() = default;
};

// Data on a medium. With pUnkForRelease the medium stays its giver's, who lets go of it when
// the release object is released.
struct STGMEDIUM {
    DWORD tymed;
    union {
        HGLOBAL hGlobal;
        LPOLESTR lpszFileName;
        IStream* pstm;
        IStorage* pstg;
    };
    IUnknown* pUnkForRelease;
};
typedef STGMEDIUM* LPSTGMEDIUM;

// Releases the medium: with a release object only that object is released (streams and storages
// are released too, being references); otherwise a global block is freed, a file name freed with
// CoTaskMemFree (the file itself is left alone) and a stream or storage released. The medium
// is cleared afterwards, so a second release does nothing.
void ReleaseStgMedium(LPSTGMEDIUM pmedium);

// The formats of a data object, one after another.
struct IEnumFORMATETC : IUnknown {
    // Copies up to celt formats (target devices copied with CoTaskMemAlloc, the caller's to
    // free): S_OK when celt were there, else S_FALSE. pceltFetched may be null only for one.
    virtual HRESULT Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFORMATETC** ppenum) = 0;

protected:
    ~IEnumFORMATETC() = default;
};

// Advise sinks and their enumerators are named only: no data object here takes advice.
struct IAdviseSink;
struct IEnumSTATDATA;

// Data offered in formats, rendered on request.
struct IDataObject : IUnknown {
    virtual HRESULT GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) = 0;
    virtual HRESULT GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) = 0;
    virtual HRESULT QueryGetData(FORMATETC* pformatetc) = 0;
    virtual HRESULT GetCanonicalFormatEtc(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) = 0;
    virtual HRESULT SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) = 0;
    virtual HRESULT EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) = 0;
    virtual HRESULT DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink,
                            DWORD* pdwConnection) = 0;
    virtual HRESULT DUnadvise(DWORD dwConnection) = 0;
    virtual HRESULT EnumDAdvise(IEnumSTATDATA** ppenumAdvise) = 0;

protected:
    ~IDataObject() = default;
};
