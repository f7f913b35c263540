// Every folder includes the ABI types, the lowest subsystem too.
#pragma once
#include "view/include/types.h"
