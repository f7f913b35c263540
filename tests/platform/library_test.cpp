// Loading the libraries the platform stands in for, and shared libraries by their path, and
// binding their functions by name.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(Library, CommonControlsStringTableAnswersTheTodayWord) {
    HMODULE comctl32 = LoadLibraryA("comctl32.dll");
    ASSERT_NE(comctl32, nullptr);
    WCHAR buffer[64];
    EXPECT_EQ(LoadStringW(comctl32, 4163, buffer, 64), 5);
    EXPECT_EQ(std::u16string(buffer), u"Today");
    // Cut to the buffer, always terminated.
    EXPECT_EQ(LoadStringW(comctl32, 4163, buffer, 3), 2);
    EXPECT_EQ(std::u16string(buffer), u"To");
    // With no length the buffer gets a pointer to the text itself.
    const WCHAR* text = nullptr;
    EXPECT_EQ(LoadStringW(comctl32, 4163, reinterpret_cast<LPWSTR>(&text), 0), 5);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text, 5), u"Today");
    // An id without a string, and a library without a table, answer nothing.
    buffer[0] = u'x';
    EXPECT_EQ(LoadStringW(comctl32, 4164, buffer, 64), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    HMODULE user32 = LoadLibraryA("user32.dll");
    EXPECT_EQ(LoadStringW(user32, 4163, buffer, 64), 0);
    EXPECT_EQ(LoadStringW(nullptr, 4163, buffer, 64), 0);
    EXPECT_TRUE(FreeLibrary(user32));
    EXPECT_TRUE(FreeLibrary(comctl32));
}

TEST(Library, OtherLibrariesAreNotLoaded) {
    // A bare name is never searched for; a path gets ".so" when it does not end so, and
    // libc.so.6.so does not exist; a backslash is no folder separator here.
    const char* names[] = {"libc.so.6",
                           "/lib/x86_64-linux-gnu/libc.so.6",
                           "C:\\Windows\\user32.dll",
                           "",
                           "user32.dll.dll",
                           "platform_test_library.so",
                           PLATFORM_TEST_LIBRARY_FOLDER "/missing",
                           PLATFORM_TEST_LIBRARY_FOLDER "/",
                           "/"};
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
    EXPECT_EQ(GetProcAddress(user32, "RegisterTouchWindow"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(GetProcAddress(user32, nullptr), nullptr);
    EXPECT_TRUE(FreeLibrary(user32));

    int not_a_module = 0;
    HMODULE forged = reinterpret_cast<HMODULE>(&not_a_module);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(forged, "RegisterTouchWindow"), nullptr);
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
    // The user32 functions of later systems that the engine binds at run time.
    HMODULE user32 = LoadLibraryA("user32.dll");
    EXPECT_EQ(GetProcAddress(user32, "MonitorFromPoint"), untyped(&MonitorFromPoint));
    EXPECT_EQ(GetProcAddress(user32, "GetMonitorInfoA"), untyped(&GetMonitorInfoA));
    EXPECT_EQ(GetProcAddress(user32, "UpdateLayeredWindowIndirect"),
              untyped(&UpdateLayeredWindowIndirect));
    EXPECT_EQ(GetProcAddress(user32, "AnimateWindow"), untyped(&AnimateWindow));
    EXPECT_EQ(GetProcAddress(user32, "GetGestureInfo"), untyped(&GetGestureInfo));
    EXPECT_TRUE(FreeLibrary(user32));
}

TEST(Library, FreeingMoreOftenThanLoadingFails) {
    HMODULE gdi32 = LoadLibraryA("gdi32.dll");
    ASSERT_NE(gdi32, nullptr);
    EXPECT_TRUE(FreeLibrary(gdi32));
    SetLastError(0);
    EXPECT_FALSE(FreeLibrary(gdi32));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

std::string fixture_path(const char* file_name) {
    return std::string(PLATFORM_TEST_LIBRARY_FOLDER) + "/" + file_name;
}

TEST(Library, SharedLibrariesLoadByPathWithTheSuffixOfThisSystem) {
    // Each spelling loads the same file: ".dll" in any case becomes ".so", none gets it, and
    // another path to the same file gives the same module.
    const char* spellings[] = {"platform_test_library.so", "platform_test_library",
                               "platform_test_library.dll", "platform_test_library.DLL",
                               "./platform_test_library"};
    HMODULE first = LoadLibraryA(fixture_path(spellings[0]).c_str());
    ASSERT_NE(first, nullptr);
    for (const char* spelling : spellings)
        EXPECT_EQ(LoadLibraryA(fixture_path(spelling).c_str()), first) << spelling;
    std::u16string wide = u"" PLATFORM_TEST_LIBRARY_FOLDER;
    EXPECT_EQ(LoadLibraryW((wide + u"/platform_test_library").c_str()), first);

    // The handle is the module's as GetModuleHandle and GetModuleFileName know it.
    char path[1024] = {};
    ASSERT_GT(GetModuleFileNameA(first, path, sizeof path), 0u);
    EXPECT_EQ(std::string(path), fixture_path("platform_test_library.so"));
    EXPECT_EQ(GetModuleHandleA("platform_test_library.so"), first);

    using answer_function = int (*)();
    FARPROC found = GetProcAddress(first, "platform_fixture_answer");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(reinterpret_cast<answer_function>(reinterpret_cast<void (*)()>(found))(), 42);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(first, "platform_fixture_question"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(GetProcAddress(first, nullptr), nullptr);

    // Loaded seven times, it is freed seven times; then its handle is no longer one.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(FreeLibrary(first)) << i;
    SetLastError(0);
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(first, "platform_fixture_answer"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

} // namespace
