// A header of an inner folder that includes its neighbour by its bare name.
#pragma once
#include "sibling.h"
