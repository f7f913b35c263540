// Loading the libraries the platform stands in for and binding their functions by name.
#include "platform/win32.h"

#include <gtest/gtest.h>

namespace {

TEST(Library, StandInLibrariesLoadByAnySpellingOfTheirName) {
    HMODULE user32 = LoadLibraryA("user32.dll");
    ASSERT_NE(user32, nullptr);
    EXPECT_EQ(LoadLibraryA("USER32"), user32);
    EXPECT_EQ(LoadLibraryW(u"User32.DLL"), user32);
    HMODULE uxtheme = LoadLibraryA("uxtheme.dll");
    EXPECT_NE(uxtheme, user32);
    EXPECT_TRUE(FreeLibrary(uxtheme));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(FreeLibrary(user32));
}

TEST(Library, OtherLibrariesAndPathsAreNotLoaded) {
    const char* names[] = {"libc.so.6", "/lib/x86_64-linux-gnu/libc.so.6",
                           "C:\\Windows\\user32.dll", "", "user32.dll.dll"};
    for (const char* name : names) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryA(name), nullptr) << name;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND)) << name;
    }
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
}

TEST(Library, FunctionsTheSystemLacksAreNotFound) {
    HMODULE user32 = LoadLibraryA("user32.dll");
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(user32, "GetGestureInfo"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(GetProcAddress(user32, nullptr), nullptr);
    EXPECT_TRUE(FreeLibrary(user32));

    int not_a_module = 0;
    HMODULE forged = reinterpret_cast<HMODULE>(&not_a_module);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(forged, "GetGestureInfo"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FreeLibrary(forged));
    EXPECT_FALSE(FreeLibrary(nullptr));
    EXPECT_TRUE(DisableThreadLibraryCalls(platform_engine_module()));
}

template <class F>
FARPROC untyped(F* function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

TEST(Library, ProvidedFunctionsAreFoundByName) {
    HMODULE msimg32 = LoadLibraryA("Msimg32.dll");
    ASSERT_NE(msimg32, nullptr);
    EXPECT_EQ(GetProcAddress(msimg32, "AlphaBlend"), untyped(&AlphaBlend));
    EXPECT_EQ(GetProcAddress(msimg32, "GradientFill"), untyped(&GradientFill));
    EXPECT_EQ(GetProcAddress(msimg32, "alphablend"), nullptr); // names are exact
    EXPECT_TRUE(FreeLibrary(msimg32));
}

TEST(Library, FreeingMoreOftenThanLoadingFails) {
    HMODULE gdi32 = LoadLibraryA("gdi32.dll");
    ASSERT_NE(gdi32, nullptr);
    EXPECT_TRUE(FreeLibrary(gdi32));
    SetLastError(0);
    EXPECT_FALSE(FreeLibrary(gdi32));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

} // namespace
