// Dates in scripts: the instances of the VM's `Date` class, whose 64-bit payload is a UTC
// date_time tick count (100-ns ticks since 1601-01-01 00:00 UTC), and their text forms. The VM
// declares the test and the tick reader (is_date, date_ticks in script/vm/vm.h), since its
// conversions read dates too.
#pragma once

#include "script/vm/vm.h"

namespace qrl {

// Writes the ISO 8601 text of the date's UTC fields without the UTC marker: the date when the
// value lies at least one day away from tick 0, the time with seconds when it is not a whole
// number of days. Answers whether the writes succeeded.
[[nodiscard]] bool date_text(stream& out, value date);

} // namespace qrl
