// Umbrella of the fixture's platform.
#pragma once
#include "platform/kernel32.h"
