// OLE drag and drop in the process: registering windows' drop targets, DoDragDrop's loop over
// injected mouse and key input, releasing media, dropped-file lists and the standard format
// enumerator.
#include "window_fixtures.h"

#include "platform/ole32/ole32_drag.h"
#include "platform/ole32/shell32.h"
#include "platform/ole32/urlmon.h"
#include "platform/user32/host_windows.h"
#include "tests/support/foreign_data_object.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using fixtures::rect;

// OLE for the length of a test.
struct ole_scope {
    // S_FALSE passes as a success too, so a scope may open while OLE is already initialized. The
    // destructor gives back the one initialization taken here.
    ole_scope() { EXPECT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
    ~ole_scope() { OleUninitialize(); }
};

// A drop target that logs its calls ("enter 1 3", "over 9 3", "leave", "drop 1 3": the call,
// the key state and the effect it came with) and answers the effect it is set to.
class logging_target final : public IDropTarget {
public:
    // The out pointer is cleared before the interface is checked, so a caller never sees a stale
    // value after E_NOINTERFACE. A success hands out a reference that the caller must release.
    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDropTarget))
            return E_NOINTERFACE;
        *out = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    // The count starts at zero and never deletes the object, which lives on the stack or in a
    // fixture. It therefore shows exactly the references that others hold at the moment.
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
        EXPECT_NE(data, nullptr);
        // The effect is both input and output: it arrives with the effects the source allows and
        // must be logged before the answer overwrites it.
        note("enter", keys, pt, *effect);
        *effect = answer;
        return S_OK;
    }
    HRESULT DragOver(DWORD keys, POINTL pt, DWORD* effect) override {
        note("over", keys, pt, *effect);
        *effect = answer;
        return S_OK;
    }
    HRESULT DragLeave() override {
        log.push_back("leave");
        return S_OK;
    }
    // Drop answers from a field of its own, so a test can tell whether the final effect came from
    // Drop or from the last DragOver.
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
        EXPECT_NE(data, nullptr);
        note("drop", keys, pt, *effect);
        *effect = drop_answer;
        return S_OK;
    }

    // A log entry leaves out the point, which would clutter the comparisons. The latest one is
    // kept in last_point instead.
    void note(const char* call, DWORD keys, POINTL pt, DWORD effect) {
        log.push_back(std::string(call) + " " + std::to_string(keys) + " " +
                      std::to_string(effect));
        last_point = pt;
    }

    ULONG references = 0;
    DWORD answer = DROPEFFECT_COPY;
    DWORD drop_answer = DROPEFFECT_COPY;
    POINTL last_point{0, 0};
    std::vector<std::string> log;
};

TEST(DragDropRegistration, KeepsOneTargetPerWindowWithAReference) {
    fixtures::window_class windows;
    HWND w = windows.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    logging_target target;
    // This call must stay ahead of the ole_scope below, as it needs a thread on which OLE is not
    // yet initialized.
    EXPECT_EQ(RegisterDragDrop(w, &target), E_OUTOFMEMORY) << "OLE is not initialized";
    ole_scope ole;
    // Even the S_FALSE initialization counts and needs its own OleUninitialize. After that pair
    // the scope's initialization still holds, as the registrations below show.
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE) << "a second initialization";
    OleUninitialize();
    EXPECT_EQ(RegisterDragDrop(w, nullptr), E_INVALIDARG);
    EXPECT_EQ(RegisterDragDrop(reinterpret_cast<HWND>(0x7777), &target), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RegisterDragDrop(w, &target), S_OK);
    EXPECT_EQ(target.references, 1u);
    // The refused second registration takes no reference, since a single revocation brings the
    // count back to zero.
    EXPECT_EQ(RegisterDragDrop(w, &target), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(RevokeDragDrop(w), S_OK);
    EXPECT_EQ(target.references, 0u);
    EXPECT_EQ(RevokeDragDrop(w), DRAGDROP_E_NOTREGISTERED);
    // A window destroyed before its revocation still gives its target back.
    EXPECT_EQ(RegisterDragDrop(w, &target), S_OK);
    DestroyWindow(w);
    // The first revocation after the destruction still finds the registration and releases the
    // target. The second has neither a registration nor a window and reports the invalid handle.
    EXPECT_EQ(RevokeDragDrop(w), S_OK);
    EXPECT_EQ(target.references, 0u);
    EXPECT_EQ(RevokeDragDrop(w), DRAGDROP_E_INVALIDHWND);
}

// Two windows side by side with targets, the second with a child that has none; the drag starts
// from a press in a third window (the source), as in another program.
class DragDropLoop : public ::testing::Test {
protected:
    void SetUp() override {
        left = windows.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
        right = windows.create(WS_POPUP | WS_VISIBLE, rect(100, 0, 200, 100));
        child = windows.create(WS_CHILD | WS_VISIBLE, rect(10, 10, 50, 50), right);
        source_window = windows.create(WS_POPUP | WS_VISIBLE, rect(300, 0, 400, 100));
        ASSERT_EQ(RegisterDragDrop(left, &left_target), S_OK);
        ASSERT_EQ(RegisterDragDrop(right, &right_target), S_OK);
        // Key messages go to the focus window, where the loop takes them.
        SetFocus(source_window);
        // The drag runs inside the handling of the press: DoDragDrop returns when the drag has
        // ended, so the result, the effect and the capture are recorded at that moment. Other
        // messages go on as usual.
        windows.on([this](HWND hwnd, UINT id, WPARAM, LPARAM, LRESULT& out) {
            if (hwnd != source_window || id != WM_LBUTTONDOWN) return false;
            result = DoDragDrop(&data, &source, allowed, &effect);
            capture_after = GetCapture();
            out = 0;
            return true;
        });
    }
    // The targets are declared after the windows and so are destroyed before them. Revoking here
    // releases them while they still exist and OLE is still initialized.
    void TearDown() override {
        RevokeDragDrop(left);
        RevokeDragDrop(right);
        host_run_for(0);
    }

    // Presses in the source window, then the events, 10 ms apart, then runs them all.
    void drag(std::vector<host_input> events) {
        // The pointer moves into the source window before the button goes down, since the button
        // event carries no position of its own.
        std::vector<host_input> all{{1, host_input_kind::mouse_move, 350, 50},
                                    {2, host_input_kind::button_down, 0, 0, VK_LBUTTON}};
        uint32_t t = 2;
        for (host_input e : events) {
            // The events' own times are overwritten: the first comes at 12, the next at 22 and so
            // on. The run then goes on for 100 ms past the last one.
            e.time = t += 10;
            all.push_back(e);
        }
        host_schedule_input(all);
        host_run_for(t + 100);
    }
    // These helpers leave the time at 0 because drag() fills it in.
    static host_input move(int x, int y) { return {0, host_input_kind::mouse_move, x, y}; }
    static host_input key(UINT vk, bool down) {
        return {0, down ? host_input_kind::key_down : host_input_kind::key_up, 0, 0, vk};
    }
    static host_input release() { return {0, host_input_kind::button_up, 0, 0, VK_LBUTTON}; }

    // Members are destroyed in reverse order, so the windows go before OLE is uninitialized, and
    // the clock goes last.
    fixtures::manual_clock clock;
    ole_scope ole;
    fixtures::window_class windows;
    HWND left = nullptr, right = nullptr, child = nullptr, source_window = nullptr;
    logging_target left_target, right_target;
    test_support::logging_drop_source source;
    // Offers nothing: the loop only hands it on.
    test_support::foreign_data_object data;
    // Copy is 1 and move is 2, which together make the 3 seen in the targets' logs.
    DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // The starting values of result, effect and capture_after differ from what the tests expect,
    // so a drag that never ran can't pass for a finished one.
    HRESULT result = E_FAIL;
    DWORD effect = 99;
    HWND capture_after = reinterpret_cast<HWND>(1);
};

TEST_F(DragDropLoop, FollowsTheMouseOverTargetsAndDropsWithTheKeysHeld) {
    // The target answers copy while the mouse moves and move on the drop, so the effect checked
    // below can only be Drop's.
    left_target.drop_answer = DROPEFFECT_MOVE;
    // The logged key states are 1 for the left button and 9 with Ctrl (8) added. The drop logs 0
    // because the button is already up by then. The point (120, 20) lies in the child window,
    // which counts as the right target.
    drag({move(50, 50), key(VK_CONTROL, true), move(60, 50), key(VK_CONTROL, false), move(150, 80),
          move(120, 20), move(60, 60), release()});
    EXPECT_EQ(result, DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_MOVE)) << "the effect Drop answered";
    // Entering, moving with Ctrl, leaving for the other window, its child (no target of its own:
    // the parent's), and back.
    EXPECT_EQ(left_target.log,
              (std::vector<std::string>{"enter 1 3", "over 9 3", "over 9 3", "over 1 3", "leave",
                                        "enter 1 3", "drop 0 3"}));
    EXPECT_EQ(right_target.log, (std::vector<std::string>{"enter 1 3", "over 1 3", "leave"}));
    EXPECT_EQ(left_target.last_point.x, 60);
    EXPECT_EQ(left_target.last_point.y, 60);
    // One question per step, the feedback after each step that went on: none over the source
    // window, then the targets' answers.
    EXPECT_EQ(source.asked.size(), 9u);
    // Nine questions are the step at the start plus the eight events. The last one comes with no
    // button held, which ends the drag, so it gets no feedback and the feedback count stays at
    // eight.
    EXPECT_EQ(source.asked.back(), 0u);
    ASSERT_EQ(source.feedback.size(), 8u);
    EXPECT_EQ(source.feedback[0], 0u);
    EXPECT_EQ(source.feedback[1], DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(capture_after, nullptr) << "the capture goes with the drag";
    // References taken on a target while the drag was over it must all be released by the time the
    // call returns.
    EXPECT_EQ(left_target.references, 1u) << "only the registration's reference is left";
    EXPECT_EQ(right_target.references, 1u);
}

TEST_F(DragDropLoop, EscapeCancelsAndTheTargetHearsTheDragLeave) {
    // Escape ends the drag at once, so the release of the button that follows reaches no target:
    // the log holds a leave and no drop.
    drag({move(50, 50), key(VK_ESCAPE, true), key(VK_ESCAPE, false), release()});
    EXPECT_EQ(result, DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(left_target.log, (std::vector<std::string>{"enter 1 3", "leave"}));
    EXPECT_EQ(capture_after, nullptr);
}

TEST_F(DragDropLoop, ATargetThatAnswersNoEffectGetsNoDrop) {
    left_target.answer = DROPEFFECT_NONE;
    // Releasing the button still ends the drag as a drop for the source. The target, having
    // refused the data, hears a leave instead, and the effect is none.
    drag({move(50, 50), move(55, 50), release()});
    EXPECT_EQ(result, DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(left_target.log, (std::vector<std::string>{"enter 1 3", "over 1 3", "leave"}));
}

TEST_F(DragDropLoop, ADropOutsideEveryTargetHasNoEffect) {
    // No window lies at (500, 300). The left target hears the leave on the way out, and the
    // release then has nobody to tell.
    drag({move(50, 50), move(500, 300), release()});
    EXPECT_EQ(result, DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(left_target.log, (std::vector<std::string>{"enter 1 3", "leave"}));
}

TEST(DragDropCall, RefusesMissingArgumentsAndAThreadWithoutOle) {
    test_support::logging_drop_source source;
    // Offers nothing: the loop only hands it on.
    test_support::foreign_data_object data;
    DWORD effect = 0;
    // The arguments are complete here, so the missing initialization is the sole reason for the
    // failure. The scope must open after this call.
    EXPECT_EQ(DoDragDrop(&data, &source, 1, &effect), CO_E_NOTINITIALIZED);
    ole_scope ole;
    EXPECT_EQ(DoDragDrop(nullptr, &source, 1, &effect), E_INVALIDARG);
    EXPECT_EQ(DoDragDrop(&data, nullptr, 1, &effect), E_INVALIDARG);
    EXPECT_EQ(DoDragDrop(&data, &source, 1, nullptr), E_INVALIDARG);
    // No button is held: the first step drops, on nothing.
    EXPECT_EQ(DoDragDrop(&data, &source, 1, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, 0u);
}

// --- Media. ---

class counted final : public IStream {
public:
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    // The count starts at 1 for the reference that the medium owns. Releasing the medium should
    // bring it to 0, and the object stays alive on the stack for the check.
    ULONG references = 1;
};

TEST(StorageMedium, FreesBlocksUnlessAReleaseObjectKeepsThem) {
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 8);
    // The handle is kept aside because releasing the medium clears its type, and the block's fate
    // is checked afterwards.
    HGLOBAL block = medium.hGlobal;
    ReleaseStgMedium(&medium);
    EXPECT_EQ(GlobalFlags(block), UINT(GMEM_INVALID_HANDLE)) << "freed";
    EXPECT_EQ(medium.tymed, DWORD(TYMED_NULL));
    ReleaseStgMedium(&medium); // cleared: nothing left to release

    counted keeper;
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 8);
    // With a release object set, the medium does not own its block: the release goes to that
    // object and the block stays for its giver to free.
    medium.pUnkForRelease = &keeper;
    block = medium.hGlobal;
    ReleaseStgMedium(&medium);
    EXPECT_EQ(keeper.references, 0u);
    EXPECT_EQ(GlobalSize(block), 8u) << "the giver's block is left alone";
    GlobalFree(block);

    counted stream;
    // The medium is reset whole, so no pointer of the previous case takes part in this one.
    medium = STGMEDIUM{};
    medium.tymed = TYMED_ISTREAM;
    medium.pstm = &stream;
    ReleaseStgMedium(&medium);
    EXPECT_EQ(stream.references, 0u);
    ReleaseStgMedium(nullptr);
}

// --- Dropped files. ---

HGLOBAL block_of(const std::string& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!bytes.empty()) {
        std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
    }
    return h;
}

// The header is 20 bytes long, so an offset of 20 puts the names right behind it. The offset
// counts from the start of the block.
std::string header(DWORD offset, bool wide) {
    DROPFILES d{};
    d.pFiles = offset;
    d.fWide = wide;
    return std::string(reinterpret_cast<const char*>(&d), sizeof d);
}

// The text's own bytes without a closing zero. Callers add the zeros, two bytes for each, and so
// can also build lists that lack them.
std::string wide(const std::u16string& s) {
    return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

// The buffer is one unit larger than the room passed on and filled with a marker character. The
// returned length, which leaves out the closing zero, decides how much of it is read.
std::u16string query(HDROP drop, UINT index, UINT room) {
    std::vector<char16_t> buffer(room + 1, u'#');
    UINT got = DragQueryFileW(drop, index, reinterpret_cast<LPWSTR>(buffer.data()), room);
    EXPECT_LE(got, room);
    return std::u16string(buffer.data(), got);
}

TEST(DroppedFiles, CountsMeasuresAndCopiesTheNames) {
    // "/data/" has 6 units and 994 more follow, which gives the length of 1000 measured below.
    // Copying it whole takes room for 1001, the zero included.
    std::u16string long_path = u"/data/" + std::u16string(994, u'x');
    std::string bytes = header(20, true) + wide(u"/a.txt") + std::string(2, '\0') +
                        wide(long_path) + std::string(2, '\0') + wide(u"/b") + std::string(4, '\0');
    HGLOBAL block = block_of(bytes);
    HDROP drop = reinterpret_cast<HDROP>(block);
    // The index 0xFFFFFFFF asks for the number of names instead of a name.
    EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 3u);
    EXPECT_EQ(DragQueryFileW(drop, 1, nullptr, 0), 1000u) << "the length, without the zero";
    EXPECT_EQ(query(drop, 1, 1001), long_path);
    EXPECT_EQ(query(drop, 0, 4), u"/a.") << "cut to the room, a zero after it";
    EXPECT_EQ(query(drop, 2, 10), u"/b");
    EXPECT_EQ(DragQueryFileW(drop, 3, nullptr, 0), 0u);
    char16_t one = u'#';
    // A null buffer asks for the length, but a real buffer with no room gets 0 and stays
    // untouched.
    EXPECT_EQ(DragQueryFileW(drop, 0, reinterpret_cast<LPWSTR>(&one), 0), 0u);
    EXPECT_EQ(one, u'#') << "no room: nothing written";
    GlobalFree(block);

    // Names in the ANSI code page (UTF-8).
    block = block_of(header(20, false) + "/gr\xc3\xbc\xc3\x9f" + std::string(1, '\0') + "/z" +
                     std::string(2, '\0'));
    drop = reinterpret_cast<HDROP>(block);
    EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    // The name takes 7 bytes in the block and 5 units in the result, as each of its last two
    // letters is a pair of bytes in UTF-8.
    EXPECT_EQ(query(drop, 0, 20), u"/grüß");
    GlobalFree(block);
}

TEST(DroppedFiles, ReadsBadBlocksWithinTheirSize) {
    struct bad_case {
        const char* what;
        std::string bytes;
        UINT count;
        std::u16string first;
    };
    // The block's size limits the reading: an offset of 4000 in a block of 24 bytes gives no
    // names, a name cut off by the end still counts, and a lone last byte is dropped.
    const bad_case cases[] = {
        {"shorter than its header", header(20, true).substr(0, 12), 0, u""},
        {"names beyond the block", header(4000, true) + wide(u"/a"), 0, u""},
        {"no zero after the last name",
         header(20, true) + wide(u"/a") + std::string(2, '\0') + wide(u"/cut"), 2, u"/a"},
        {"half a unit at the end", header(20, true) + wide(u"/a") + "x", 1, u"/a"},
        {"an empty list", header(20, true) + std::string(2, '\0'), 0, u""},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.what);
        HGLOBAL block = block_of(c.bytes);
        HDROP drop = reinterpret_cast<HDROP>(block);
        EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), c.count);
        if (c.count) {
            EXPECT_EQ(query(drop, 0, 50), c.first);
        }
        GlobalFree(block);
    }
    HGLOBAL cut = block_of(cases[2].bytes);
    EXPECT_EQ(query(reinterpret_cast<HDROP>(cut), 1, 50), u"/cut") << "ends at the block's end";
    GlobalFree(cut);
    EXPECT_EQ(DragQueryFileW(nullptr, 0xFFFFFFFF, nullptr, 0), 0u);
    // The block was freed just above; its handle is passed on purely as a value that no longer
    // names a block.
    EXPECT_EQ(DragQueryFileW(reinterpret_cast<HDROP>(cut), 0xFFFFFFFF, nullptr, 0), 0u)
        << "a freed block";
}

// --- The standard format enumerator. ---

TEST(FormatEnumerator, StepsThroughACopyOfTheFormats) {
    // A target device has a variable length: tdSize counts the whole of it, here 8 bytes more than
    // the structure, and a copy has to go by that size.
    auto* device = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(sizeof(DVTARGETDEVICE) + 8));
    std::memset(device, 0, sizeof(DVTARGETDEVICE) + 8);
    device->tdSize = sizeof(DVTARGETDEVICE) + 8;
    device->tdData[0] = 42;
    FORMATETC formats[3] = {{1, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
                            {13, device, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
                            {15, nullptr, DVASPECT_ICON, 0, TYMED_ISTREAM}};
    IEnumFORMATETC* e = nullptr;
    ASSERT_EQ(SHCreateStdEnumFmtEtc(3, formats, &e), S_OK);
    // Freeing the device and clearing the caller's pointer shows that the enumerator copied what
    // the pointer led to and not just the array.
    CoTaskMemFree(device); // the enumerator holds its own copy
    formats[1].ptd = nullptr;

    FORMATETC got[4]{};
    ULONG fetched = 0;
    EXPECT_EQ(e->Next(2, got, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(got[0].cfFormat, 1);
    EXPECT_EQ(got[1].cfFormat, 13);
    ASSERT_NE(got[1].ptd, nullptr);
    EXPECT_EQ(got[1].ptd->tdData[0], 42) << "the device is copied for the caller";
    // A device that Next hands out belongs to the caller, who frees it with CoTaskMemFree.
    CoTaskMemFree(got[1].ptd);
    // The refused call must not move the position: the clone and the next fetch both still start
    // at the third format.
    EXPECT_EQ(e->Next(2, got, nullptr), E_INVALIDARG) << "a count is needed for more than one";

    IEnumFORMATETC* copy = nullptr;
    ASSERT_EQ(e->Clone(&copy), S_OK);
    // Three formats are asked for and one is left, so the call delivers that one and reports
    // S_FALSE with a count of 1.
    EXPECT_EQ(e->Next(3, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].cfFormat, 15);
    EXPECT_EQ(got[0].dwAspect, DWORD(DVASPECT_ICON));
    EXPECT_EQ(e->Next(1, got, nullptr), S_FALSE) << "at the end";
    EXPECT_EQ(e->Reset(), S_OK);
    // The first skip goes from 0 to 2. The second would need two more formats, but just one is
    // left.
    EXPECT_EQ(e->Skip(2), S_OK);
    EXPECT_EQ(e->Skip(2), S_FALSE);
    // The clone goes on from where the original stood.
    EXPECT_EQ(copy->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0].cfFormat, 15);
    void* unknown = nullptr;
    // The query adds a reference, so the clone takes two releases to reach zero. The original
    // counts on its own.
    EXPECT_EQ(copy->QueryInterface(IID_IEnumFORMATETC, &unknown), S_OK);
    EXPECT_EQ(copy->Release(), 1u);
    EXPECT_EQ(copy->Release(), 0u);
    EXPECT_EQ(e->Release(), 0u);

    // A null array is accepted for zero formats and refused below when the count is 1.
    EXPECT_EQ(SHCreateStdEnumFmtEtc(0, nullptr, &e), S_OK) << "an empty list";
    EXPECT_EQ(e->Next(1, got, nullptr), S_FALSE);
    e->Release();
    EXPECT_EQ(SHCreateStdEnumFmtEtc(1, formats, nullptr), E_INVALIDARG);
    EXPECT_EQ(SHCreateStdEnumFmtEtc(1, nullptr, &e), E_INVALIDARG);
}

} // namespace
