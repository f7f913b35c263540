// Files and read-only mappings over POSIX descriptors and mmap, and file attributes from stat.
#include "platform/kernel32/kernel32_file.h"

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"
#include "platform/kernel32/kernel32_find.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns Windows-style file calls into POSIX ones: names become UTF-8 paths, errno values become
// last-error codes, and descriptors live in kernel objects whose destructors close them. A file
// handle yields a mapping handle, and a mapping handle yields views, which are plain addresses
// rather than handles. The views share one locked table that remembers their lengths, since
// unmapping is given only an address. Attribute queries go from the path straight to its status
// without opening the file.
constexpr uint64_t allocation_granularity = 0x10000;

struct file_object : kernel_object {
    int fd;
    explicit file_object(int descriptor) : fd(descriptor) {}
    ~file_object() override { ::close(fd); }
};

// The size is fixed when the mapping is made and is the bound MapViewOfFile checks views against;
// it does not follow later changes of the file.
struct mapping_object : kernel_object {
    int fd; // a duplicate of the file's, so that closing the file keeps the mapping usable
    uint64_t size;
    mapping_object(int descriptor, uint64_t bytes) : fd(descriptor), size(bytes) {}
    ~mapping_object() override { ::close(fd); }
};

// Live views: first byte -> length, for munmap.
struct view_table {
    std::mutex lock;
    std::map<const void*, size_t> views;
};

// Allocated on first use and never deleted, so views can still be unmapped while static objects
// are being destroyed.
view_table& views() {
    static view_table* instance = new view_table;
    return *instance;
}

// Several errno values share one code, and those without a case become ERROR_INVALID_PARAMETER.
// EISDIR, which open gives for a folder opened for writing, counts as denied access, the same
// answer CreateFileW gives for a folder opened for reading.
DWORD error_of_errno(int code) {
    switch (code) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

// The UTF-8 path of a UTF-16 file name, "\" turned into "/"; false for invalid UTF-16.
bool utf8_path(LPCWSTR name, std::string& path) {
    // The length of -1 makes the count include the terminating null, so a valid name gives at
    // least 1 and 0 can only mean failure.
    int bytes =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, name, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return false;
    path.resize(size_t(bytes));
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, name, -1, &path[0], bytes, nullptr, nullptr);
    // Drops the converted null, which would otherwise count as a character of the path: "a.txt"
    // converts to 6 bytes and keeps 5.
    path.resize(size_t(bytes) - 1);
    for (char& c : path)
        if (c == '\\') c = '/';
    return true;
}

} // namespace

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD /*dwShareMode*/,
                   LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, DWORD dwCreationDisposition,
                   DWORD /*dwFlagsAndAttributes*/, HANDLE /*hTemplateFile*/) {
    if (!lpFileName || !lpFileName[0]) {
        SetLastError(lpFileName ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path;
    if (!utf8_path(lpFileName, path)) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    bool read = dwDesiredAccess & GENERIC_READ, write = dwDesiredAccess & GENERIC_WRITE;
    // With neither access bit set the file is still opened for reading, since POSIX has no open
    // mode without access.
    int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
    switch (dwCreationDisposition) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        flags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // POSIX leaves O_TRUNC with O_RDONLY undefined, so CREATE_ALWAYS and TRUNCATE_EXISTING are
    // refused here, before open could touch the file.
    if ((flags & O_TRUNC) && !write) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Has to be asked before open, which may create the file and so make it exist in any case.
    bool existed = (dwCreationDisposition == OPEN_ALWAYS || dwCreationDisposition == CREATE_ALWAYS)
                       ? ::access(path.c_str(), F_OK) == 0
                       : false;
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        // errno is translated first because the access call below may overwrite it.
        DWORD error = error_of_errno(errno);
        // Windows tells a missing folder on the way from a missing file.
        size_t slash = path.rfind('/');
        // ENOENT covers both cases, so the parent is probed: for "a/b/c.txt" that is "a/b", and if
        // it is missing the error becomes ERROR_PATH_NOT_FOUND. A slash at index 0 is left out,
        // since the parent is then the root and the cut would give an empty path.
        if (error == ERROR_FILE_NOT_FOUND && slash != std::string::npos && slash > 0 &&
            ::access(path.substr(0, slash).c_str(), F_OK) != 0)
            error = ERROR_PATH_NOT_FOUND;
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    // open succeeds on a folder when only reading is asked for, so folders have to be turned away
    // after the fact.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = kernel_handle_open(new file_object(fd));
    // Success sets the last error too: with OPEN_ALWAYS and CREATE_ALWAYS it is how the caller
    // learns whether the file was already there.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    file_object* file = kernel_handle_as<file_object>(hFile);
    if (!file) return INVALID_FILE_SIZE;
    struct stat info;
    if (::fstat(file->fd, &info) != 0) {
        SetLastError(error_of_errno(errno));
        return INVALID_FILE_SIZE;
    }
    uint64_t size = uint64_t(info.st_size);
    // A size of 0x100000005 gives 1 here and 5 as the result. Without the pointer the high part is
    // lost.
    if (lpFileSizeHigh) *lpFileSizeHigh = DWORD(size >> 32);
    // Lets a caller tell a true low part of 0xFFFFFFFF from a failure, which returns the same
    // value.
    SetLastError(ERROR_SUCCESS);
    return DWORD(size);
}

HANDLE CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES /*lpFileMappingAttributes*/,
                          DWORD flProtect, DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow,
                          LPCSTR lpName) {
    file_object* file = kernel_handle_as<file_object>(hFile);
    if (!file) return nullptr;
    // Only the low byte is compared, so flags in the higher bits of flProtect are ignored.
    if ((flProtect & 0xFF) != PAGE_READONLY || lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    struct stat info;
    if (::fstat(file->fd, &info) != 0) {
        SetLastError(error_of_errno(errno));
        return nullptr;
    }
    // Only a regular file's bytes are mapped, never a device's or a pipe's.
    if (!S_ISREG(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    uint64_t file_size = uint64_t(info.st_size);
    // The halves form one 64-bit size: high 1 and low 0 ask for 4 GiB. Zero in both takes the
    // file's current size, and an empty file is then refused, since mmap cannot map 0 bytes.
    uint64_t size = (uint64_t(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
    if (size == 0) size = file_size;
    if (size == 0) {
        SetLastError(ERROR_FILE_INVALID);
        return nullptr;
    }
    // A read-only mapping cannot grow the file, and touching pages wholly past its end would raise
    // SIGBUS.
    if (size > file_size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int fd = ::fcntl(file->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        SetLastError(error_of_errno(errno));
        return nullptr;
    }
    HANDLE handle = kernel_handle_open(new mapping_object(fd, size));
    SetLastError(ERROR_SUCCESS);
    return handle;
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap) {
    mapping_object* mapping = kernel_handle_as<mapping_object>(hFileMappingObject);
    if (!mapping) return nullptr;
    if (dwDesiredAccess & FILE_MAP_WRITE) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    uint64_t offset = (uint64_t(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
    // Stricter than mmap, which needs only page alignment: 0x20000 passes, while 0x1000 is refused
    // even where pages are 4 KiB.
    if (offset % allocation_granularity != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    // The first test keeps the subtraction from wrapping. With a size of 0x18000 and an offset of
    // 0x10000, 0x8000 bytes remain, so a request for 0x9000 is refused.
    if (offset >= mapping->size || dwNumberOfBytesToMap > mapping->size - offset) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    uint64_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : mapping->size - offset;
    // Matters where size_t is narrower than 64 bits; the casts below would otherwise cut the
    // length short.
    if (length > SIZE_MAX) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* view = ::mmap(nullptr, size_t(length), PROT_READ, MAP_SHARED, mapping->fd, off_t(offset));
    if (view == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    view_table& t = views();
    std::lock_guard<std::mutex> guard(t.lock);
    // munmap needs a length that UnmapViewOfFile is not given, so it is kept here under the view's
    // address.
    t.views[view] = size_t(length);
    SetLastError(ERROR_SUCCESS);
    return view;
}

BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
    size_t length;
    {
        view_table& t = views();
        std::lock_guard<std::mutex> guard(t.lock);
        auto found = t.views.find(lpBaseAddress);
        if (found == t.views.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        length = found->second;
        // The entry goes before the memory does. Once munmap has run, another thread's mmap may
        // get the same address, and erasing afterwards could remove that new view's entry.
        t.views.erase(found);
    }
    ::munmap(const_cast<void*>(lpBaseAddress), length);
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
    if (!lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string path;
    if (!utf8_path(lpFileName, path)) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_FILE_ATTRIBUTES;
    }
    // Only a bare drive counts: "C:" and "c:/" become "/", while "C:/dir" is looked up as it is
    // written.
    bool drive = path.size() >= 2 && path[1] == ':' &&
                 std::isalpha(static_cast<unsigned char>(path[0])) &&
                 (path.size() == 2 || (path.size() == 3 && path[2] == '/'));
    if (drive) path = "/";
    struct stat info;
    bool link = false;
    // lstat does not follow a final link, so the link itself can be noticed before its target's
    // status replaces it.
    if (::lstat(path.c_str(), &info) != 0) {
        SetLastError(error_of_errno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISLNK(info.st_mode)) {
        link = true;
        struct stat target;
        // A dangling link keeps its own status, so it is reported as a link instead of failing.
        if (::stat(path.c_str(), &target) == 0) info = target;
    }
    DWORD attributes = 0;
    if (link) attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // Looks at the mode bits alone, not at what the caller may do: 0444 is read-only, 0644 is not.
    if (!(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) attributes |= FILE_ATTRIBUTE_READONLY;
    size_t slash = path.find_last_of('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    // The last part decides: "src/.cache" is hidden, "./src" is not.
    if (!last.empty() && last[0] == '.' && last != "." && last != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}
