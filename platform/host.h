// What a host or a test on this platform needs beyond the Windows services: each concern has
// its own header, all gathered here.
#pragma once

#include "platform/host_clock.h"
#include "platform/host_dialogs.h"
#include "platform/host_display.h"
#include "platform/host_input_method.h"
#include "platform/host_internet.h"
#include "platform/host_locale.h"
#include "platform/host_resources.h"
#include "platform/host_sound.h"
#include "platform/host_theme.h"
#include "platform/host_windows.h"
