// The declared values a rule keeps of its declarations: merged into a computed record they give
// what merging the whole record the parser read gives, for the blocks of real sheets (the
// master sheet, the python3.11-doc and cmake-doc manuals' sheets) and for a table of
// declarations of every kind, onto an unset record and onto one already carrying values; and
// the parser's one record is left unset after every block (the test build stops otherwise),
// whether the fields are found by a walk of the record or from the properties applied.
#include "css/declared_style.h"

#include "core/tool_debug.h"
#include "core/tool_module_resource.h"
#include "css/html_style.h"
#include "css/parse/css_parser.h"
#include "dom/html_document.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_file(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string master_text() {
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    if (!tool::load_module_resource("MASTER-CSS", 23, begin, end)) return std::string();
    return std::string(reinterpret_cast<const char*>(begin), size_t(end - begin));
}

// The text inside every innermost pair of braces: the declaration blocks of the sheet.
std::vector<std::string> declaration_blocks(const std::string& sheet) {
    std::vector<std::string> blocks;
    size_t open = std::string::npos;
    for (size_t i = 0; i < sheet.size(); ++i) {
        if (sheet[i] == '{') open = i;
        if (sheet[i] == '}' && open != std::string::npos) {
            blocks.push_back(sheet.substr(open + 1, i - open - 1));
            open = std::string::npos;
        }
    }
    return blocks;
}

// The declarations of the block read by the parser of a sheet of the document.
struct parsed_block {
    tool::ustring text;
    css_parser parser;

    parsed_block(const std::string& block, html::document* d)
        : text(tool::string(block.c_str())),
          parser(parse_style_sheet(tool::string(), text.c_str(), text.c_str() + text.length(), d,
                                   "t.css", 0)) {}
};

// A copy of the record's parts and custom properties; a new unset record without one.
tool::handle<html::style> copy_of(const html::style* s) {
    if (!s) return new html::style();
    tool::handle<html::style> copy(new html::style(*s));
    copy->custom_properties = s->custom_properties;
    copy->transition = s->transition;
    return copy;
}

void expect_same(const html::style& a, const html::style& b, const std::string& block) {
    EXPECT_FALSE(a.differs(b)) << block;
    EXPECT_EQ(a.transition.ptr(), b.transition.ptr()) << block;
    ASSERT_EQ(a.custom_properties.size(), b.custom_properties.size()) << block;
    for (int i = 0; i < a.custom_properties.size(); ++i) {
        EXPECT_EQ(a.custom_properties[i].name_id, b.custom_properties[i].name_id) << block;
        EXPECT_TRUE(a.custom_properties[i].value == b.custom_properties[i].value) << block;
    }
}

class DeclaredStyle : public ::testing::Test {
protected:
    static void CALLBACK ignore(LPVOID, INT) {}
    void SetUp() override { tool::setup_debug_output(nullptr, &DeclaredStyle::ignore); }
    void TearDown() override { tool::setup_debug_output(nullptr, nullptr); }

    // Reads every block as a whole record and into one reused record whose set fields the
    // declared values take, and compares their merges.
    void check_blocks(const std::vector<std::string>& blocks) {
        tool::handle<html::style> scratch(new html::style());
        tool::handle<html::style> carried(new html::style());
        for (const std::string& block : blocks) {
            parsed_block whole_read(block, doc.ptr());
            tool::handle<html::style> whole(new html::style());
            parse_declarations(whole_read.parser, *whole);

            // Taken by the walk of the whole record, and from the list of the properties the
            // declarations were applied with.
            for (bool listed : {false, true}) {
                const std::string label = block + (listed ? " (listed)" : " (walked)");
                parsed_block taken_read(block, doc.ptr());
                if (!scratch) scratch = new html::style();
                parse_declarations(taken_read.parser, *scratch);
                tool::handle<html::declared_style> declared = html::declared_style::take(
                    scratch, taken_read.parser.important_declarations != 0,
                    listed ? &taken_read.parser.applied : nullptr,
                    listed ? &taken_read.parser.applied_important : nullptr);

                EXPECT_EQ(declared->affects_layout(), whole->affects_layout()) << label;
                EXPECT_EQ(declared->names_a_set(), !whole->para.style_set_name.is_empty()) << label;
                for (const html::style* onto : {static_cast<const html::style*>(nullptr),
                                                static_cast<const html::style*>(carried.ptr())}) {
                    tool::handle<html::style> a = copy_of(onto);
                    tool::handle<html::style> b = copy_of(onto);
                    a->merge(whole.ptr(), html::merge_all);
                    declared->merge_into(*b);
                    expect_same(*a, *b, label);
                    tool::handle<html::style> ia = copy_of(onto);
                    tool::handle<html::style> ib = copy_of(onto);
                    ia->merge(whole->important.ptr(), html::merge_all);
                    declared->merge_important_into(*ib);
                    expect_same(*ia, *ib, label + " (!important)");
                }
                // The whole record read back from the declared values.
                expect_same(*declared->record(), *whole, label + " (record)");
            }
            carried->merge(whole.ptr(), html::merge_all);
            ++checked;
        }
    }

    tool::handle<html::document> doc{new html::document("file:///t.htm")};
    int checked = 0;
};

TEST_F(DeclaredStyle, RealSheetsMergeAsTheirWholeRecords) {
    std::vector<std::string> blocks = declaration_blocks(master_text());
    ASSERT_GT(blocks.size(), 100u);
    for (const char* path : {"/usr/share/doc/python3.11/html/_static/pydoctheme.css",
                             "/usr/share/doc/python3.11/html/_static/basic.css",
                             "/usr/share/doc/cmake-data/html/_static/cmake.css",
                             "/usr/share/doc/cmake-data/html/_static/classic.css"}) {
        std::vector<std::string> more = declaration_blocks(read_file(path));
        EXPECT_FALSE(more.empty()) << path << ": a test package's sheet is missing";
        blocks.insert(blocks.end(), more.begin(), more.end());
    }
    check_blocks(blocks);
    EXPECT_EQ(checked, int(blocks.size()));
}

TEST_F(DeclaredStyle, EveryKindOfDeclarationMergesAsItsWholeRecord) {
    check_blocks({
        "",
        "color: red; font: bold 12px/1.5 Arial, sans-serif; white-space: pre",
        "margin: 1px 2px 3px 4px; padding: 1em; border: 2px dashed #123456",
        "border-radius: 3px 4px; outline: 1px solid blue; outline-offset: 2px",
        "width: 50%; height: calc(100% - 10px); min-width: 1px; max-height: 2in",
        "background: url(a.png) no-repeat 10px 20px #fff; background-size: 5px 6px",
        "foreground-image: url(b.png); foreground-repeat: repeat-x",
        "display: block; visibility: hidden; overflow: auto; position: absolute; left: 1px; "
        "top: 2px; right: 3px; bottom: 4px; z-index: 5",
        "float: left; clear: both",
        "flow: horizontal; border-spacing: 2px 3px",
        "text-align: center; text-indent: 2em; list-style: square inside; vertical-align: top",
        "content: \"x\"; role: button; opacity: 0.5; cursor: pointer; text-transform: uppercase",
        "behavior: button; prototype: X url(x.js); context-menu: selector(#m)",
        "color: red !important; margin: 2px !important; padding: 1px",
        "float: right !important; width: 1px",
        "--main: 1px; --second: red; color: blue",
        "style-set: my-set; text-decoration: underline; direction: rtl",
        "transition: blend; hover-on! = self.x = 1",
        "background-image: url(a.png); background-image-transformation: flip-x",
        "margin: inherit; color: inherit; font-size: inherit",
        "scroll-manner: scroll-manner(step: 10px)",
        "page-break-before: always; draggable: copy-move; drop: copy",
        "border-left: 1px solid red; border-top-color: blue; border-bottom-style: dotted",
        "text-overflow: ellipsis; white-space: nowrap; line-height: 2",
        "hit-margin: 2px; outline-shift: 1px 2px; horizontal-align: center",
        "vertical-scrollbar: my-bar; horizontal-scrollbar: other-bar; accept-drop: selector(p)",
        "list-style-image: url(m.png); list-marker-color: red; list-marker-size: 4px",
        // Only properties of fixed fields: repeated, in the reverse of the tables' order, with
        // a value that does not convert, !important, kept whole (display-model), with a handler,
        // shorthands whose fields overlap.
        "max-height: 1px; font-size: 2px; visibility: hidden; color: red; color: blue",
        "width: 3px; width: nonsense; border-top-color: bogus; text-indent: 1em",
        "padding-left: 1px !important; color: red !important; margin-top: 2px; color: blue",
        "background-position-left: 10%; foreground-offset-top: 2px; outline-style: dotted",
        "display-model: block-inside; display: block; color: red",
        "color: red; click! = self.x = 1",
        "color: inherit; width: inherit !important",
        "margin: 1px 2px; padding: 3px; border: 1px solid red; border-left: 2px dotted; "
        "border-color: red blue; opacity: 0.3; background-color: #abc; margin-top: 4px",
        "border: inherit; margin: bad; border-top: 1px solid red !important; hit-margin: 1px",
        "border-style: dashed; border-width: 1px 2px 3px; border-bottom: blue; opacity: 2",
    });
}

} // namespace
