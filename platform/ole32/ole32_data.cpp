// The identifiers of the data-transfer and drag-and-drop interfaces, and ReleaseStgMedium.
#include "platform/ole32/ole32_data.h"

#include "platform/ole32/ole32_drag.h"
#include "platform/ole32/urlmon.h"

const IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IEnumFORMATETC = {0x00000103, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

void ReleaseStgMedium(LPSTGMEDIUM pmedium) {
    if (!pmedium) return;
    // The record is cleared before anything is released, so code run by a Release call that looks
    // at it again finds it empty.
    STGMEDIUM medium = *pmedium;
    *pmedium = STGMEDIUM{};
    switch (medium.tymed) {
    case TYMED_HGLOBAL:
        // With a release object the block still belongs to its giver and must not be freed here.
        if (!medium.pUnkForRelease && medium.hGlobal) GlobalFree(medium.hGlobal);
        break;
    case TYMED_FILE:
        if (!medium.pUnkForRelease && medium.lpszFileName) CoTaskMemFree(medium.lpszFileName);
        break;
    case TYMED_ISTREAM:
        // Released even with a release object, because the pointer is a counted reference of its
        // own.
        if (medium.pstm) medium.pstm->Release();
        break;
    case TYMED_ISTORAGE:
        if (medium.pstg) medium.pstg->Release();
        break;
    default:
        break;
    }
    // Comes last, as releasing this object may let its owner dispose of the medium.
    if (medium.pUnkForRelease) medium.pUnkForRelease->Release();
}
