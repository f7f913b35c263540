// A header of the higher inner folder, over the lower one.
#pragma once
#include "css/low/value.h"
