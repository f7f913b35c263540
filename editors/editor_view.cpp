// The editor view's construction, destruction, defaults and style sheet.
#include "editors/editor_view.h"

#include "richdoc/rich_sheet_parser.h"
#include "richdoc/style_pool.h"

editor_view::editor_view()
    : undo_stack_(new rubric::undo_stack()), default_style_(new rubric::style()) {
    default_style_->chars.font_family = rubric::font_name_pool().intern("Verdana");
    default_style_->chars.font_size.set(10, html::unit_pt);
}

editor_view::~editor_view() = default;

tool::string editor_view::blank_document_text() {
    return "<HTML><BODY>&nbsp;</BODY></HTML>";
}

bool editor_view::request_resource(const tool::string&, int, int) {
    return false;
}

void editor_view::set_style_sheet_text(tool::slice<char16_t> text, const tool::string& source_url) {
    style_sheet_.clear();
    rubric::rich_css_parser parser(text, source_url, style_sheet_, this);
    (void)parser.parse_rich_stylesheet();
}
