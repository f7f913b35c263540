/* A native script library for the tests: its init function defines libraryAnswer = 42 and a
   function twice(n) in the namespace that imports it. It reaches the engine only through the
   function table it is handed. */
#include "vantle_quarl.h"

static QuarlFunctionTable* api;

static QuarlValue VANTLE_API twice(HVM vm) {
    int n = 0;
    if (api->get_argc(vm) < 3 || !api->get_int(api->get_arg(vm, 2), &n))
        return api->undefined_value();
    return api->int_value(2 * n);
}

static QuarlMethodRow methods[] = {{NULL, "twice", twice, NULL}, {NULL, NULL, NULL, NULL}};

__attribute__((visibility("default"))) void VANTLE_API QuarlLibraryInit(HVM vm,
                                                                        QuarlFunctionTable* table) {
    QuarlValue here;
    QuarlClassDef def = {0};
    api = table;
    here = api->get_current_namespace(vm);
    api->set_prop(vm, here, api->symbol_value("libraryAnswer"), api->int_value(42));
    def.name = "LibraryTools";
    def.methods = methods;
    api->define_class(vm, &def, here);
}
