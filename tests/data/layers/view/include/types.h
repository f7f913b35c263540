// A header of the bottom folder of ABI types: it includes only bottom headers.
#pragma once
#include "core/base.h" // breaks bottom
#include "view/include/more.h"
