// COM's base interfaces as the engine's objects implement them: interface identifiers, the
// result codes the engine answers, IUnknown and IDispatch. Further interfaces (the accessible
// object, data objects, drop sources and targets) derive from these in their own headers.
#pragma once

#include "platform/ole32/ole32.h"
#include "platform/ole32/oleaut32.h"

#include <cstring>

typedef GUID IID;
typedef const IID& REFIID;
typedef const GUID& REFGUID;
typedef LONG DISPID;
typedef DWORD LCID;
typedef OLECHAR* LPOLESTR;

#define S_FALSE ((HRESULT)1L)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006L)
#define TYPE_E_ELEMENTNOTFOUND ((HRESULT)0x8002802BL)

#define DISPID_UNKNOWN ((DISPID)-1)

inline bool IsEqualGUID(REFGUID a, REFGUID b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool IsEqualIID(REFIID a, REFIID b) {
    return IsEqualGUID(a, b);
}

extern const IID IID_IUnknown;  // {00000000-0000-0000-C000-000000000046}
extern const IID IID_IDispatch; // {00020400-0000-0000-C000-000000000046}

// The arguments of IDispatch::Invoke.
struct DISPPARAMS {
    VARIANT* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO;
// Fills the record in later, when the exception is reported.
typedef HRESULT (*LPEXCEPFINO_DEFERRED_FILLIN)(EXCEPINFO*);

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    LPEXCEPFINO_DEFERRED_FILLIN pfnDeferredFillIn;
    HRESULT scode;
};

// Type descriptions are never handed out here; the type is only named.
struct ITypeInfo;

// Identity and lifetime: QueryInterface sets *ppvObject to the interface with a reference
// added (S_OK), or to null with E_NOINTERFACE; AddRef and Release answer the new count.
struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// Late-bound calls by dispatch id.
struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                  DISPID* rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                           DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                           UINT* puArgErr) = 0;

protected:
    ~IDispatch() = default;
};
