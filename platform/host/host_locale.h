// The locale whose texts and conventions the platform's locale functions (GetLocaleInfo,
// GetDateFormat) answer, chosen by the host.
#pragma once

// Chooses the locale by its POSIX name ("C", "C.UTF-8", "de_DE.UTF-8", ...). Its texts are
// taken as UTF-8, so the name should be that of a UTF-8 or an ASCII locale. Until a host
// chooses, the "C" locale is used, so results do not depend on the machine. Returns false,
// and keeps the locale in use, when the system has no locale of that name (or name is null).
bool host_set_locale(const char* name);
