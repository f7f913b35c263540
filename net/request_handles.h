// The requests a host holds by handle: opaque ids (above 1000) from a table of live requests,
// never addresses, so a stale or forged handle is refused instead of followed.
#pragma once

#include "net/html_request.h"

#include <cstdint>

namespace html {
namespace pump {

typedef uint32_t request_id;

// Handles the host can hold are above this value.
constexpr request_id first_request_id = 1001;

// Enters the request in the table, which keeps a reference to it until release_request; the
// same request entered twice has one id.
request_id enter_request(request& r);
// The live request of an id; null for an id never given, already released, or whose request
// has lost its validity tag.
tool::handle<request> request_of(request_id id);
// Takes the request out of the table and drops the table's reference; false for an unknown id.
bool release_request(request_id id);

} // namespace pump
} // namespace html
