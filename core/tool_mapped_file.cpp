// Read-only file mapping through the kernel's file and mapping functions.
#include "core/tool_mapped_file.h"

#include "platform/kernel32/kernel32_file.h"

namespace tool {

const uint8_t* mapped_file::open(const char16_t* file_name) {
    close();
    read_only_ = 1;
    file_ = CreateFileW(file_name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return nullptr;
    DWORD high = 0;
    DWORD low = GetFileSize(file_, &high);
    // A size that the 32-bit field cannot hold would describe only a part of the file.
    if ((low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) || high != 0) {
        close();
        return nullptr;
    }
    size_ = low;
    mapping_ = CreateFileMappingA(file_, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping_)
        view_ = static_cast<const uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0));
    if (!view_) {
        close();
        return nullptr;
    }
    return view_;
}

void mapped_file::close() {
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    mapping_ = nullptr;
    view_ = nullptr;
    size_ = 0;
    read_only_ = 0;
}

} // namespace tool
