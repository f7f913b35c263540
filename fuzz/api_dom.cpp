// Fuzz target of the DOM and DOM event exports: a small document in a windowless instance, then
// a run of calls chosen by the input's bytes. Element handles come from the document, from
// elements made and released, from deleted ones and from made-up words; HTML, selector, attribute
// and URL texts come from the input. No call may crash or leak; every answer is a result code.
// Each call reads its input bytes into locals first, in order, so that an input means the same
// calls whatever order a compiler evaluates arguments in.
#include "api/include/vantle_dom.h"
#include "api/include/vantle_dom_events.h"
#include "api/include/vantle_pellik.h"

#include "fuzz/fuzz_startup.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Lists, uneven table rows, an inline style and an input field give the calls different kinds of
// element to meet; the ids and the class let short selectors find something.
const char page[] = "<html><body><ul id=list><li>one</li><li class=b>two</li><li>three</li></ul>"
                    "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>"
                    "<p id=para style='padding:2px'>text <b>bold</b></p><input id=field>"
                    "</body></html>";

// Hands out the input front to back. Once it is used up every byte reads as 0, so a call begun
// near the end still gets defined arguments.
struct reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // From -8 to 39, so that coordinates are also negative: byte 0 gives -8, byte 50 gives -6.
    int small() { return int(byte() % 48) - 8; }
    // A text of up to 40 bytes of the input.
    std::string text() {
        // The first byte is the length, 0 to 40; the text is shorter when the input ends before
        // it.
        size_t n = byte() % 41;
        std::string out;
        while (n-- && more())
            out.push_back(char(byte()));
        return out;
    }
    // Widens byte by byte without decoding UTF-8, so there is one unit per byte. Where char is
    // signed, bytes from 0x80 on are sign-extended: 0x80 becomes 0xFF80.
    std::u16string wide() {
        std::string t = text();
        return std::u16string(t.begin(), t.end());
    }
};

// The result codes lie between -1 and 5. Anything else aborts, which the fuzzer reports as a
// crash; a failure code within the range is an accepted answer.
void check(int result) {
    if (result < -1 || result > 5) std::abort();
}

// The handles later calls choose from. Being in elements gives no reference, so an entry may
// outlive its element, and one element may be listed more than once; only the entries of held are
// owed a release.
struct pool {
    std::vector<HELEMENT> elements;
    std::vector<HELEMENT> held; // made by the run, with the host's reference

    // The first byte chooses: FF is null, FE and FD build a made-up handle from one more byte (FE
    // with 3 gives 0x30003), and the rest index the pool modulo its size. With 10 elements, byte
    // 23 picks number 3.
    HELEMENT pick(reader& in) {
        uint8_t b = in.byte();
        if (b == 0xFF) return nullptr;
        if (b == 0xFE) return reinterpret_cast<HELEMENT>(uintptr_t(in.byte()) * 0x10001u);
        if (b == 0xFD) return reinterpret_cast<HELEMENT>((uintptr_t(0xA1) << 56) | in.byte());
        if (elements.empty()) return nullptr;
        return elements[b % elements.size()];
    }
    void add(HELEMENT e) {
        // Handles beyond 256 are dropped here without harm to ownership, since held is filled
        // separately.
        if (e && elements.size() < 256) elements.push_back(e);
    }
};

// Selector callback that collects what is found. It stops the walk once the pool has more than 200
// handles, which leaves room below the limit of 256 for elements made later.
int VANTLE_API keep_found(HELEMENT e, void* param) {
    pool* p = static_cast<pool*>(param);
    p->add(e);
    return p->elements.size() > 200 ? 1 : 0;
}

// The param points to a counter of the comparisons in this sort, which decides when the answer
// ignores the handles.
int VANTLE_API compare_handles(HELEMENT a, HELEMENT b, void* param) {
    // Inconsistent on purpose every so often: the sort must still keep every child.
    unsigned int& n = *static_cast<unsigned int*>(param);
    ++n;
    // Every fifth answer comes from the counter alone: the 5th call says 1, the 10th 0 and the
    // 15th -1, whatever the two elements are.
    if (n % 5 == 0) return int(n % 3) - 1;
    return a < b ? -1 : a > b ? 1 : 0;
}

void VANTLE_API ignore_text(const VANTLE_UTF16*, unsigned int, void*) {}
void VANTLE_API ignore_bytes(const uint8_t*, unsigned int, void*) {}

// The tag is a small number carried as a pointer and must not be dereferenced. Its lowest bit is
// the answer, so handlers attached with odd tags return 1 and those with even tags 0, except for
// the subscriptions request, which gets 0 with its params left untouched.
int VANTLE_API handler(void* tag, HELEMENT element, unsigned int group, void* params) {
    (void)element;
    (void)params;
    unsigned int answer = reinterpret_cast<uintptr_t>(tag) & 0xFF;
    if (group == VANTLE_SUBSCRIPTIONS_REQUEST) return 0;
    return int(answer & 1);
}

// Makes one step: a byte or two for the element, one for the kind of call, then whatever arguments
// that call reads. The element may be null, made up or deleted, and is passed on without a test,
// because refusing it is the engine's part. Elements that come back join the pool for later steps.
void run_call(reader& in, pool& p) {
    HELEMENT e = p.pick(in);
    HELEMENT out = nullptr;
    unsigned int n = 0;
    int flag = 0;
    const VANTLE_UTF16* text = nullptr;
    const char* bytes = nullptr;
    // Remainders 0 to 38 have their own case and 39 falls to the default. Changing the modulus or
    // the case numbers changes what saved inputs do.
    switch (in.byte() % 40) {
    case 0:
        check(VantleGetParentElement(e, &out));
        p.add(out);
        break;
    case 1:
        check(VantleGetNthChild(e, in.byte() % 6, &out));
        p.add(out);
        break;
    case 2:
        check(VantleGetChildrenCount(e, &n));
        break;
    case 3: {
        std::string name = in.text();
        std::u16string value = in.wide();
        // An even byte passes null in place of the value, which is a different call from passing
        // an empty text.
        check(VantleSetAttributeByName(e, name.c_str(), in.byte() & 1 ? value.c_str() : nullptr));
        break;
    }
    case 4: {
        std::string name = in.text();
        check(VantleGetAttributeByName(e, name.c_str(), &text));
        check(VantleGetNthAttribute(e, in.byte() % 4, &bytes, &text));
        break;
    }
    case 5: {
        std::string selector = in.text();
        check(VantleSelectElements(e, selector.c_str(), keep_found, &p));
        break;
    }
    case 6: {
        std::string selector = in.text();
        check(VantleSelectParent(e, selector.c_str(), in.byte() % 4, &out));
        p.add(out);
        break;
    }
    case 7: {
        std::string html = in.text();
        // The length is passed along, so zero bytes inside the markup reach the parser instead of
        // ending it.
        check(VantleSetElementHtml(e, reinterpret_cast<const uint8_t*>(html.data()),
                                   unsigned(html.size()), in.byte() % 8));
        break;
    }
    case 8:
        check(VantleGetElementHtml(e, &bytes, in.byte() & 1));
        check(VantleGetElementHtmlCB(e, 1, ignore_bytes, nullptr));
        break;
    case 9: {
        std::u16string t = in.wide();
        check(VantleSetElementText(e, t.c_str(), unsigned(t.size())));
        break;
    }
    case 10:
        check(VantleGetElementText(e, &text));
        check(VantleGetElementTextCB(e, ignore_text, nullptr));
        break;
    case 11: {
        VANTLE_UTF16 buffer[8];
        // At most 8, the units the buffer has; a larger number would let the engine write past it.
        // The null buffer below can meet a size that is not zero.
        n = in.byte() % 9;
        check(VantleGetElementRawText(e, in.byte() & 1 ? buffer : nullptr, &n));
        break;
    }
    case 12: {
        VantleDomRect r;
        check(VantleGetElementLocation(e, &r, in.byte()));
        break;
    }
    case 13: {
        VantleDomPoint a, c;
        VantleDomRect r;
        check(VantleGetScrollInfo(e, &a, &r, &c));
        int x = in.small();
        int y = in.small();
        check(VantleSetScrollPos(e, x, y, in.byte() & 1));
        break;
    }
    case 14:
        check(VantleScrollToView(e, in.byte()));
        break;
    case 15: {
        int a = 0, b = 0;
        check(VantleGetElementIntrinsicWidths(e, &a, &b));
        // Widths from -64 to 312 in steps of 8, so negative ones occur too.
        check(VantleGetElementIntrinsicHeight(e, in.small() * 8, &a));
        break;
    }
    case 16:
        check(VantleUpdateElement(e, 0));
        break;
    case 17: {
        std::string tag = in.text();
        std::u16string t = in.wide();
        // Success hands the host a reference, so the element goes into held as well as the pool,
        // and the end of the run releases it.
        if (VantleCreateElement(tag.c_str(), t.c_str(), &out) == RESULT_OK) {
            p.add(out);
            p.held.push_back(out);
        }
        break;
    }
    case 18:
        if (VantleCloneElement(e, &out) == RESULT_OK) {
            p.add(out);
            p.held.push_back(out);
        }
        break;
    case 19: {
        // Drawn from the same pool, so the parent can be the element itself or one of its own
        // descendants.
        HELEMENT parent = p.pick(in);
        check(VantleInsertElement(e, parent, in.byte() % 8));
        break;
    }
    case 20:
        check(VantleDetachElement(e));
        break;
    case 21:
        check(VantleDeleteElement(e));
        break;
    case 22: {
        unsigned int calls = 0;
        unsigned int first = in.byte() % 8;
        check(VantleSortElements(e, first, in.byte() % 12, compare_handles, &calls));
        break;
    }
    case 23:
        check(VantleSwapElements(e, p.pick(in)));
        break;
    case 24: {
        std::u16string t = in.wide();
        // The text is followed by 0 to 39 zero units of spare room. With none the buffer has no
        // terminator, and only the size passed tells the engine where it ends.
        std::vector<VANTLE_UTF16> buffer(t.begin(), t.end());
        buffer.resize(buffer.size() + in.byte() % 40);
        check(VantleCombineURL(e, buffer.data(), unsigned(buffer.size())));
        break;
    }
    case 25: {
        std::string name = in.text();
        std::u16string value = in.wide();
        check(VantleSetStyleAttribute(e, name.c_str(), in.byte() & 1 ? value.c_str() : nullptr));
        check(VantleGetStyleAttribute(e, name.c_str(), &text));
        break;
    }
    case 26: {
        // One of 0, 10 or 20.
        unsigned int ms = in.byte() % 3 * 10;
        check(VantleSetTimer(e, ms, in.byte()));
        break;
    }
    case 27:
        // Taken and released in one step, so that the capture is not left to steer later mouse
        // input.
        check(VantleSetCapture(e));
        check(VantleReleaseCapture(e));
        break;
    case 28:
        check(VantleAttachEventHandler(e, handler, reinterpret_cast<void*>(uintptr_t(in.byte()))));
        break;
    case 29:
        // The tag is drawn anew, so this often names a handler that was not attached to the
        // element.
        check(VantleDetachEventHandler(e, handler, reinterpret_cast<void*>(uintptr_t(in.byte()))));
        break;
    case 30: {
        unsigned int code = in.byte();
        HELEMENT source = p.pick(in);
        check(VantleSendEvent(e, code, source, in.byte(), &flag));
        break;
    }
    case 31: {
        unsigned int code = in.byte();
        HELEMENT source = p.pick(in);
        check(VantlePostEvent(e, code, source, in.byte()));
        break;
    }
    case 32: {
        VantleMouseInput m{};
        m.cmd = in.byte() % 8;
        m.target = e;
        // Elements of a braced list are evaluated left to right, so x is read before y here,
        // unlike the arguments of a function call.
        m.pos = {in.small(), in.small()};
        m.pos_view = {in.small(), in.small()};
        m.button_state = in.byte() % 4;
        check(VantleTraverseUIEvent(VANTLE_UI_MOUSE, &m, &flag));
        break;
    }
    case 33: {
        // Any kind with a record large enough for either kind: a host passes the record of the
        // kind it names.
        union {
            VantleMouseInput mouse;
            VantleKeyInput key;
        } record{};
        record.key.cmd = in.byte() % 3;
        record.key.target = e;
        record.key.key_code = in.byte();
        check(VantleTraverseUIEvent(in.byte() % 4, &record, &flag));
        break;
    }
    case 34: {
        VantleMethodParams m{in.byte()};
        check(VantleCallBehaviorMethod(e, &m));
        std::string name = in.text();
        check(VantleCallScriptingMethod(e, name.c_str(), nullptr, 0, nullptr));
        break;
    }
    case 35: {
        VantleValue v{};
        (void)ValueInit(&v);
        // What was read is written back to the same element. The value is initialised before and
        // cleared after, whether or not the two calls succeed, so nothing it holds leaks.
        check(VantleGetValue(e, &v));
        check(VantleSetValue(e, &v));
        (void)ValueClear(&v);
        uint32_t words[2];
        check(VantleGetElementNamespace(e, words));
        break;
    }
    case 36: {
        // Data URLs only: the run stays within the process.
        std::u16string url = u"data:text/html," + in.wide();
        unsigned int kind = in.byte() % 9;
        check(VantleRequestElementData(e, url.c_str(), kind, p.pick(in)));
        break;
    }
    case 37: {
        std::u16string url = u"data:," + in.wide();
        // The second pair has a null value, and the count passed below, 0 to 2, stays within the
        // array.
        VantleRequestParam pairs[2] = {{u"a", u"1"}, {u"b", nullptr}};
        unsigned int kind = in.byte() % 9;
        unsigned int type = in.byte() % 6;
        check(VantleHttpRequest(e, url.c_str(), kind, type, pairs, in.byte() % 3));
        break;
    }
    case 38:
        check(VantleIsElementVisible(e, &flag));
        check(VantleIsElementEnabled(e, &flag));
        check(VantleGetElementState(e, &n));
        check(VantleControlGetType(e, &n));
        check(VantleGetElementType(e, &bytes));
        // Attributes are cleared only for a zero byte; otherwise the call gets null. Clearing them
        // more often would soon strip the page of the ids and classes that selectors look for.
        check(VantleClearAttributes(in.byte() == 0 ? e : nullptr));
        break;
    default: {
        HELEMENT anchor = p.pick(in);
        check(VantleShowPopup(e, anchor, in.byte() % 24));
        check(VantleHidePopup(e));
        break;
    }
    }
}

} // namespace

// Builds a fresh instance and pool for each input, so no state of the host's carries over from one
// input to the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    HPELLIK instance = PellikCreateInstance();
    if (!instance) return 0;
    // The size leaves out the terminating zero of the page text.
    if (PellikLoadFromBytes(instance, u"file:///fuzz/page.htm",
                            reinterpret_cast<const uint8_t*>(page), sizeof page - 1) != 0 ||
        PellikReplace(instance, nullptr, 0, 0, 300, 200) != 0) {
        (void)PellikDestroyInstance(instance);
        return 0;
    }
    pool p;
    HELEMENT root = nullptr;
    if (PellikGetRootElement(instance, &root) == 0) p.add(root);
    // Fills the pool with the page's elements before the first step. If no root was had, this is a
    // call on null, which must still answer with a result code.
    check(VantleSelectElements(root, "*", keep_found, &p));
    // A deleted element's handle stays in the pool.
    HELEMENT gone = nullptr;
    // The only reference is given back at once, and the handle is kept out of held, since the loop
    // at the end would otherwise release it a second time.
    if (VantleCreateElement("div", nullptr, &gone) == RESULT_OK) {
        p.add(gone);
        (void)Vantle_UnuseElement(gone);
    }
    reader in{data, size};
    // At most 200 steps. A step uses at least two bytes, and one that starts on the last byte
    // finishes on zeros.
    for (int step = 0; step < 200 && in.more(); ++step)
        run_call(in, p);
    // One release for each successful create or clone, made while the instance still exists.
    for (HELEMENT e : p.held)
        (void)Vantle_UnuseElement(e);
    (void)PellikDestroyInstance(instance);
    return 0;
}
