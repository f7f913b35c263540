// A higher subsystem's service header.
#pragma once
#include "css/low/value.h" // breaks inner-order
#include "dom/node.h"
