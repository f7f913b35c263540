// The HTTP client's process-wide settings and limits, the synchronous exchange and the form
// text of a request's parameters. The loader that queues requests to its workers is the view's
// base (net/html_pump.h).
#pragma once

#include "net/html_pump.h"
#include "net/html_request.h"

#include <cstdint>

namespace html {
namespace pump {

// Process-wide settings of the HTTP client (host options 2 and 3): the connect time-out in
// milliseconds, which also bounds a stall of a running transfer, and what an unknown
// certificate authority does: 1 asks the user, 2 lets it pass (never a wrong host name), any
// other value fails.
void set_connect_timeout(uint32_t milliseconds);
uint32_t connect_timeout();
void set_certificate_mode(uint32_t mode);
uint32_t certificate_mode();

// The largest body a response may have; a longer one fails with ERROR_FILE_TOO_LARGE.
constexpr uint32_t max_response_bytes = 0x2000000;
// Redirections followed by one request; the next 30x answer is delivered as it is.
constexpr int max_redirections = 5;
// The whole time a synchronous exchange may take.
constexpr uint32_t sync_fetch_time_limit_ms = 60000;

// Fetches an HTTP or HTTPS request on the calling thread, following redirections, within
// sync_fetch_time_limit_ms; true when a 2xx answer whose content type suits the request's
// kind brought data. The loader, when given, must be active for the read to go on.
bool fetch_http_sync(loader* owner, request& r);

// The User-Agent the client's requests name.
tool::string user_agent();

// The form text of a request's parameters: name=value pairs joined by "&", each escaped as
// UTF-8 with space as "+" and every byte that is not a letter, a digit or one of -_.!*'() as
// "%" and two upper-case hexadecimal digits.
tool::string parameter_text(const request& r);

} // namespace pump
} // namespace html
