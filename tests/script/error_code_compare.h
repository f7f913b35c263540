// Script error codes in test expectations: a code as a number (what hosts see) compares with
// its name, and names print as name and number.
#pragma once

#include "script/vm/error_codes.h"

#include <ostream>

namespace qrl {

inline bool operator==(int number, qrl_error code) {
    return number == int(code);
}
inline bool operator==(qrl_error code, int number) {
    return number == int(code);
}
inline bool operator!=(int number, qrl_error code) {
    return number != int(code);
}
inline bool operator!=(qrl_error code, int number) {
    return number != int(code);
}

inline const char* error_code_name(qrl_error code) {
    switch (code) {
#define QRL_ERROR_NAME_CASE(number, name, message)                                                 \
    case qrl_error::name:                                                                          \
        return #name;
        QRL_ERROR_CODES(QRL_ERROR_NAME_CASE)
#undef QRL_ERROR_NAME_CASE
    }
    return "unnamed";
}

inline std::ostream& operator<<(std::ostream& out, qrl_error code) {
    return out << error_code_name(code) << " (" << int(code) << ")";
}

} // namespace qrl
