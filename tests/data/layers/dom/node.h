// A header of the middle subsystem.
#pragma once
#include "core/base.h"
#include "css/style.h" // breaks header-upward
#include "dom/inner/part.h"
