// The process-wide master style sheet.
#include "css/html_style_set.h"

namespace html {

style_set* master_style_sheet() {
    return nullptr;
}

} // namespace html
