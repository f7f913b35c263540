// What a host or a test sets for the platform's Internet functions: the answer of the request
// error dialog, and a further certificate authority file that HTTPS trusts beside the system's.
#pragma once

#include "platform/net/wininet.h"

#include <functional>
#include <string>

// Answers InternetErrorDlg for a request and error: ERROR_SUCCESS to accept (send again), or
// ERROR_CANCELLED. Null, the default, cancels every dialog.
typedef std::function<DWORD(HINTERNET request, DWORD error)> host_internet_dialog;
void host_set_internet_dialog(host_internet_dialog answer);

// A PEM file of certificate authorities that HTTPS trusts as well as the system's (empty: none).
void host_set_certificate_authority_file(const std::string& path);
