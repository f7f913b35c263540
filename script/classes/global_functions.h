// The always-present global functions of every VM and the process-wide generator behind `rand`.
#pragma once

#include <cstdint>

namespace qrl {

// Sets the state of the generator that `rand` steps. A state of 0 makes the next call seed it
// again from the platform clock's time in seconds.
void set_random_state(int64_t state);

} // namespace qrl
