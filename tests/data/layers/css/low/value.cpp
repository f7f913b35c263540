// A source file includes any inner folder's header, but its own header first.
#include "css/high/cascade.h"

#include "css/low/value.h" // breaks own-header-first
