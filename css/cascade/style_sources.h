// The observer of an element's style sources: it hears, in cascade order, every rule merged
// into the element's style, the element's "style" attribute and its run-time style.
#pragma once

#include "core/tool_string.h"
#include "css/cascade/html_style_set.h"

namespace html {

class style;

namespace style_def {

class callback : public rule_observer {
public:
    void rule_merged(const css_selector& rule) override { (void)rule; }
    // The attribute's text and the record parsed from it.
    virtual void style_attribute(const tool::ustring& text, const style& declared) {
        (void)text;
        (void)declared;
    }
    virtual void runtime_style(const style& declared) { (void)declared; }

protected:
    ~callback() = default;
};

} // namespace style_def

} // namespace html
