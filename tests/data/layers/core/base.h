// The lowest subsystem's header.
#pragma once
#include <cstdint>
