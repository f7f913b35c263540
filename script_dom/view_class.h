// The members of the script class `View` (its methods, properties, constants and the hook of
// calls it does not define), added to the class record that the view VM registers.
#pragma once

namespace qrl {

class VM;
struct type_record;

void add_view_members(VM& vm, type_record& record);

} // namespace qrl
