// Folder listings by wildcard pattern over opendir, readdir and lstat.
#include "platform/kernel32/kernel32_find.h"

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace {

// Whole-name match of "*" (any run) and "?" (any one unit). On a mismatch the last star takes
// one more unit, which is enough for patterns without other operators.
bool wildcard_match(const std::u16string& name, const std::u16string& pattern, size_t pattern_end) {
    // On a match failure the scan returns to just after the last star. For "abcb" against "a*b",
    // the star first takes nothing and "b" matches, but "c" is left over; the star then grows to
    // "b" and to "bc", and the final "b" ends both strings.
    size_t n = 0, p = 0;
    size_t star = std::u16string::npos, star_name = 0;
    while (n < name.size()) {
        // Tested before the literal comparison, so a "*" in the pattern is a wildcard even where
        // the name itself holds a "*".
        if (p < pattern_end && pattern[p] == u'*') {
            star = p++;
            star_name = n;
        } else if (p < pattern_end && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (star != std::u16string::npos) {
            p = star + 1;
            n = ++star_name;
        } else {
            return false;
        }
    }
    // Stars left over match the empty run, so "ab" matches "ab**"; anything else left over means
    // the name was too short.
    while (p < pattern_end && pattern[p] == u'*')
        ++p;
    return p == pattern_end;
}

// The name matches; a pattern ending in ".*" also matches without that part ("*.*" matches
// every name, "readme.*" matches "readme").
bool name_matches(const std::u16string& name, const std::u16string& pattern) {
    if (wildcard_match(name, pattern, pattern.size())) return true;
    size_t size = pattern.size();
    // Passing a shorter end cuts off the ".*" without copying the pattern; "*.*" is then tried as
    // "*".
    return size >= 2 && pattern[size - 2] == u'.' && pattern[size - 1] == u'*' &&
           wildcard_match(name, pattern, size - 2);
}

bool utf16_to_utf8(const std::u16string& text, std::string& out) {
    // Handled apart because WideCharToMultiByte refuses a length of 0, which would look like
    // invalid text.
    if (text.empty()) {
        out.clear();
        return true;
    }
    // With an explicit length no terminating null is counted, so the buffer needs no trimming
    // afterwards.
    int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), int(text.size()),
                                    nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return false;
    out.resize(size_t(bytes));
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), int(text.size()), &out[0],
                        bytes, nullptr, nullptr);
    return true;
}

// A name read from the folder; bytes that are not UTF-8 become U+FFFD.
std::u16string utf8_to_utf16(const char* text) {
    int length = int(std::strlen(text));
    if (!length) return std::u16string();
    int units = MultiByteToWideChar(CP_UTF8, 0, text, length, nullptr, 0);
    // An empty result stands for a failed conversion, and next_match passes over such an entry.
    if (units <= 0) return std::u16string();
    std::u16string out(size_t(units), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, length, &out[0], units);
    return out;
}

FILETIME filetime_of(const struct timespec& t) {
    // 100-ns ticks between 1601-01-01 and 1970-01-01.
    const int64_t epoch_ticks = 116444736000000000LL;
    // Seconds become 10,000,000 ticks each and nanoseconds are cut to whole ticks: 1 s and 250 ns
    // after 1970 add 10,000,002.
    int64_t ticks = epoch_ticks + int64_t(t.tv_sec) * 10000000 + t.tv_nsec / 100;
    // A time before 1601 would be negative and wrap to a huge unsigned value, so it becomes 0.
    if (ticks < 0) ticks = 0;
    FILETIME f;
    f.dwLowDateTime = DWORD(uint64_t(ticks) & 0xFFFFFFFFu);
    f.dwHighDateTime = DWORD(uint64_t(ticks) >> 32);
    return f;
}

// The state of one listing. The position lies in the DIR stream, so each read goes on where the
// last one stopped. The folder may still be null on destruction, because FindFirstFileW deletes
// the object when it fails before or in opendir.
struct find_object : kernel_object {
    DIR* folder = nullptr;
    std::string folder_path; // UTF-8, ending in "/"
    std::u16string pattern;
    ~find_object() override {
        if (folder) ::closedir(folder);
    }
};

// Fills in the record of an entry of the listing's folder.
void describe(const find_object& find, const char* name, const std::u16string& wide,
              WIN32_FIND_DATAW& data) {
    // Clearing the record also supplies the null after the name, the empty alternate name, and
    // zero size and times when the status cannot be read.
    std::memset(&data, 0, sizeof data);
    std::string path = find.folder_path + name;
    DWORD attributes = 0;
    struct stat info;
    // A failure here, as when the entry has been deleted since readdir, does not drop the entry:
    // its name is still reported, with what attributes the name alone gives.
    bool known = ::lstat(path.c_str(), &info) == 0;
    if (known && S_ISLNK(info.st_mode)) {
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        struct stat target;
        // Size, times and mode then describe the target; for a dangling link they stay those of
        // the link.
        if (::stat(path.c_str(), &target) == 0) info = target;
    }
    if (known) {
        if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
        if (!(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) attributes |= FILE_ATTRIBUTE_READONLY;
        uint64_t size = info.st_size > 0 ? uint64_t(info.st_size) : 0;
        data.nFileSizeHigh = DWORD(size >> 32);
        data.nFileSizeLow = DWORD(size & 0xFFFFFFFFu);
        data.ftCreationTime = filetime_of(info.st_ctim);
        data.ftLastAccessTime = filetime_of(info.st_atim);
        data.ftLastWriteTime = filetime_of(info.st_mtim);
    }
    bool dot_entry = std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
    if (name[0] == '.' && !dot_entry) attributes |= FILE_ATTRIBUTE_HIDDEN;
    data.dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    // Relies on next_match having refused names of MAX_PATH units or more: at most 259 are copied,
    // and the last unit stays null.
    std::memcpy(data.cFileName, wide.data(), wide.size() * sizeof(char16_t));
}

// Reads on to the next entry that matches; false at the end of the folder.
bool next_match(find_object& find, WIN32_FIND_DATAW& data) {
    // Entries that do not match are read and dropped, so one call may consume many of them.
    while (struct dirent* entry = ::readdir(find.folder)) {
        std::u16string wide = utf8_to_utf16(entry->d_name);
        // A name too long for the record cannot be handed out whole.
        if (wide.empty() || wide.size() >= MAX_PATH || !name_matches(wide, find.pattern)) continue;
        describe(find, entry->d_name, wide, data);
        return true;
    }
    return false;
}

// Running out of descriptors is reported as a lack of memory, and codes without a case, ENOENT and
// ENOTDIR among them, as a missing path.
DWORD error_of_opendir(int code) {
    switch (code) {
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
    case EMFILE:
    case ENFILE:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_PATH_NOT_FOUND;
    }
}

} // namespace

HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
    if (!lpFileName || !lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::u16string text(lpFileName);
    // Done before the split, so that the last separator is found whichever way it was written.
    for (char16_t& unit : text)
        if (unit == u'\\') unit = u'/';
    size_t slash = text.rfind(u'/');
    // The slash stays with the folder, so "/x*" splits into "/" and "x*" and the root does not
    // become an empty path. A pattern without a slash lists the current folder.
    std::u16string folder = slash == std::u16string::npos ? u"." : text.substr(0, slash + 1);
    std::u16string pattern = slash == std::u16string::npos ? text : text.substr(slash + 1);
    if (pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The folder is taken as it is written: a wildcard there would list other folders.
    if (folder.find_first_of(u"*?") != std::u16string::npos) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    auto find = new find_object;
    find->pattern = pattern;
    std::string pattern_bytes;
    // The pattern's bytes are not used further; converting them only checks that it is valid
    // UTF-16. Matching is done on UTF-16 units.
    if (!utf16_to_utf8(folder, find->folder_path) || !utf16_to_utf8(pattern, pattern_bytes)) {
        delete find;
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    // The folder is never empty here, so back() is valid; describe appends entry names directly
    // and needs the slash.
    if (find->folder_path.back() != '/') find->folder_path += '/';
    find->folder = ::opendir(find->folder_path.c_str());
    if (!find->folder) {
        // errno is read before the delete, which may change it.
        DWORD error = error_of_opendir(errno);
        delete find;
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    // The first match is found before a handle is made, so a listing without one needs only the
    // delete.
    if (!next_match(*find, *lpFindFileData)) {
        delete find;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return kernel_handle_open(find);
}

BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
    find_object* find = kernel_handle_as<find_object>(hFindFile);
    if (!find) return FALSE;
    if (!lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The handle stays open at the end of the folder; the caller still has to call FindClose.
    if (!next_match(*find, *lpFindFileData)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
    // Checks the kind of handle first, so that a file's or an event's handle is not closed by this
    // call.
    if (!kernel_handle_as<find_object>(hFindFile)) return FALSE;
    return CloseHandle(hFindFile);
}
