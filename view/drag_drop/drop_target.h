// The window view's part in the system's drag and drop: as drop target it turns a drag over its
// window into exchange events carrying the data the source offers; as drop source it answers the
// modal loop of the drags the view starts. A template over the window view, which derives from
// it; the bodies are instantiated for the window view in view/drag_drop/drop_target.cpp.
#pragma once

#include "core/tool_geometry.h"
#include "core/tool_resource.h"
#include "platform/ole32/ole32_drag.h"
#include "view/clipboard/clipboard_data.h"

#include <atomic>
#include <cstdint>

namespace html {

// Invariants: the reference count counts only the references OLE takes; the object lives as
// long as its view, so Release never deletes it (at 0 it lets go of the drag's data). The
// data is held from DragEnter until DragLeave or the next DragEnter; a Drop keeps it.
template <class VIEW>
class drop_target : public IDropTarget, public IDropSource {
public:
    drop_target() = default;
    drop_target(const drop_target&) = delete;
    drop_target& operator=(const drop_target&) = delete;

    // IUnknown, shared by both interfaces: IID_IUnknown and IID_IDropTarget give the target,
    // IID_IDropSource the source.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IDropTarget. Every call answers S_OK but a Drop without a drag (E_INVALIDARG); a refusal
    // is the effect DROPEFFECT_NONE.
    HRESULT DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                      DWORD* pdwEffect) override;
    HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;

    // IDropSource: Escape cancels, releasing both mouse buttons drops.
    HRESULT QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override;
    HRESULT GiveFeedback(DWORD dwEffect) override;

    IDropTarget* as_drop_target() { return this; }
    IDropSource* as_drop_source() { return this; }

    // Reads the formats the drop target takes from the data object into the data, in order:
    // "HTML Format", CF_UNICODETEXT, "UniformResourceLocatorW" (titled by
    // "FileGroupDescriptorW"), CF_HDROP and "JSON Data Format". Only blocks of global memory
    // without a release object are read, each within its GlobalSize.
    static void read_data_object(IDataObject* source, clipboard::data& into);

    std::atomic<uint32_t> drop_references{0};
    // The effects the source allows after DragEnter, then the effect DragOver answered last.
    uint32_t drop_effect = 0;
    // The last drag position, in the window's client coordinates.
    gool::point drop_point;
    tool::handle<clipboard::data> drop_data;

protected:
    ~drop_target() = default;

private:
    VIEW& owner() { return static_cast<VIEW&>(*this); }
    // The screen point in the client coordinates of the view's window.
    gool::point client_point(POINTL pt);
};

} // namespace html
