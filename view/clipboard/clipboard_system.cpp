// The clipboard functions over the system clipboard: the availability mask and enumeration,
// copying a range, and putting and reading text, images, "HTML Format" and links. Each opens
// the clipboard with no owner and closes it on every path before it returns.
#include "dom/html_writer.h"
#include "graphics/image_conversions.h"
#include "platform/kernel32/kernel32_global.h"
#include "platform/user32/user32_clipboard.h"
#include "view/clipboard/clipboard.h"
#include "view/clipboard/clipboard_data.h"

#include <cstring>

namespace html {

namespace {

// The clipboard takes only movable memory, so every block handed to it here is allocated with
// these flags.
constexpr UINT block_flags = GMEM_MOVEABLE | GMEM_DDESHARE;
// Longest text read from the clipboard, in units (or bytes for 8-bit text).
constexpr int max_read_text = 65535;
// Byte offset of the first file name in a "FileGroupDescriptorW" block, and its room in units.
constexpr size_t first_descriptor_name = 76;
constexpr size_t descriptor_name_units = 260;

UINT html_format() {
    return clipboard_html_format();
}
UINT url_format() {
    return clipboard_url_format();
}
UINT file_group_format() {
    return clipboard_file_group_format();
}

// Keeps the clipboard open for one operation.
class open_clipboard {
public:
    open_clipboard() : open_(OpenClipboard(nullptr) != FALSE) {}
    ~open_clipboard() {
        // Closes only what this object opened; after a failed open the clipboard may belong to
        // someone else.
        if (open_) CloseClipboard();
    }
    // A copy would close the clipboard a second time.
    open_clipboard(const open_clipboard&) = delete;
    open_clipboard& operator=(const open_clipboard&) = delete;
    bool is_open() const { return open_; }

private:
    bool open_;
};

// Gives the block to the clipboard, which owns it from then on; a block it refuses is freed.
void hand_over(UINT format, HGLOBAL block) {
    // After a successful call the block must be neither written nor freed here. A null block is
    // skipped, because SetClipboardData would take null as a promise to deliver the data later.
    if (block && !SetClipboardData(format, block)) GlobalFree(block);
}

// The kind bit of a listed format; 0 for formats of no kind.
uint32_t kind_of(UINT format) {
    if (format == CF_TEXT || format == CF_UNICODETEXT) return clipboard::kind_text;
    if (format == CF_BITMAP || format == CF_DIB) return clipboard::kind_picture;
    // Registered formats get their numbers at run time, so they are compared one by one and cannot
    // be switch cases.
    if (format == html_format()) return clipboard::kind_html;
    if (format == url_format() || format == file_group_format()) return clipboard::kind_link;
    return 0;
}

// Walks the listed formats, asking the callback (when there is one) before a kind's bit is set.
uint32_t walk_formats(clipboard::callback* cb, bool& enumerated) {
    enumerated = false;
    html_format();
    // An empty clipboard returns with enumerated still false, just as a failed open does, so
    // clipboard_enum_formats gives 0 for both.
    if (CountClipboardFormats() == 0) return 0;
    open_clipboard open;
    if (!open.is_open()) return 0;
    enumerated = true;
    uint32_t mask = 0;
    // Enumeration starts from 0, and each call takes the format before it. It needs the clipboard
    // open for the whole walk.
    for (UINT format = EnumClipboardFormats(0); format != 0;
         format = EnumClipboardFormats(format)) {
        uint32_t kind = kind_of(format);
        if (!kind) continue;
        if (!cb) {
            mask |= kind;
            continue;
        }
        // HTML is offered each time it is listed; the other kinds until one is taken.
        if (kind != clipboard::kind_html && (mask & kind)) continue;
        // A refused kind stays open: if the callback declines text at CF_UNICODETEXT, it is asked
        // again at CF_TEXT. The callback runs while the clipboard is held open.
        if (cb->on_item(int32_t(kind))) mask |= kind;
    }
    return mask;
}

// Control characters other than tab, line feed and carriage return would reach editors as
// invisible garbage: they read as '?'.
template <class Unit>
Unit visible(Unit c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r' ? Unit('?') : c;
}

} // namespace

// Returns an unlocked block holding the bytes and then zero_bytes zeros: one ends 8-bit text, two
// end UTF-16 text. The caller owns the block until hand_over takes it; null means that allocating
// or locking failed.
void* clipboard_block_of(const void* bytes, size_t count, size_t zero_bytes, unsigned int flags) {
    HGLOBAL block = GlobalAlloc(flags, count + zero_bytes);
    if (!block) return nullptr;
    auto* at = static_cast<uint8_t*>(GlobalLock(block));
    if (!at) {
        GlobalFree(block);
        return nullptr;
    }
    // With a count of 0 the source may be null, which memcpy does not allow.
    if (count) std::memcpy(at, bytes, count);
    std::memset(at + count, 0, zero_bytes);
    GlobalUnlock(block);
    return block;
}

// The size is asked for only after the lock succeeded, so at_ has to be initialised before size_.
// A null block or a failed lock leaves a null address and size 0, and the counting methods then
// return 0.
clipboard_locked_block::clipboard_locked_block(void* block)
    : block_(block), at_(block ? static_cast<const uint8_t*>(GlobalLock(block)) : nullptr),
      size_(at_ ? GlobalSize(block) : 0) {}

clipboard_locked_block::~clipboard_locked_block() {
    // Readers declare this object after open_clipboard, so it is destroyed first and the block is
    // unlocked before the clipboard closes.
    if (at_) GlobalUnlock(block_);
}

int clipboard_locked_block::bytes_before_zero(size_t limit) const {
    // The block need not contain a zero and may be larger than its text, so the search is bounded
    // by both the size and the limit. Without a zero the whole room counts.
    size_t room = size_ < limit ? size_ : limit;
    const void* zero = room ? std::memchr(at_, 0, room) : nullptr;
    return int(zero ? static_cast<const uint8_t*>(zero) - at_ : room);
}

size_t clipboard_locked_block::units_before_zero(size_t limit) const {
    // Halving the size drops an odd last byte: a block of 7 bytes holds at most 3 units.
    size_t room = size_ / 2 < limit ? size_ / 2 : limit;
    size_t n = 0;
    while (n < room && (at_[n * 2] != 0 || at_[n * 2 + 1] != 0))
        ++n;
    return n;
}

tool::ustring clipboard_locked_block::text(size_t limit) const {
    // The limit is held within int range, because the array and string lengths below are int.
    size_t n = units_before_zero(limit < size_t(INT32_MAX) ? limit : size_t(INT32_MAX));
    tool::array<char16_t> units;
    units.set_size(int(n));
    if (n) std::memcpy(units.head(), at_, n * 2);
    return tool::ustring(units.head(), int(n));
}

// Each registered once per process (the same name always gives the same number, so two threads
// racing here agree).
UINT clipboard_html_format() {
    static UINT id = RegisterClipboardFormatW(u"HTML Format");
    return id;
}
UINT clipboard_url_format() {
    static UINT id = RegisterClipboardFormatW(u"UniformResourceLocatorW");
    return id;
}
UINT clipboard_file_group_format() {
    static UINT id = RegisterClipboardFormatW(u"FileGroupDescriptorW");
    return id;
}
UINT clipboard_json_format() {
    static UINT id = RegisterClipboardFormatW(u"JSON Data Format");
    return id;
}

tool::ustring clipboard_link_title(const tool::ustring& url, const uint8_t* descriptor,
                                   size_t size) {
    // A block that ends at or before the name offset has no name to read, so the url serves as the
    // title.
    if (!descriptor || size <= first_descriptor_name) return url;
    const uint8_t* name_at = descriptor + first_descriptor_name;
    size_t room = (size - first_descriptor_name) / 2;
    if (room > descriptor_name_units) room = descriptor_name_units;
    tool::array<char16_t> units;
    for (size_t n = 0; n < room; ++n) {
        char16_t u;
        // Copied by memcpy, since nothing here ensures that the name is aligned for char16_t.
        std::memcpy(&u, name_at + n * 2, 2);
        if (u == 0) break;
        units.push(u);
    }
    int length = units.size();
    // Only the lower-case ending is removed: "Home.url" becomes "Home", while "Home.URL" stays. A
    // name of just ".url" shrinks to nothing and gives the url.
    if (length >= 4 && units[length - 4] == u'.' && units[length - 3] == u'u' &&
        units[length - 2] == u'r' && units[length - 1] == u'l')
        length -= 4;
    if (length == 0) return url;
    return tool::ustring(units.head(), length);
}

bool clipboard_empty() {
    open_clipboard open;
    if (!open.is_open()) return false;
    EmptyClipboard();
    // True says that the clipboard could be opened; the result of EmptyClipboard is not looked at.
    return true;
}

uint32_t clipboard_available_formats() {
    bool enumerated;
    return walk_formats(nullptr, enumerated);
}

int clipboard_enum_formats(clipboard::callback& cb) {
    bool enumerated;
    walk_formats(&cb, enumerated);
    return enumerated ? 1 : 0;
}

tool::ustring clipboard_write_selection_text(const bookmark& start, const bookmark& end) {
    tool::array<char16_t> units;
    ostream_buffer_w out(units);
    html_writer::write_text_range(out, start, end);
    return tool::ustring(units.head(), units.size());
}

void clipboard_copy_all(view* v, const bookmark& start, const bookmark& end) {
    html_format();
    // Emptied once, up front: the write functions below only add their formats, and each opens the
    // clipboard for itself. Emptying between them would throw away the text just placed.
    clipboard_empty();
    // A selection made backwards has its start behind its end; the references put the two in
    // document order without changing the caller's bookmarks.
    bool swapped = bookmark::greater(start, end);
    const bookmark& from = swapped ? end : start;
    const bookmark& to = swapped ? start : end;
    tool::ustring text = clipboard_write_selection_text(from, to);
    tool::array<uint8_t> bytes = clipboard_write_html(v, from, to);
    clipboard_write_text(text.c_str(), text.length());
    if (bytes.size() > 0) clipboard_write_html_bytes(bytes.begin(), bytes.size());
}

bool clipboard_write_html_bytes(const uint8_t* bytes, int length) {
    if (length < 0 || (length > 0 && !bytes)) return false;
    UINT format = html_format();
    open_clipboard open;
    if (!open.is_open()) return false;
    hand_over(format, clipboard_block_of(bytes, size_t(length), 1, block_flags));
    // True means that the clipboard was opened. hand_over reports nothing, so a block that could
    // not be made or placed does not show in the result.
    return true;
}

bool clipboard_write_text(const char16_t* characters, int count) {
    if (count < 0 || (count > 0 && !characters)) return false;
    tool::string ansi(characters, count);
    open_clipboard open;
    if (!open.is_open()) return false;
    // The count is in units, so it is doubled for bytes: "abc" takes 6 + 2 bytes here and, if each
    // character converts to one byte, 3 + 1 as CF_TEXT.
    hand_over(CF_UNICODETEXT, clipboard_block_of(characters, size_t(count) * 2, 2, block_flags));
    hand_over(CF_TEXT, clipboard_block_of(ansi.c_str(), size_t(ansi.length()), 1, block_flags));
    return true;
}

bool clipboard_write_image(gool::dib32* image) {
    if (!image || !image->is_valid()) return false;
    open_clipboard open;
    if (!open.is_open()) return false;
    gool::size extent = image->size();
    // Four bytes a pixel make each row a multiple of four, as a DIB requires, so no padding is
    // needed. An image of 10 by 5 has a stride of 40 and 200 bytes of pixels.
    size_t stride = size_t(extent.width) * 4;
    size_t pixels = stride * size_t(extent.height);
    HGLOBAL block = GlobalAlloc(block_flags, sizeof(BITMAPINFOHEADER) + pixels);
    auto* at = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
    if (!at) {
        if (block) GlobalFree(block);
        return true;
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = extent.width;
    // A positive height declares the rows bottom-up, which the copy loop below must match.
    header.biHeight = extent.height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(pixels);
    std::memcpy(at, &header, sizeof header);
    // Bottom row first, whatever order the image keeps its rows in.
    uint8_t* out = at + sizeof header;
    for (int32_t y = extent.height - 1; y >= 0; --y, out += stride)
        std::memcpy(out, image->row_for_read(y), stride);
    // Unlocked before the hand-over, as the block may belong to the clipboard afterwards.
    GlobalUnlock(block);
    hand_over(CF_DIB, block);
    return true;
}

bool clipboard_read_text(tool::ustring& out) {
    // Unicode text is preferred. Once it is listed, a failure to open or lock returns false
    // without trying CF_TEXT, and out is left as it was.
    if (IsClipboardFormatAvailable(CF_UNICODETEXT)) {
        open_clipboard open;
        if (!open.is_open()) return false;
        clipboard_locked_block b(GetClipboardData(CF_UNICODETEXT));
        if (!b.bytes()) return false;
        int n = int(b.units_before_zero(max_read_text));
        tool::ustring text(reinterpret_cast<const char16_t*>(b.bytes()), n);
        for (int i = 0; i < n; ++i) {
            char16_t c = text[i];
            if (visible(c) != c) *text.writable_at(i) = visible(c);
        }
        out = text;
        return true;
    }
    if (IsClipboardFormatAvailable(CF_TEXT)) {
        open_clipboard open;
        if (!open.is_open()) return false;
        clipboard_locked_block b(GetClipboardData(CF_TEXT));
        if (!b.bytes()) return false;
        int n = b.bytes_before_zero(max_read_text);
        tool::string text(reinterpret_cast<const char*>(b.bytes()), n);
        for (int i = 0; i < n; ++i) {
            char c = text[i];
            // The unsigned test comes first because char may be signed: bytes from 0x80 on would
            // then be negative, and visible would turn them into '?'.
            if (uint8_t(c) < 0x20 && visible(c) != c) *text.writable_at(i) = '?';
        }
        out = tool::ustring(text);
        return true;
    }
    return false;
}

bool clipboard_read_image(tool::handle<gool::dib>& out) {
    if (IsClipboardFormatAvailable(CF_DIB)) {
        open_clipboard open;
        if (!open.is_open()) return false;
        clipboard_locked_block b(GetClipboardData(CF_DIB));
        if (!b.bytes()) return false;
        tool::handle<gool::dib> picture = gool::dib_from_packed_dib(b.bytes(), b.size());
        // A DIB that cannot be converted falls through to CF_BITMAP. The clipboard is closed at
        // the end of this block, so the next one can open it again.
        if (picture) {
            out = picture;
            return true;
        }
    }
    if (IsClipboardFormatAvailable(CF_BITMAP)) {
        open_clipboard open;
        if (!open.is_open()) return false;
        HANDLE bitmap = GetClipboardData(CF_BITMAP);
        if (!bitmap) return false;
        // The bitmap stays the clipboard's: the wrapper lets go of it before it goes.
        tool::handle<gool::ddb> wrapper(new gool::ddb(static_cast<HBITMAP>(bitmap)));
        // The result can be true with a null handle in out, so callers have to test the handle
        // too.
        out = wrapper->bitmap ? gool::ddb_to_dib(*wrapper) : tool::handle<gool::dib>();
        wrapper->bitmap = nullptr;
        return true;
    }
    return false;
}

bool clipboard_read_html(tool::array<uint8_t>& out) {
    // This check opens and closes the clipboard by itself, so it has to come before the open
    // below. The content may change in between; the test for a null block covers that.
    if (!(clipboard_available_formats() & clipboard::kind_html)) return false;
    open_clipboard open;
    if (!open.is_open()) return false;
    clipboard_locked_block b(GetClipboardData(html_format()));
    if (!b.bytes()) return false;
    out.clear();
    // The limit leaves room for the added zero within an int size.
    out.append(b.bytes(), b.bytes_before_zero(size_t(INT32_MAX) - 1));
    out.push(0);
    return true;
}

bool clipboard_read_html_document(tool::array<uint8_t>& out, tool::string& source_url) {
    if (!clipboard_read_html(out)) return false;
    int start_html, end_html, start_fragment, end_fragment;
    tool::string url;
    // Without a complete header the whole text is the result, and source_url is not touched.
    if (!clipboard_parse_html_header(start_html, end_html, tool::bytes(out), start_fragment,
                                     end_fragment, url))
        return true;
    // Offsets past the text are cut to it (the zero added by the read is not text).
    int text_length = out.size() - 1;
    if (start_html < 0) start_html = 0;
    if (start_html > text_length) start_html = text_length;
    if (end_html > text_length) end_html = text_length;
    int kept = end_html > start_html ? end_html - start_html : 0;
    // The front goes first, then the size is cut to the document. With 166 bytes of text, start 97
    // and end 166, 69 bytes are kept; the zero added by the read falls away.
    out.remove(0, start_html);
    out.set_size(kept);
    source_url = url;
    return true;
}

bool clipboard_read_url(tool::ustring& url, tool::ustring& title) {
    if (!(clipboard_available_formats() & clipboard::kind_link)) return false;
    open_clipboard open;
    if (!open.is_open()) return false;
    clipboard_locked_block link(GetClipboardData(url_format()));
    // The link bit is also set by a file group alone; there is no url block then, and the read
    // fails here.
    if (!link.bytes()) return false;
    tool::ustring text = link.text(size_t(INT32_MAX) / 2);
    tool::ustring name = text;
    if (!text.is_empty() && IsClipboardFormatAvailable(file_group_format())) {
        clipboard_locked_block files(GetClipboardData(file_group_format()));
        if (files.bytes()) name = clipboard_link_title(text, files.bytes(), files.size());
    }
    // Both results are set only at the end, so a failed read leaves the caller's values alone.
    url = text;
    title = name;
    return true;
}

} // namespace html
