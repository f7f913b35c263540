// The script class `RichtextElement`: the class of the objects of elements that the rich-text
// editing behaviours drive. It is an `Element` whose objects behave as element objects; the
// members of its own come with the editors' script surface.
#include "script/vm/native.h"
#include "script/vm/vm.h"
#include "script_dom/element_class.h"
#include "script_dom/xvm.h"

namespace qrl {

void xvm::define_richtext_element_class(VM& vm) {
    const type_record* element = vm.element_type;
    if (!element) vm.raise_error(qrl_error::internal_error);
    type_record* record = vm.define_class(element, "RichtextElement", nullptr, nullptr, nullptr);
    if (!record) vm.raise_error(qrl_error::out_of_memory);
    install_element_handlers(*record);
    record->alternate_types = element->alternate_types;
    vm.richtext_element_type = record;
}

} // namespace qrl
