// A source file of the higher inner folder, its own header first.
#include "css/high/cascade.h"

#include "css/low/value.h"
