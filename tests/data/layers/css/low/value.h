// A header of the lower inner folder: the top level is lower still, the higher folder is not.
#pragma once
#include "css/high/cascade.h" // breaks inner-order
#include "css/style.h"
