// The HTTP tests' server (tests/support/http_test_server.py), started once per test program on
// ephemeral 127.0.0.1 ports with certificates made in a fresh folder; it ends when the program
// closes its input.
#pragma once

#include <string>

namespace test_net {

struct http_server {
    int plain_port = 0;
    int tls_port = 0;    // certificate of the test authority, for the name localhost
    int self_port = 0;   // self-signed certificate for localhost and 127.0.0.1
    std::string ca_file; // the test authority's certificate

    std::string plain(const std::string& path) const;          // http://127.0.0.1:P
    std::string plain_by_name(const std::string& path) const;  // http://localhost:P
    std::string tls(const std::string& path) const;            // https://localhost:T
    std::string tls_by_address(const std::string& path) const; // https://127.0.0.1:T
    std::string self_signed(const std::string& path) const;    // https://localhost:S
    // The plain URL at which the server answers the markup as an HTML page.
    std::string page(const std::string& markup) const;
};

// The first n bytes of the server's counting pattern (/bytes, /chunked and the others).
std::string pattern(size_t n);

// The text with every byte but letters, digits and "-._~" percent-escaped, for a query value.
std::string query_escaped(const std::string& text);

// The running server; a test fails (and this answers null) when it could not be started.
const http_server* server();

} // namespace test_net
