// The host's references on elements: Vantle_UseElement and Vantle_UnuseElement over the table
// of live elements.
#include "api/include/vantle_dom.h"

#include "api/api_handles.h"
#include "dom/html_element.h"

extern "C" {

VANTLE_EXPORT int VANTLE_API Vantle_UseElement(HELEMENT element) {
    tool::handle<html::block> held = api::element_of(element);
    if (!held) return RESULT_BAD_ELEMENT;
    static_cast<tool::ext_resource*>(held.ptr())->add_ref();
    return RESULT_OK;
}

// The engine's reference held here keeps the element alive while its host count goes down;
// the element is freed, when nothing else holds it, as that reference is dropped.
VANTLE_EXPORT int VANTLE_API Vantle_UnuseElement(HELEMENT element) {
    tool::handle<html::block> held = api::element_of(element);
    if (!held) return RESULT_BAD_ELEMENT;
    static_cast<tool::ext_resource*>(held.ptr())->release();
    return RESULT_OK;
}

} // extern "C"
