// How the platform's timer services take part in the manual clock: host_clock_advance steps the
// clock to each due time a service reports and lets the service run what is due then, and every
// service hears when the clock moved or changed kind. Only the platform layer registers.
#pragma once

#include <cstdint>

struct host_clock_service {
    // The earliest due time (in tick milliseconds) of what the service has pending; false when
    // nothing is. May be null.
    bool (*next_due)(uint64_t& due);
    // Runs what is due at the clock's current tick count. May be null.
    void (*run_due)();
    // The clock moved on, or switched between real and manual. May be null.
    void (*moved)();
};

// Adds a service (kept for the life of the process; adding it twice has no further effect).
void host_clock_register(const host_clock_service* service);
