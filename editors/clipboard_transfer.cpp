// The editor's clipboard: copying a range as "HTML Format" and text, copying its HTML source,
// and pasting in the four modes from what the clipboard offers (HTML, a link, text, an image).
#include "editors/editor_view.h"

#include "core/tool_string.h"
#include "core/tool_utf.h"
#include "editors/editing_actions.h"
#include "editors/plain_text.h"
#include "graphics/image_factory.h"
#include "richdoc/rich_html_format.h"
#include "richdoc/rich_visitor.h"
#include "view/clipboard/clipboard.h"

#include <cstring>

namespace {

// Each kind is one bit, so paste can test several at once in the mask it gets from
// clipboard_available_formats.
enum clipboard_kind : uint32_t { kind_text = 1, kind_html = 2, kind_link = 4, kind_image = 32 };

// Only the first two modes look at HTML and links. Plain and as-HTML both read the clipboard's
// text and differ in whether it is inserted as characters or as markup.
enum paste_mode : int {
    paste_rich = 0,
    paste_without_tables = 1,
    paste_plain = 2,
    paste_as_html = 3
};

void put_text(const char16_t* units, int count) {
    (void)html::clipboard_write_text(units, count);
}

// The HTML text inside the editor's own envelope, pasted with tables kept.
bool paste_as_envelope(editor_view* view, const char* html) {
    return rubric::clipboard_paste_html_format(view, rubric::make_html_format_from_text(html),
                                               false);
}

} // namespace

// The clipboard is emptied before the first write, so nothing of an earlier copy stays beside the
// two new forms; emptying it later would drop the HTML just written.
void editor_view::copy_selection(rubric::visitor& v) {
    (void)html::clipboard_empty();
    tool::string text = rubric::make_html_format(this, v);
    (void)html::clipboard_write_html_bytes(reinterpret_cast<const uint8_t*>(text.c_str()),
                                           text.length());
    tool::array<char16_t> plain;
    rubric::collect_plain_text(v, plain);
    put_text(plain.head(), plain.size());
}

void editor_view::copy_selection_html(rubric::visitor& v) {
    tool::string text = rubric::make_html_format(this, v);
    const char* all = text.c_str();
    const char* start = std::strstr(all, "<!--StartFragment-->");
    // The end marker is sought from the start marker on. If either is missing, the whole text with
    // its header is copied instead.
    const char* end = start ? std::strstr(start, "<!--EndFragment-->") : nullptr;
    tool::string source = text;
    if (start && end) {
        // Steps over the 20 characters of the marker, so that <b>x</b> between the markers gives a
        // source of 8 characters.
        start += std::strlen("<!--StartFragment-->");
        source = tool::string(start, int(end - start));
    }
    tool::ustring units(tool::utf8_bytes, source.c_str(), source.length());
    // The source goes out as text, not as HTML, so a plain paste shows the tags themselves.
    put_text(units.c_str(), units.length());
}

// The position serves for the validity and white-space tests; the insertions take their place from
// the view's selection. Formats are tried from richest to plainest, and a picture only when no
// text, HTML or link is offered.
bool editor_view::paste(const rubric::bookmark& position, int mode, bool images_allowed) {
    rubric::undo_stack* history = undo_history();
    if (!history || !document() || !position.is_valid()) return false;
    uint32_t kinds = html::clipboard_available_formats();
    rubric::node* at = position.get_node();
    bool preformatted = at->preserves_white_space_at(position.position);
    if (kinds & (kind_text | kind_html | kind_link)) {
        // Preformatted text takes no rich content, so there the paste goes on to the plain text
        // below.
        if (!preformatted && (mode == paste_rich || mode == paste_without_tables)) {
            tool::array<uint8_t> bytes;
            if (html::clipboard_read_html(bytes)) {
                int length = bytes.size();
                // One closing zero byte is not part of the text: the four bytes of abc and a zero
                // give length 3.
                if (length > 0 && bytes[length - 1] == 0) --length;
                tool::string text(reinterpret_cast<const char*>(bytes.begin()), length);
                if (rubric::clipboard_paste_html_format(this, text, mode == paste_without_tables))
                    return true;
                // A text the fragment reader refuses goes in as HTML of the editor's own.
                return paste_as_envelope(this, text.c_str());
            }
            tool::ustring url, title;
            // Reached when no HTML could be read. The address and title are escaped, since a quote
            // or an angle bracket in them would otherwise break the markup built here.
            if ((kinds & kind_link) && html::clipboard_read_url(url, title)) {
                tool::ustring link = u"<a href=\"" + tool::xml_escaped(url) + u"\">" +
                                     tool::xml_escaped(title) + u"</a>";
                return paste_as_envelope(this, tool::to_utf8(link).c_str());
            }
        }
        tool::ustring text;
        // An unreadable or empty text ends the paste here; the picture branch is not tried as a
        // substitute.
        if (!html::clipboard_read_text(text) || text.is_empty()) return false;
        if (mode == paste_as_html) return paste_as_envelope(this, tool::to_utf8(text).c_str());
        return rubric::insert_text_undoable(*history, text);
    }
    if (!images_allowed || !(kinds & kind_image) || preformatted) return false;
    tool::handle<gool::dib> picture;
    if (!html::clipboard_read_image(picture) || !picture) return false;
    // Kept as PNG bytes, so that an export embeds the picture as it was pasted.
    tool::array<uint8_t> png;
    if (gool::encode_image(picture, png, gool::image_type_png, 0) <= 0) return false;
    picture->data = std::move(png);
    picture->type = gool::image_type_png;
    // A fresh id for every paste gives each picture its own cid URL, so a second picture does not
    // take the first one's place.
    tool::string id = tool::string::unique_text();
    tool::string url = tool::string::format("cid:%s", id.c_str());
    picture->url = url;
    picture->name = id;
    // The resource is registered before the markup goes in, under the same URL the img names, so
    // the picture can be found once the element exists.
    if (!document()->set_resource(url, picture)) return false;
    return paste_as_envelope(this, tool::string::format("<img src=\"%s\">", url.c_str()).c_str());
}
