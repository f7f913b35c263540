// Drags the view starts: the data object that offers a clipboard data's text and HTML, and
// html::view::do_drag_drop dropping on the view's own window or cancelled with Escape.
#include "tests/view/drag_drop_fixtures.h"

#include "platform/kernel32/kernel32_global.h"
#include "platform/user32/user32_clipboard.h"
#include "view/clipboard/clipboard.h"
#include "view/drag_drop/drop_data_object.h"

#include <cstring>
#include <string>

namespace {

using namespace drag_drop_test;

// Gives the request a plain data object serves: no target device, the content aspect and lindex -1
// for the whole of the data. The refused cases below each depart from it in one respect.
FORMATETC format_of(UINT format, DWORD tymed = TYMED_HGLOBAL) {
    return FORMATETC{CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, -1, tymed};
}

// The bytes of a medium's block, the medium then released.
std::string take_block(STGMEDIUM& medium) {
    EXPECT_EQ(medium.tymed, DWORD(TYMED_HGLOBAL));
    // With no release object, ReleaseStgMedium frees the block itself, so the bytes must be copied
    // out before that call.
    EXPECT_EQ(medium.pUnkForRelease, nullptr);
    // The length is the whole block's and not a search for a zero, so terminators are part of the
    // result and the expected strings have to count them.
    std::string bytes(static_cast<const char*>(GlobalLock(medium.hGlobal)),
                      GlobalSize(medium.hGlobal));
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return bytes;
}

// A null argument leaves that item out. Text goes in before HTML, and the order matters because
// the data object lists its formats in item order.
tool::handle<html::clipboard::data> text_and_html(const char16_t* text, const char* markup) {
    tool::handle<html::clipboard::data> d(new html::clipboard::data());
    if (text) {
        tool::ustring t(text);
        d->add_item(new html::clipboard::text_item(t.c_str(), t.length()));
    }
    if (markup) d->add_item(new html::clipboard::html_item(markup, int(std::strlen(markup))));
    return d;
}

TEST(DropDataObject, RendersTheFirstItemOfEachKindOnNewBlocks) {
    tool::handle<html::clipboard::data> d = text_and_html(u"Grüße", "<b>hi</b>");
    d->add_item(new html::clipboard::text_item(u"second", 6));
    tool::handle<html::clipboard::json_item> json(new html::clipboard::json_item());
    d->add_item(json);
    auto* object = new html::drop_data_object(d.ptr());
    EXPECT_EQ(object->AddRef(), 1u) << "the creator adds the first reference";
    // Text gives CF_TEXT then CF_UNICODETEXT; a second text item lists them again; JSON none.
    std::vector<UINT> listed;
    for (const FORMATETC& f : object->formats)
        listed.push_back(f.cfFormat);
    EXPECT_EQ(listed, (std::vector<UINT>{CF_TEXT, CF_UNICODETEXT, html::clipboard_html_format(),
                                         CF_TEXT, CF_UNICODETEXT}));

    STGMEDIUM medium;
    FORMATETC f = format_of(html::clipboard_html_format());
    ASSERT_EQ(object->GetData(&f, &medium), S_OK);
    // Nine characters of markup and the terminating zero make 10 bytes.
    EXPECT_EQ(take_block(medium), std::string("<b>hi</b>", 10));
    f = format_of(CF_TEXT);
    ASSERT_EQ(object->GetData(&f, &medium), S_OK);
    // G, r, two bytes each for ü and ß, e and the zero make 8. The literal is split before the e
    // because "\x9fe" would be read as a single hex escape.
    EXPECT_EQ(take_block(medium), std::string("Gr\xc3\xbc\xc3\x9f"
                                              "e\0",
                                              8))
        << "the ANSI code page, UTF-8 here";
    // The tymed of a request is a mask: one bit that the object can serve is enough, and
    // take_block checks that the medium comes back as TYMED_HGLOBAL alone.
    f = format_of(CF_UNICODETEXT, TYMED_HGLOBAL | TYMED_ISTREAM);
    ASSERT_EQ(object->GetData(&f, &medium), S_OK);
    EXPECT_EQ(take_block(medium), test_support::utf16_bytes(u"Grüße"))
        << "the first text item, length x 2 + 2 bytes";

    // Requests that no listed format serves.
    struct refused_case {
        const char* what;
        FORMATETC format;
    };
    const refused_case refused[] = {
        {"a stream only", format_of(CF_TEXT, TYMED_ISTREAM)},
        {"another aspect", {CF_TEXT, nullptr, DVASPECT_ICON, -1, TYMED_HGLOBAL}},
        {"one page", {CF_TEXT, nullptr, DVASPECT_CONTENT, 0, TYMED_HGLOBAL}},
        {"a format not listed", format_of(CF_HDROP)},
    };
    for (const refused_case& c : refused) {
        SCOPED_TRACE(c.what);
        FORMATETC asked = c.format;
        // A value that GetData must overwrite, so that the check for TYMED_NULL can't pass on a
        // medium left untouched.
        medium.tymed = 77;
        EXPECT_EQ(object->GetData(&asked, &medium), DV_E_FORMATETC);
        EXPECT_EQ(medium.tymed, DWORD(TYMED_NULL)) << "the medium is cleared";
        EXPECT_EQ(medium.hGlobal, nullptr);
        // S_FALSE is a success code, so a caller that tests with SUCCEEDED would take this refusal
        // for a yes; compare with S_OK.
        EXPECT_EQ(object->QueryGetData(&asked), S_FALSE);
    }
    f = format_of(CF_UNICODETEXT);
    EXPECT_EQ(object->QueryGetData(&f), S_OK);
    EXPECT_EQ(object->Release(), 0u);
}

TEST(DropDataObject, EnumeratesItsFormatsAndRefusesWhatItDoesNotDo) {
    tool::handle<html::clipboard::data> d = text_and_html(nullptr, "<i>only</i>");
    d->add_item(new html::clipboard::text_item(u"t", 1));
    auto* object = new html::drop_data_object(d.ptr());
    object->AddRef();

    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(object->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC got[4]{};
    ULONG fetched = 0;
    // Asking for four when there are three gives S_FALSE along with the three that were fetched,
    // hence the separate check of the count.
    EXPECT_EQ(formats->Next(4, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 3u);
    EXPECT_EQ(got[0].cfFormat, html::clipboard_html_format());
    EXPECT_EQ(got[1].cfFormat, CF_TEXT);
    EXPECT_EQ(got[2].cfFormat, CF_UNICODETEXT);
    for (ULONG i = 0; i < fetched; ++i) {
        EXPECT_EQ(got[i].tymed, DWORD(TYMED_HGLOBAL));
        EXPECT_EQ(got[i].dwAspect, DWORD(DVASPECT_CONTENT));
        EXPECT_EQ(got[i].lindex, -1);
        EXPECT_EQ(got[i].ptd, nullptr);
    }
    formats->Release();
    // Starts as a non-null junk pointer to show that the refusing call writes null to it.
    formats = reinterpret_cast<IEnumFORMATETC*>(1);
    EXPECT_EQ(object->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
    EXPECT_EQ(formats, nullptr);

    FORMATETC in = format_of(CF_TEXT);
    DVTARGETDEVICE device{};
    // A target device is set on the input only, so that the null in the output below shows it was
    // dropped and not carried over.
    in.ptd = &device;
    FORMATETC out{};
    EXPECT_EQ(object->GetCanonicalFormatEtc(&in, &out), DATA_S_SAMEFORMATETC);
    EXPECT_EQ(out.cfFormat, CF_TEXT);
    EXPECT_EQ(out.ptd, nullptr);
    STGMEDIUM medium{};
    EXPECT_EQ(object->GetDataHere(&in, &medium), E_NOTIMPL);
    EXPECT_EQ(object->SetData(&in, &medium, TRUE), E_NOTIMPL);
    DWORD connection = 0;
    EXPECT_EQ(object->DAdvise(&in, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(object->DUnadvise(1), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(object->EnumDAdvise(nullptr), OLE_E_ADVISENOTSUPPORTED);

    void* as = reinterpret_cast<void*>(1);
    EXPECT_EQ(object->QueryInterface(IID_IDropTarget, &as), E_NOINTERFACE);
    EXPECT_EQ(as, nullptr);
    EXPECT_EQ(object->QueryInterface(IID_IDataObject, nullptr), E_POINTER);
    EXPECT_EQ(object->QueryInterface(IID_IDataObject, &as), S_OK);
    EXPECT_EQ(as, static_cast<IDataObject*>(object));
    // The successful QueryInterface added a second reference, which goes here; the next Release
    // gives up the creator's own.
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(object->Release(), 0u);
}

// Starts a drag of its data from its element on a press and keeps the answer.
class drag_starter : public html::ctl {
public:
    tool::string name() const override { return tool::string("drag-drop-starter"); }
    int class_number() const override { return 1; }
    // The press is handled on the way up only, so one press starts one drag. do_drag_drop returns
    // when the drag is over, so the rest of the scripted input is consumed inside this call and
    // both results are stored after the drop or the cancel.
    bool on_mouse(html::view* v, html::block* e, html::event_mouse& ev) override {
        if ((ev.code() & html::SINKING) || ev.plain_code() != html::MOUSE_DOWN) return false;
        answer = v->do_drag_drop(e, data.ptr(), allowed);
        source_after = v->drag_source_element.ptr();
        return true;
    }
    tool::handle<html::clipboard::data> data;
    uint32_t allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // 99 is none of the answers the tests expect (-1, 0, 1 and 2), so a press that never arrived
    // shows up as a failure.
    int answer = 99;
    // Starts non-null so that the null expected after a drag must have been written by on_mouse.
    html::block* source_after = reinterpret_cast<html::block*>(1);
};

class ViewDrag : public DragDrop {
protected:
    // The base goes first because by_id needs the loaded page. The drag starts in band a, y 0 to
    // 100, and is heard in band c, y 200 to 300; band b between them has no behaviour attached.
    void SetUp() override {
        DragDrop::SetUp();
        starter = new drag_starter();
        starter->data = text_and_html(u"dragged", "<b>dragged</b>");
        attach(by_id(u"a"), starter.ptr());
        taker = new exchange_taker();
        attach(by_id(u"c"), taker.ptr());
    }
    tool::handle<drag_starter> starter;
    tool::handle<exchange_taker> taker;
};

TEST_F(ViewDrag, ADragDroppedOnTheViewsOwnWindowCarriesItsSource) {
    for (bool control : {false, true}) {
        SCOPED_TRACE(control ? "with control" : "without control");
        // last() searches the whole log, so without this the second round could find the first
        // round's drop.
        taker->log.clear();
        // Past the double-click time, so that the press is a press again.
        run_for(1000);
        input_script script;
        // The press at (50, 50) lands in band a and starts the drag; the moves after it feed the
        // running drag. Control goes down before the pointer reaches band c and up only after the
        // button, so it is held at the moment of the drop.
        script.move(50, 50).press().move(50, 150);
        if (control) script.key(VK_CONTROL, true);
        script.move(50, 250).move(60, 260).release();
        if (control) script.key(VK_CONTROL, false);
        script.run();
        // The answer is the effect of the drop: both copy and move are allowed, control picks copy
        // (1) and no key gives move (2).
        EXPECT_EQ(starter->answer, control ? 1 : 2);
        EXPECT_EQ(starter->source_after, nullptr) << "the source element goes with the drag";
        const heard_exchange* drop = taker->last(html::X_DROP);
        ASSERT_NE(drop, nullptr);
        EXPECT_EQ(drop->source, by_id(u"a"));
        EXPECT_EQ(drop->effect, DWORD(control ? DROPEFFECT_COPY : DROPEFFECT_MOVE));
        // Read back through the data object: "HTML Format", then the UTF-16 text.
        ASSERT_EQ(drop->data->items.size(), 2);
        // HTML comes first here although text_and_html added the text first: the order is that of
        // reading the formats back, not that of the source's items.
        EXPECT_EQ(drop->data->items[0]->kind, html::clipboard::kind_html);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(drop->data->items[0]->as_bytes().start),
                              size_t(drop->data->items[0]->as_bytes().length)),
                  "<b>dragged</b>");
        EXPECT_EQ(
            text_of(static_cast<html::clipboard::text_item*>(drop->data->items[1].ptr())->text),
            u"dragged");
    }
}

TEST_F(ViewDrag, EscapeCancelsTheViewsDrag) {
    input_script script;
    script.move(50, 50).press().move(50, 250).move(55, 250).key(VK_ESCAPE, true);
    // The key and the button come up after the drag has ended, so neither stays down once the
    // script is over.
    script.key(VK_ESCAPE, false).release();
    script.run();
    EXPECT_EQ(starter->answer, 0);
    // The log ends with the leave and holds no X_DROP: the cancel reaches the element under the
    // pointer as a departure.
    EXPECT_EQ(taker->codes(), (std::vector<uint32_t>{html::X_DRAG_ENTER, html::X_DRAG, html::X_DRAG,
                                                     html::X_DRAG_LEAVE}));
    EXPECT_EQ(taker->last(html::X_DRAG)->source, by_id(u"a"));
    EXPECT_FALSE(view()->drag_source_element);
}

TEST_F(ViewDrag, AnElementThatRefusesGivesNoEffectAndNoDrag) {
    taker->takes = false;
    input_script script;
    script.move(50, 50).press().move(50, 250).move(55, 250).release();
    script.run();
    // The same answer as for a cancelled drag, so 0 alone doesn't tell a caller which of the two
    // happened.
    EXPECT_EQ(starter->answer, 0) << "dropped with no effect";
    // Data of another kind than a clipboard data cannot be dragged.
    tool::handle<tool::resource> other(new tool::resource());
    // These calls are made with no input scripted: -1 reports data that can't be dragged, as
    // distinct from the 0 of a drag that ran without effect.
    EXPECT_EQ(view()->do_drag_drop(by_id(u"a"), other.ptr(), 1), -1);
    EXPECT_EQ(view()->do_drag_drop(by_id(u"a"), nullptr, 1), -1);
}

} // namespace
