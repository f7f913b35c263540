// A source file of the middle subsystem.
#include "dom/node.h"

#include "css/style.h"
#include "dom/missing.h"  // breaks not-in-tree
#include "tools/helper.h" // breaks outside-engine
#include "view/view.h"    // breaks source-upward
#include <sys/stat.h>     // breaks system
#include <unistd.h>       // breaks system
#include <vector>

/* A commented-out include is no include:
#include "view/view.h"
*/
