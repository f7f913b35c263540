// The shell's system image lists and the icon of a file name: nine kinds of file, each drawn
// from a picture of the engine module's resources (PNG "FILE-KIND-..."), picked by the name's
// extension or by the folder attribute.
#include "platform/ole32/shell32.h"

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_file.h"
#include "platform/kernel32/kernel32_find.h"
#include "platform/kernel32/kernel32_module.h"
#include "platform/kernel32/kernel32_resource.h"
#include "platform/kernel32/process_lifetime.h"
#include "platform/user32/comctl32.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>

const IID IID_IImageList = {
    0x46EB5926, 0x582E, 0x4017, {0x9F, 0xDF, 0xE8, 0x99, 0x8D, 0xAA, 0x09, 0x50}};

namespace {

// The kinds in the order of their icons in every list.
enum file_kind : int {
    kind_folder,
    kind_text,
    kind_image,
    kind_audio,
    kind_video,
    kind_archive,
    kind_document,
    kind_program,
    kind_unknown,
    kind_count
};

const char* const kind_pictures[kind_count] = {
    "FILE-KIND-FOLDER",   "FILE-KIND-TEXT",    "FILE-KIND-IMAGE",
    "FILE-KIND-AUDIO",    "FILE-KIND-VIDEO",   "FILE-KIND-ARCHIVE",
    "FILE-KIND-DOCUMENT", "FILE-KIND-PROGRAM", "FILE-KIND-UNKNOWN"};

struct extension_kind {
    const char* extension; // lower case, without the dot
    file_kind kind;
};

const extension_kind extension_kinds[] = {
    {"txt", kind_text},      {"log", kind_text},      {"ini", kind_text},
    {"cfg", kind_text},      {"csv", kind_text},      {"md", kind_text},
    {"json", kind_text},     {"xml", kind_text},      {"css", kind_text},
    {"js", kind_text},       {"png", kind_image},     {"jpg", kind_image},
    {"jpeg", kind_image},    {"gif", kind_image},     {"bmp", kind_image},
    {"ico", kind_image},     {"svg", kind_image},     {"webp", kind_image},
    {"tif", kind_image},     {"tiff", kind_image},    {"mp3", kind_audio},
    {"wav", kind_audio},     {"ogg", kind_audio},     {"flac", kind_audio},
    {"aac", kind_audio},     {"wma", kind_audio},     {"mid", kind_audio},
    {"mp4", kind_video},     {"avi", kind_video},     {"mkv", kind_video},
    {"mov", kind_video},     {"wmv", kind_video},     {"webm", kind_video},
    {"mpg", kind_video},     {"zip", kind_archive},   {"rar", kind_archive},
    {"7z", kind_archive},    {"gz", kind_archive},    {"tar", kind_archive},
    {"bz2", kind_archive},   {"xz", kind_archive},    {"cab", kind_archive},
    {"doc", kind_document},  {"docx", kind_document}, {"pdf", kind_document},
    {"rtf", kind_document},  {"odt", kind_document},  {"xls", kind_document},
    {"xlsx", kind_document}, {"ppt", kind_document},  {"pptx", kind_document},
    {"htm", kind_document},  {"html", kind_document}, {"exe", kind_program},
    {"com", kind_program},   {"bat", kind_program},   {"cmd", kind_program},
    {"msi", kind_program},   {"dll", kind_program},   {"sh", kind_program},
};

// The kind of a name's extension (after the last dot of its last part); unknown without one.
file_kind kind_of_name(LPCWSTR name) {
    const char16_t* last = name;
    for (const char16_t* p = name; *p; ++p)
        if (*p == u'\\' || *p == u'/') last = p + 1;
    const char16_t* dot = nullptr;
    for (const char16_t* p = last; *p; ++p)
        if (*p == u'.') dot = p;
    if (!dot || !dot[1]) return kind_unknown;
    std::string extension;
    for (const char16_t* p = dot + 1; *p; ++p) {
        if (*p > 0x7F || extension.size() > 8) return kind_unknown;
        extension += char(std::tolower(int(*p)));
    }
    for (const extension_kind& row : extension_kinds)
        if (extension == row.extension) return row.kind;
    return kind_unknown;
}

// One system image list: the interface object is also the list's handle. Kept for the process,
// so its reference count only counts.
struct system_image_list final : IImageList {
    virtual ~system_image_list() = default;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
        if (!ppvObject) return E_POINTER;
        if (IsEqualIID(riid, IID_IImageList) || IsEqualIID(riid, IID_IUnknown)) {
            *ppvObject = static_cast<IImageList*>(this);
            AddRef();
            return S_OK;
        }
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ULONG(++references); }
    ULONG Release() override { return ULONG(--references); }

    std::atomic<long> references{1};
};

constexpr int list_count = SHIL_JUMBO + 1;
constexpr int list_sizes[list_count] = {32, 16, 48, 16, 256};

struct list_slots {
    std::mutex lock;
    system_image_list* lists[list_count] = {};
};

list_slots& slots() {
    static list_slots* kept = platform_detail::keep_for_process(new list_slots);
    return *kept;
}

// Puts the kind's picture, scaled to the list's size, at the end of the list.
bool add_picture(HIMAGELIST list, const char* picture, int size) {
    HMODULE module = platform_engine_module();
    HRSRC found = FindResourceA(module, picture, "PNG");
    if (!found) return false;
    HGLOBAL data = LoadResource(module, found);
    DWORD bytes = SizeofResource(module, found);
    auto* first = static_cast<BYTE*>(LockResource(data));
    if (!first || !bytes) return false;
    HICON icon = CreateIconFromResourceEx(first, bytes, TRUE, 0x30000, size, size, 0);
    if (!icon) return false;
    bool added = ImageList_ReplaceIcon(list, -1, icon) >= 0;
    DestroyIcon(icon);
    return added;
}

// The list of a code, made with its nine icons on first use; null when the pictures cannot be
// read.
system_image_list* list_of(int code) {
    list_slots& s = slots();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.lists[code]) return s.lists[code];
    auto* made = platform_detail::keep_for_process(new system_image_list);
    int size = list_sizes[code];
    HIMAGELIST handle = comctl32::create_list_at(made, size, size, ILC_COLOR32 | ILC_MASK);
    bool complete = handle != nullptr;
    for (int kind = 0; complete && kind < kind_count; ++kind)
        complete = add_picture(handle, kind_pictures[kind], size);
    if (!complete) {
        if (handle) ImageList_Destroy(handle);
        delete made;
        return nullptr;
    }
    s.lists[code] = made;
    return made;
}

} // namespace

DWORD_PTR SHGetFileInfoW(LPCWSTR pszPath, DWORD dwFileAttributes, SHFILEINFOW* psfi,
                         UINT cbFileInfo, UINT uFlags) {
    if (!pszPath || !psfi || cbFileInfo < sizeof(SHFILEINFOW) || !(uFlags & SHGFI_SYSICONINDEX))
        return 0;
    DWORD attributes = dwFileAttributes;
    if (!(uFlags & SHGFI_USEFILEATTRIBUTES)) {
        attributes = GetFileAttributesW(pszPath);
        if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    }
    system_image_list* small = list_of(SHIL_SMALL);
    if (!small) return 0;
    std::memset(psfi, 0, sizeof(SHFILEINFOW));
    psfi->iIcon = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? kind_folder : kind_of_name(pszPath);
    psfi->dwAttributes = attributes;
    return reinterpret_cast<DWORD_PTR>(static_cast<IImageList*>(small));
}

HRESULT SHGetImageList(int iImageList, REFIID riid, void** ppvObj) {
    if (!ppvObj) return E_INVALIDARG;
    *ppvObj = nullptr;
    if (iImageList < 0 || iImageList >= list_count) return E_INVALIDARG;
    if (!IsEqualIID(riid, IID_IImageList)) return E_NOINTERFACE;
    system_image_list* list = list_of(iImageList);
    if (!list) return E_FAIL;
    return list->QueryInterface(riid, ppvObj);
}
