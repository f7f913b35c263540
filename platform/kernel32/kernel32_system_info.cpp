// The computer's names from the host name and the resolver, and the user's name from the
// password database.
#include "platform/kernel32/kernel32_system_info.h"

#include "platform/kernel32/advapi32.h"
#include "platform/kernel32/kernel32.h"

#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Answers name queries by building the full answer as a string first and copying it out only if
// the caller's buffer holds it with its zero. The computer's names all start from the host name,
// cut at the first dot or expanded by the resolver, and an empty host name ends the call with an
// error. The user's name takes a separate path through the password database and has its own size
// rule.
std::string host_name() {
    char name[256] = {};
    // One byte is held back from the zero-filled array, so the name stays terminated even if it is
    // cut.
    if (gethostname(name, sizeof name - 1) != 0) return std::string();
    return name;
}

// Copies the name and its zero when the buffer holds them.
BOOL answer_name(const std::string& name, LPSTR buffer, LPDWORD size, DWORD overflow_error) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A null buffer serves as a size query: for "alpha" the size becomes 6 here, and 5 after a
    // successful copy.
    if (!buffer || *size < name.size() + 1) {
        *size = DWORD(name.size() + 1);
        SetLastError(overflow_error);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = DWORD(name.size());
    return TRUE;
}

// Without a dot find returns npos, and substr then gives the whole name.
std::string first_label(const std::string& name) {
    return name.substr(0, name.find('.'));
}

// The resolver may have to ask name servers, so this can block for a while.
std::string fully_qualified(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return name;
    // The canonical name belongs to the result list and must be copied before freeaddrinfo.
    std::string canonical = found->ai_canonname ? found->ai_canonname : name;
    freeaddrinfo(found);
    return canonical;
}

} // namespace

BOOL GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize) {
    std::string name = host_name();
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return answer_name(first_label(name).substr(0, 15), lpBuffer, nSize, ERROR_BUFFER_OVERFLOW);
}

BOOL GetComputerNameExA(COMPUTER_NAME_FORMAT NameType, LPSTR lpBuffer, LPDWORD nSize) {
    std::string name = host_name();
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    std::string answer;
    switch (NameType) {
    case ComputerNameNetBIOS:
    case ComputerNamePhysicalNetBIOS:
        answer = first_label(name).substr(0, 15);
        break;
    case ComputerNameDnsHostname:
    case ComputerNamePhysicalDnsHostname:
        answer = first_label(name);
        break;
    case ComputerNameDnsDomain:
    case ComputerNamePhysicalDnsDomain: {
        std::string full = fully_qualified(name);
        size_t dot = full.find('.');
        // A host without a domain gives an empty text, which is a success with size 0.
        answer = dot == std::string::npos ? std::string() : full.substr(dot + 1);
        break;
    }
    case ComputerNameDnsFullyQualified:
    case ComputerNamePhysicalDnsFullyQualified:
        answer = fully_qualified(name);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return answer_name(answer, lpBuffer, nSize, ERROR_MORE_DATA);
}

BOOL GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer) {
    if (!pcbBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // sysconf gives -1 when the system names no limit, hence the fallback size.
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> scratch(size_t(suggested > 0 ? suggested : 16384));
    passwd record{};
    passwd* found = nullptr;
    // A return of 0 with found still null means that the user has no entry.
    if (getpwuid_r(geteuid(), &record, scratch.data(), scratch.size(), &found) != 0 || !found ||
        !found->pw_name) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    std::string name = found->pw_name;
    if (!lpBuffer || *pcbBuffer < name.size() + 1) {
        *pcbBuffer = DWORD(name.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Unlike the computer names, the size reported on success counts the zero.
    std::memcpy(lpBuffer, name.c_str(), name.size() + 1);
    *pcbBuffer = DWORD(name.size() + 1);
    return TRUE;
}
