// Accessible objects across WM_GETOBJECT: the cookie table holds one reference per cookie,
// gives each object out once, and AccessibleObjectFromWindow takes what a window answers.
#include "platform/ole32/oleacc.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

namespace {

// An IUnknown that counts its references and answers only IID_IUnknown.
class counted_object : public IUnknown {
public:
    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (!IsEqualIID(riid, IID_IUnknown)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++count; }
    ULONG Release() override { return --count; }
    ULONG count = 1;
};

counted_object* answered = nullptr;

LRESULT CALLBACK answering_procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETOBJECT && answered && LONG(lParam) == OBJID_CLIENT)
        return LresultFromObject(IID_IUnknown, wParam, answered);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(PlatformOleacc, ACookieHoldsOneReferenceAndGivesItsObjectOutOnce) {
    counted_object object;
    LRESULT cookie = LresultFromObject(IID_IUnknown, 0, &object);
    ASSERT_GT(cookie, 0);
    EXPECT_EQ(object.count, 2u);
    LRESULT second = LresultFromObject(IID_IUnknown, 0, &object);
    EXPECT_GT(second, 0);
    EXPECT_NE(second, cookie);

    void* taken = nullptr;
    ASSERT_EQ(ObjectFromLresult(cookie, IID_IUnknown, 0, &taken), S_OK);
    EXPECT_EQ(taken, &object);
    EXPECT_EQ(object.count, 3u); // the caller's and the second cookie's
    static_cast<IUnknown*>(taken)->Release();
    EXPECT_EQ(ObjectFromLresult(cookie, IID_IUnknown, 0, &taken), E_INVALIDARG);
    EXPECT_EQ(taken, nullptr);

    // An interface the object lacks: the cookie's reference goes all the same.
    EXPECT_EQ(ObjectFromLresult(second, IID_IDispatch, 0, &taken), E_NOINTERFACE);
    EXPECT_EQ(object.count, 1u);
    EXPECT_EQ(LresultFromObject(IID_IDispatch, 0, &object), LRESULT(E_NOINTERFACE));
    EXPECT_EQ(LresultFromObject(IID_IUnknown, 0, nullptr), LRESULT(E_INVALIDARG));
    EXPECT_EQ(ObjectFromLresult(0, IID_IUnknown, 0, nullptr), E_POINTER);
}

TEST(PlatformOleacc, AccessibleObjectFromWindowTakesTheWindowsAnswer) {
    WNDCLASSW c{};
    c.lpfnWndProc = answering_procedure;
    c.lpszClassName = u"OleaccAnswering";
    ASSERT_NE(RegisterClassW(&c), 0);
    HWND window = CreateWindowExW(0, u"OleaccAnswering", u"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    counted_object object;
    answered = &object;
    void* taken = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), IID_IUnknown, &taken), S_OK);
    EXPECT_EQ(taken, &object);
    EXPECT_EQ(object.count, 2u);
    object.Release();
    // A window that answers nothing gives no object; no window is a bad argument.
    EXPECT_EQ(AccessibleObjectFromWindow(window, DWORD(OBJID_WINDOW), IID_IUnknown, &taken),
              E_FAIL);
    EXPECT_EQ(taken, nullptr);
    answered = nullptr;
    DestroyWindow(window);
    EXPECT_EQ(AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), IID_IUnknown, &taken),
              E_INVALIDARG);
    EXPECT_EQ(AccessibleObjectFromWindow(nullptr, DWORD(OBJID_CLIENT), IID_IUnknown, nullptr),
              E_POINTER);
    EXPECT_EQ(object.count, 1u);
}

} // namespace
