// Module resources: the engine module's table compiled from resources/, and resources that a
// host registers for further modules.
#include "platform/host/host_resources.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Goes the full way of a caller: load the handle, lock it for the address, and ask separately for
// the size. The size is passed to the string, so zero bytes inside the data are kept. The text for
// a failed load makes a readable mismatch in an EXPECT_EQ.
std::string bytes_of(HMODULE module, HRSRC found) {
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded) return "<not loaded>";
    const char* data = static_cast<const char*>(LockResource(loaded));
    return std::string(data, SizeofResource(module, found));
}

// Binary mode keeps line ends as they are in the file, so the comparison is byte for byte. A file
// that cannot be opened gives an empty string, which is why the page test first asserts that its
// page is not empty.
std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(BuiltInResources, PageInResourcesIsFoundByNameAndType) {
    HMODULE engine = platform_engine_module();
    ASSERT_NE(engine, nullptr);
    std::string page =
        file_bytes(fs::path(VANTLE_SOURCE_DIR) / "resources" / "RT_HTML" / "DEFAULT.htm");
    ASSERT_FALSE(page.empty());

    // The handle found here is the reference for the rest of the test: each other spelling of
    // name, type or module must give the same handle and not just equal bytes.
    HRSRC found = FindResourceA(engine, "DEFAULT", RT_HTML);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(bytes_of(engine, found), page);
    // Names are found without regard to case; "#23" names the type by number.
    EXPECT_EQ(FindResourceA(engine, "default", MAKEINTRESOURCEA(23)), found);
    EXPECT_EQ(FindResourceA(engine, "Default", "#23"), found);
    EXPECT_EQ(FindResourceW(engine, u"DEFAULT", MAKEINTRESOURCEW(23)), found);
    // The program is the engine module when the engine is linked into it, as here.
    EXPECT_EQ(GetModuleHandleA(nullptr), engine);
    EXPECT_EQ(FindResourceA(nullptr, "DEFAULT", RT_HTML), found);
}

TEST(BuiltInResources, AbsentResourcesAreNotFound) {
    HMODULE engine = platform_engine_module();
    // Cleared so that an error left by an earlier call cannot pass for the one expected here.
    SetLastError(0);
    EXPECT_EQ(FindResourceA(engine, "NO-SUCH-PAGE", RT_HTML), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    // The type is looked up apart from the name, so an unknown type has its own error even when
    // the name exists under another type.
    EXPECT_EQ(FindResourceA(engine, "DEFAULT", "NO-SUCH-TYPE"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_TYPE_NOT_FOUND));
    // The name exists, but under RT_HTML only; a resource is known by its type and name together.
    EXPECT_EQ(FindResourceA(engine, "DEFAULT", RT_RCDATA), nullptr);
    EXPECT_EQ(FindResourceA(engine, nullptr, RT_HTML), nullptr);
    EXPECT_EQ(FindResourceA(engine, "", RT_HTML), nullptr);
    // A number after the hash must be a usable identifier, and 0 is not one.
    EXPECT_EQ(FindResourceA(engine, "#0", RT_HTML), nullptr);
    EXPECT_EQ(FindResourceA(reinterpret_cast<HMODULE>(0x5150), "DEFAULT", RT_HTML), nullptr);
}

// Every file resources/<type>/<name>.<ext> is a resource with the file's bytes.
TEST(BuiltInResources, EveryFileOfTheFolderIsAResource) {
    HMODULE engine = platform_engine_module();
    // Counts the files really compared. Without the check at the end, a folder in which each file
    // was skipped would pass.
    int checked = 0;
    for (const fs::directory_entry& type_folder :
         fs::directory_iterator(fs::path(VANTLE_SOURCE_DIR) / "resources")) {
        if (!type_folder.is_directory()) continue;
        std::string type = type_folder.path().filename().string();
        std::string type_key = type;
        // RT_HTML also gets an empty key here but is caught by its own branch below. Other folders
        // starting with RT_, and those named by digits alone, reach the continue and are not
        // compared. A folder named PNG would keep its key and be looked up by that text.
        if (type.rfind("RT_", 0) == 0 || std::all_of(type.begin(), type.end(), ::isdigit))
            type_key = ""; // standard and numbered types are checked by name below
        for (const fs::directory_entry& file : fs::directory_iterator(type_folder.path())) {
            // The name is the file name without its extension, so DEFAULT.htm is looked up as
            // DEFAULT.
            std::string name = file.path().stem().string();
            HRSRC found = nullptr;
            if (type == "RT_HTML")
                found = FindResourceA(engine, name.c_str(), RT_HTML);
            else if (!type_key.empty())
                found = FindResourceA(engine, name.c_str(), type_key.c_str());
            else
                continue;
            ASSERT_NE(found, nullptr) << file.path();
            EXPECT_EQ(bytes_of(engine, found), file_bytes(file.path())) << file.path();
            ++checked;
        }
    }
    EXPECT_GE(checked, 1);
}

TEST(HostResources, RegisteredResourcesAreServedAsTheModulesOwn) {
    // Just a number used as a key; no module has to be loaded for a host to register resources
    // under it.
    HMODULE module = reinterpret_cast<HMODULE>(0x7e57);
    static const char icon[] = "\x89PNG";
    static const char first[] = "first", second[] = "second";
    // Each entry gives type, name, data and size. The sizes leave out the NUL that ends the
    // literals, so icon is 4 bytes: 0x89 and three letters. Null data is allowed for the last
    // entry because its size is 0.
    const host_resource resources[] = {
        {"png", "edit-copy", icon, 4},
        {MAKEINTRESOURCEA(10), MAKEINTRESOURCEA(7), first, 5},
        {"#10", "#7", second, 6}, // the same type and name: the first one is found
        {RT_HTML, "EMPTY", nullptr, 0},
    };
    ASSERT_TRUE(host_register_module_resources(module, resources, std::size(resources)));

    HRSRC png = FindResourceA(module, "EDIT-COPY", "PNG");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(bytes_of(module, png), std::string(icon, 4));
    // Mixes the two ways to write a number: 7 as an integer and 10 as the text "#10". Both must
    // lead to the entry registered with integers, so the bytes are "first".
    HRSRC numbered = FindResourceW(module, MAKEINTRESOURCEW(7), u"#10");
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(bytes_of(module, numbered), "first");
    HRSRC empty = FindResourceA(module, "empty", RT_HTML);
    ASSERT_NE(empty, nullptr);
    // An empty resource still loads to a handle that is not null, so a caller can tell it from a
    // failed load.
    EXPECT_NE(LoadResource(module, empty), nullptr);
    EXPECT_EQ(SizeofResource(module, empty), 0u);
    EXPECT_EQ(FindResourceA(module, "DEFAULT", RT_HTML), nullptr); // not the engine's

    host_unregister_module_resources(module);
    // Unregistering takes away the lookup and also the handles already given out, so code that
    // keeps an HRSRC must not use it past this point.
    EXPECT_EQ(FindResourceA(module, "EDIT-COPY", "PNG"), nullptr);
    // Handles found before are refused now.
    EXPECT_EQ(LoadResource(module, png), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));
    EXPECT_EQ(SizeofResource(module, png), 0u);
}

// A host may add to the engine's module but cannot replace what is built in.
TEST(HostResources, BuiltInResourcesComeFirstAndStay) {
    HMODULE engine = platform_engine_module();
    HRSRC builtin = FindResourceA(engine, "DEFAULT", RT_HTML);
    ASSERT_NE(builtin, nullptr);
    static const char other[] = "<p>other</p>";
    const host_resource resources[] = {
        {RT_HTML, "DEFAULT", other, sizeof other - 1},
        {RT_HTML, "HOST-PAGE", other, sizeof other - 1},
    };
    // Succeeds although DEFAULT is already taken. The clash is settled when a resource is looked
    // up, where the built-in one wins, and HOST-PAGE is found beside it.
    ASSERT_TRUE(host_register_module_resources(engine, resources, std::size(resources)));
    EXPECT_EQ(FindResourceA(engine, "DEFAULT", RT_HTML), builtin);
    EXPECT_NE(FindResourceA(engine, "HOST-PAGE", RT_HTML), nullptr);
    // Removes the host's entries only; the built-in page keeps the same handle as before.
    host_unregister_module_resources(engine);
    EXPECT_EQ(FindResourceA(engine, "HOST-PAGE", RT_HTML), nullptr);
    EXPECT_EQ(FindResourceA(engine, "DEFAULT", RT_HTML), builtin);
}

// Each array breaks one rule, so each refusal has a single cause.
TEST(HostResources, MalformedRegistrationsAreRefused) {
    HMODULE module = reinterpret_cast<HMODULE>(0x7e58);
    const char data[] = "x";
    const host_resource no_name[] = {{RT_HTML, nullptr, data, 1}};
    // Numeric identifiers are 16 bits wide, so 70000 is past the largest, 65535.
    const host_resource bad_number[] = {{"#70000", "NAME", data, 1}};
    // Null data with a size of 1, unlike the empty resource in the test above, whose null data has
    // size 0.
    const host_resource no_data[] = {{RT_HTML, "NAME", nullptr, 1}};
    const host_resource good[] = {{RT_HTML, "NAME", data, 1}};
    // The entry itself is well formed; the null module is what gets refused, though in a lookup
    // null stands for the program.
    EXPECT_FALSE(host_register_module_resources(nullptr, good, 1));
    EXPECT_FALSE(host_register_module_resources(module, nullptr, 1));
    EXPECT_FALSE(host_register_module_resources(module, no_name, 1));
    EXPECT_FALSE(host_register_module_resources(module, bad_number, 1));
    EXPECT_FALSE(host_register_module_resources(module, no_data, 1));
    EXPECT_EQ(FindResourceA(module, "NAME", RT_HTML), nullptr);
    // With a count of 0 there is nothing to read, so a null array is accepted here, while the same
    // pointer with a count of 1 was refused.
    EXPECT_TRUE(host_register_module_resources(module, nullptr, 0));
}

TEST(HostResources, ForgedHandlesAreRefused) {
    // A value that no FindResource call returned. LoadResource and SizeofResource must check a
    // handle against the known ones before they read through it, or this address would crash the
    // test.
    HRSRC forged = reinterpret_cast<HRSRC>(0x1000);
    EXPECT_EQ(LoadResource(nullptr, forged), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, forged), 0u);
    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
    EXPECT_FALSE(FreeResource(nullptr));
}

} // namespace
