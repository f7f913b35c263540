// The style service is allowed for dom's sources, not for core's; brackets name tree files too.
#include "css/style.h" // breaks source-upward
#include <view/view.h> // breaks source-upward
