// The inner order puts the top level above this inner folder.
#pragma once
#include "dom/node.h" // breaks inner-order
