// Dates in scripts: the instances of the VM's `Date` class, whose 64-bit payload is a UTC
// date_time tick count (100-ns ticks since 1601-01-01 00:00 UTC), and their text forms.
#pragma once

#include "script/vm/value.h"

#include <cstdint>

namespace qrl {

class VM;
class stream;

// An instance of the VM's Date class.
bool is_date(VM& vm, value v);
// The tick count of a Date (is_date must hold).
int64_t date_ticks(value v);
// Writes the ISO 8601 text of the date's UTC fields without the UTC marker: the date when the
// value lies at least one day away from tick 0, the time with seconds when it is not a whole
// number of days. Answers whether the writes succeeded.
[[nodiscard]] bool date_text(stream& out, value date);

} // namespace qrl
