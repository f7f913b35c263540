// A platform header may not include even an allowed upward service.
#pragma once
#include "core/codec.h" // breaks platform-below-all
