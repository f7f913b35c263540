// The rich document's HTML as export mode 0 writes it, for the tests and fuzz targets that
// compare documents by their bytes.
#pragma once

#include "richdoc/rich_document.h"
#include "richdoc/rich_html_writer.h"
#include "richdoc/rich_visitor.h"

#include <string>

namespace test_support {

// Empty for a document without a root.
inline std::string export_plain(rubric::document* doc) {
    if (!doc || !doc->root()) return std::string();
    tool::array<uint8_t> out;
    html::ostream_buffer stream(out);
    rubric::html_writer writer(nullptr, stream);
    rubric::visitor v(doc);
    rubric::write_rich_html(writer, v, rubric::export_plain);
    return std::string(reinterpret_cast<const char*>(out.head()), size_t(out.size()));
}

} // namespace test_support
