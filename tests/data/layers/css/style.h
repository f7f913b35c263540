// A higher subsystem's service header.
#pragma once
#include "dom/node.h"
