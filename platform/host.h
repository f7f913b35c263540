// What a host or a test on this platform needs beyond the Windows services: each concern has
// its own header, all gathered here.
#pragma once

#include "platform/host/host_clock.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_display.h"
#include "platform/host/host_input_method.h"
#include "platform/host/host_internet.h"
#include "platform/host/host_locale.h"
#include "platform/host/host_resources.h"
#include "platform/host/host_shell.h"
#include "platform/host/host_sound.h"
#include "platform/host/host_theme.h"
#include "platform/user32/host_windows.h"
