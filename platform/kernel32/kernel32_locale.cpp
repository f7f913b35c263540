// The user's default locale and the ISO names of POSIX locale names.
#include "platform/kernel32/kernel32_locale.h"

#include <cstring>

LCID GetUserDefaultLCID() {
    return LOCALE_USER_DEFAULT;
}

namespace {

bool is_lower(char c) {
    return c >= 'a' && c <= 'z';
}
bool is_upper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool locale_iso_names(const char* posix_name, char language[9], char country[9]) {
    language[0] = country[0] = '\0';
    const char* name = posix_name ? posix_name : "";
    if (!name[0] || std::strcmp(name, "C") == 0 || std::strncmp(name, "C.", 2) == 0 ||
        std::strcmp(name, "POSIX") == 0) {
        std::strcpy(language, "en");
        std::strcpy(country, "US");
        return true;
    }
    size_t length = 0;
    while (is_lower(name[length]))
        ++length;
    if (length < 2 || length > 3) return false;
    const char* rest = name + length;
    size_t territory = 0;
    if (*rest == '_') {
        ++rest;
        while (territory < 3 && (is_upper(rest[territory]) || is_digit(rest[territory])))
            ++territory;
        bool letters = territory == 2 && is_upper(rest[0]) && is_upper(rest[1]);
        bool digits = territory == 3 && is_digit(rest[0]) && is_digit(rest[1]) && is_digit(rest[2]);
        if (!letters && !digits) return false;
    }
    char after = rest[territory];
    if (after != '\0' && after != '.' && after != '@') return false;
    std::memcpy(language, name, length);
    language[length] = '\0';
    std::memcpy(country, rest, territory);
    country[territory] = '\0';
    return true;
}
