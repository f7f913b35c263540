// Runs a test with an empty master style sheet, for tests whose expectations hold for the
// document's own rules alone; the built-in sheet is the master again afterwards.
#pragma once

#include "core/tool_module_resource.h"
#include "css/parse/master_style_sheet.h"

namespace test_support {

class empty_master_sheet {
public:
    empty_master_sheet() { html::set_master_css("", "", false); }
    ~empty_master_sheet() {
        const uint8_t* begin = nullptr;
        const uint8_t* end = nullptr;
        if (!tool::load_module_resource("MASTER-CSS", 23, begin, end)) begin = end = nullptr;
        html::set_master_css(reinterpret_cast<const char*>(begin),
                             reinterpret_cast<const char*>(end), false);
    }
    empty_master_sheet(const empty_master_sheet&) = delete;
    empty_master_sheet& operator=(const empty_master_sheet&) = delete;
};

} // namespace test_support
