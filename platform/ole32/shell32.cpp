// Special folders by the XDG base-directory and user-directory rules; the folder browser over
// the host's dialog hook.
#include "platform/ole32/shell32.h"

#include "platform/host/host_dialogs.h"
#include "platform/ole32/urlmon.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An unset variable and an empty one look the same to callers, who test only for an empty string.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// HOME wins over the password database, which serves a process started without that variable. The
// result is empty when neither names a folder, and folder_of then gives up on the per-user
// folders.
std::string home_folder() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    struct passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string();
}

// The absolute folder of $<variable>, or empty when it is unset or relative (the XDG rule).
std::string absolute_environment(const char* variable) {
    std::string value = environment(variable);
    return !value.empty() && value[0] == '/' ? value : std::string();
}

// The folder user-dirs.dirs names for key ("XDG_DOCUMENTS_DIR"), "$HOME/" expanded; empty
// when the file or the line is missing or the value is neither absolute nor under $HOME.
std::string user_dir(const char* key, const std::string& home) {
    std::string config = absolute_environment("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";
    FILE* file = std::fopen((config + "/user-dirs.dirs").c_str(), "r");
    if (!file) return std::string();
    std::string found;
    char line[1024];
    size_t key_length = std::strlen(key);
    while (std::fgets(line, sizeof line, file)) {
        // The '=' must follow the key directly, so a longer name that merely begins with the key
        // does not match. Indexing is in range because the comparison has already matched
        // key_length characters.
        if (std::strncmp(line, key, key_length) != 0 || line[key_length] != '=') continue;
        std::string value(line + key_length + 1);
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
            value.pop_back();
        // The size check comes first so that a lone quote cannot count as both the opening and the
        // closing one.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        // Six characters are compared but only five dropped, which keeps the slash: with home
        // "/home/u", "$HOME/Docs" becomes "/home/u/Docs".
        if (value.compare(0, 6, "$HOME/") == 0)
            found = home + value.substr(5);
        else if (value == "$HOME")
            found = home;
        else if (!value.empty() && value[0] == '/')
            found = value;
    }
    std::fclose(file);
    // The loop reads to the end of the file, so the last usable line for the key wins.
    return found;
}

// Answers an empty string for an id it does not handle. The shared data folder is settled before
// the home lookup, so it works without a home folder.
std::string folder_of(int csidl) {
    if (csidl == CSIDL_COMMON_APPDATA) {
        std::string dirs = environment("XDG_DATA_DIRS");
        // Without a colon, find gives npos and substr takes the whole value.
        std::string first = dirs.substr(0, dirs.find(':'));
        return !first.empty() && first[0] == '/' ? first : std::string("/usr/local/share");
    }
    std::string home = home_folder();
    if (home.empty()) return std::string();
    switch (csidl) {
    case CSIDL_PERSONAL: {
        std::string documents = user_dir("XDG_DOCUMENTS_DIR", home);
        return documents.empty() ? home + "/Documents" : documents;
    }
    case CSIDL_COMMON_DOCUMENTS: {
        std::string shared = user_dir("XDG_PUBLICSHARE_DIR", home);
        return shared.empty() ? home + "/Public" : shared;
    }
    case CSIDL_APPDATA: {
        std::string data = absolute_environment("XDG_DATA_HOME");
        return data.empty() ? home + "/.local/share" : data;
    }
    default:
        return std::string();
    }
}

// Makes the folder and the folders above it that are missing.
bool make_folders(const std::string& path) {
    // The search starts at 1 to pass over the root's slash: "/a/b" makes "/a", then "/a/b" once no
    // slash is left. The break must come before the loop's step, where npos + 1 would wrap to 0
    // and start the path over.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    // EEXIST is also what mkdir reports for a plain file, so only this check proves that the path
    // ends in a folder.
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// pszPath must have room for MAX_PATH characters; it holds an empty string whenever a non-null
// buffer comes back with FALSE.
BOOL SHGetSpecialFolderPathA(HWND /*hwnd*/, LPSTR pszPath, int csidl, BOOL fCreate) {
    if (!pszPath) return FALSE;
    pszPath[0] = '\0';
    bool create = fCreate || (csidl & CSIDL_FLAG_CREATE);
    // The create flag shares the word with the folder id and has to be masked off before folder_of
    // compares it.
    std::string folder = folder_of(csidl & ~CSIDL_FLAG_CREATE);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty() || folder.size() >= MAX_PATH) return FALSE;
    if (create && !make_folders(folder)) return FALSE;
    std::memcpy(pszPath, folder.c_str(), folder.size() + 1);
    return TRUE;
}

// The item list of a folder: the length of its path, followed by the path's UTF-16 units (no
// zero).
struct _ITEMIDLIST {
    size_t length;
};

namespace {

const char16_t* path_of(const _ITEMIDLIST* list) {
    return reinterpret_cast<const char16_t*>(list + 1);
}

} // namespace

// The list is one CoTaskMemAlloc block that passes to the caller. Null means no request, no chosen
// folder or no memory; in the last case the display name has already been written.
PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW lpbi) {
    if (!lpbi) return nullptr;
    host_dialog_request request;
    request.kind = host_dialog_kind::folder;
    request.owner = lpbi->hwndOwner;
    if (lpbi->lpszTitle) request.title = lpbi->lpszTitle;
    request.flags = lpbi->ulFlags;
    std::u16string chosen;
    if (!host_answer_dialog(request, chosen) || chosen.empty()) return nullptr;
    for (char16_t& c : chosen)
        if (c == u'\\') c = u'/';
    // The display name is the folder's last part ("/" for the root), cut to MAX_PATH.
    if (lpbi->pszDisplayName) {
        // Trailing slashes go first so that the last part is not empty: "/home/u/Music/" gives
        // "Music".
        std::u16string name = chosen;
        while (name.size() > 1 && name.back() == u'/')
            name.pop_back();
        size_t slash = name.find_last_of(u'/');
        if (slash != std::u16string::npos && name.size() > 1) name = name.substr(slash + 1);
        if (name.size() >= MAX_PATH) name.resize(MAX_PATH - 1);
        name.copy(lpbi->pszDisplayName, name.size());
        lpbi->pszDisplayName[name.size()] = 0;
    }
    auto* list = static_cast<_ITEMIDLIST*>(
        CoTaskMemAlloc(sizeof(_ITEMIDLIST) + chosen.size() * sizeof(char16_t)));
    if (!list) return nullptr;
    list->length = chosen.size();
    chosen.copy(const_cast<char16_t*>(path_of(list)), chosen.size());
    return list;
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath) {
    if (!pszPath) return FALSE;
    pszPath[0] = 0;
    // A path that does not fit with its terminator is refused, not cut. The terminator is added
    // below because the list stores none.
    if (!pidl || pidl->length + 1 > MAX_PATH) return FALSE;
    const char16_t* path = path_of(pidl);
    for (size_t i = 0; i < pidl->length; ++i)
        pszPath[i] = path[i];
    pszPath[pidl->length] = 0;
    return TRUE;
}
