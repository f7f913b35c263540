// The system clipboard: which kinds of data it holds, emptying it, copying a range of a
// document as text and "HTML Format", putting and reading text, images, "HTML Format" and
// links. Every function opens the clipboard itself (with no owner window) and closes it before
// it returns. Also the one writer and reader of the "HTML Format" text and its header.
#pragma once

#include "core/tool_array.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"
#include "dom/html_element.h"
#include "graphics/gool_dib.h"

#include <cstdint>

namespace html {

class view;

namespace clipboard {

// Asked for each kind of data the clipboard holds; true takes the kind.
class callback {
public:
    virtual bool on_item(int32_t kind) = 0;

protected:
    ~callback() = default;
};

} // namespace clipboard

// Length of the "HTML Format" header as written: five lines, each value eight digits.
constexpr int clipboard_html_header_length = 97;
// Values are eight digits wide: a text of this many bytes or more cannot be described.
constexpr int clipboard_html_max_length = 100000000;

// The registered formats of the system's clipboard and drags ("HTML Format",
// "UniformResourceLocatorW", "FileGroupDescriptorW", "JSON Data Format"), registered on first
// use and kept for the process.
unsigned int clipboard_html_format();
unsigned int clipboard_url_format();
unsigned int clipboard_file_group_format();
unsigned int clipboard_json_format();
// The title of a link from a "FileGroupDescriptorW" block: the first file's name (at most 260
// units, read within the block's size) without a final ".url"; the url when the block holds no
// name or the name is empty.
tool::ustring clipboard_link_title(const tool::ustring& url, const uint8_t* descriptor,
                                   size_t size);
// A new global block (GlobalAlloc with the flags) of the bytes followed by zero_bytes zeros,
// as the clipboard and drag sources hand data over; null when it cannot be had.
void* clipboard_block_of(const void* bytes, size_t count, size_t zero_bytes, unsigned int flags);

// A global block (as GlobalAlloc gives) locked for one read and unlocked when it goes; its bytes
// are the block's GlobalSize, none when it is null or cannot be locked.
class clipboard_locked_block {
public:
    explicit clipboard_locked_block(void* block);
    ~clipboard_locked_block();
    clipboard_locked_block(const clipboard_locked_block&) = delete;
    clipboard_locked_block& operator=(const clipboard_locked_block&) = delete;

    const uint8_t* bytes() const { return at_; }
    size_t size() const { return size_; }
    // The bytes before the first zero, or all of them when there is none; at most limit.
    int bytes_before_zero(size_t limit = INT32_MAX) const;
    // The UTF-16 units before the first zero unit, or all the whole units when there is none;
    // at most limit.
    size_t units_before_zero(size_t limit = INT32_MAX) const;
    // Those units as a string.
    tool::ustring text(size_t limit = INT32_MAX) const;

private:
    void* block_;
    const uint8_t* at_;
    size_t size_;
};

// Empties the clipboard; false when it cannot be opened.
bool clipboard_empty();
// The kinds the clipboard holds as bits (text 1, HTML 2, link 4, picture 32); 0 when it holds
// nothing or cannot be opened.
uint32_t clipboard_available_formats();
// Offers each kind the clipboard holds to the callback (text, link and picture once unless
// refused, HTML each time it is listed); non-zero when the clipboard was enumerated.
int clipboard_enum_formats(clipboard::callback& cb);

// Empties the clipboard and puts the range on it (the ends in either order) as UTF-16 text,
// 8-bit text and "HTML Format".
void clipboard_copy_all(view* v, const bookmark& start, const bookmark& end);
// The plain text of the range; nothing is put on the clipboard.
tool::ustring clipboard_write_selection_text(const bookmark& start, const bookmark& end);
// The "HTML Format" text of the range, its terminating zero included in the length; empty when
// the ends have no common ancestor or the text would reach clipboard_html_max_length bytes.
tool::array<uint8_t> clipboard_write_html(view* v, const bookmark& start, const bookmark& end);
// The "HTML Format" text around a serialised fragment (UTF-8): the header, the document with
// a right-to-left body when asked, the fragment markers unless the fragment has its own, and
// the terminating zero. Empty when the text would reach clipboard_html_max_length bytes.
tool::array<uint8_t> clipboard_html_format_text(const uint8_t* fragment, int length, bool rtl);

// How the "HTML Format" writer wraps the HTML it is given: the text before and after it, which
// fragment markers it adds, and where a plain-text document's fragment lies.
struct html_format_options {
    enum class added_markers {
        when_no_start, // both, when the HTML has no start marker; its line break before the end
        each_missing,  // each one the HTML lacks, followed by a line break
        none,          // the HTML carries its markers (a whole export)
    };
    const char* document_start = "<html><body>";
    const char* document_end = "</body></html>";
    added_markers markers = added_markers::when_no_start;
    // Without markers, a fragment is the text between "<plaintext>" and "</plaintext>".
    bool plaintext_fragment = false;
};
// The "HTML Format" text around the HTML as the options say, with its terminating zero.
// Empty when the text would reach clipboard_html_max_length bytes.
tool::array<uint8_t> clipboard_html_format_text(const uint8_t* html, int length,
                                                const html_format_options& options);

// Puts prepared "HTML Format" bytes on the clipboard as they are, with a zero after them.
bool clipboard_write_html_bytes(const uint8_t* bytes, int length);
// Puts the text as UTF-16 and as 8-bit text; false when the clipboard cannot be opened.
bool clipboard_write_text(const char16_t* characters, int count);
// Puts the 32-bit image as a packed DIB (the clipboard is not emptied first); false for no
// image or when the clipboard cannot be opened.
bool clipboard_write_image(gool::dib32* image);

// The clipboard's text, at most 65,535 units, control characters other than tab, line feed
// and carriage return read as '?'. False when there is no text or it cannot be read.
bool clipboard_read_text(tool::ustring& out);
// The clipboard's picture (a packed DIB of 24 or 32 bits, else a device bitmap).
bool clipboard_read_image(tool::handle<gool::dib>& out);
// The raw "HTML Format" text up to its first zero, then one zero byte (counted in the length).
bool clipboard_read_html(tool::array<uint8_t>& out);
// Reads the header of an "HTML Format" text: the four offsets (0 when absent) and "SourceUrl".
// Names are matched without regard to ASCII case. True when the offsets are all non-zero, or
// when StartHTML is reached before the header ends.
bool clipboard_parse_html_header(int& start_html, int& end_html, tool::bytes text,
                                 int& start_fragment, int& end_fragment, tool::string& source_url);
// How the header reader reads values and checks offsets.
struct html_header_options {
    // Values run to the end of their line (bytes from 0x80 on belong to them), and SourceUrl's
    // %XX escapes are decoded (UTF-8 kept).
    bool rich_values = false;
    // The offsets must hold 0 <= StartHTML <= StartFragment <= EndFragment <= EndHTML <= the
    // text's length, else the header is refused.
    bool check_order = false;
};
bool clipboard_parse_html_header(int& start_html, int& end_html, tool::bytes text,
                                 int& start_fragment, int& end_fragment, tool::string& source_url,
                                 const html_header_options& options);
// The document part of the clipboard's "HTML Format" text (StartHTML to EndHTML, cut to the
// bytes there are) and its source URL; the whole text when its header cannot be read.
bool clipboard_read_html_document(tool::array<uint8_t>& out, tool::string& source_url);
// The clipboard's link and its title (the first dropped file's name without ".url", else the
// url).
bool clipboard_read_url(tool::ustring& url, tool::ustring& title);

} // namespace html
