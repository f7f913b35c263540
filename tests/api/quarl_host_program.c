/* A host written in C that uses only the script engine's function table: it defines a native
   class with a method and a constant, makes an instance, calls the method with arguments and
   reads its extra result, keeps a pinned value across a collection and releases the machine.
   Compiled as C, it also shows that the table's header is C. */
#include "vantle_quarl.h"

#include <string.h>

int quarl_host_program(const QuarlFunctionTable* table);

static const QuarlFunctionTable* api;

/* sum(...): the total of its integer arguments; extra value 1 is how many there were. */
static QuarlValue VANTLE_API sum(HVM vm) {
    int total = 0;
    int argc = api->get_argc(vm);
    int i;
    for (i = 2; i < argc; ++i) {
        int n = 0;
        if (api->get_int(api->get_arg(vm, i), &n)) total += n;
    }
    api->set_extra_value(vm, 1, api->int_value(argc - 2));
    return api->int_value(total);
}

static QuarlMethodRow methods[] = {{NULL, "sum", sum, NULL}, {NULL, NULL, NULL, NULL}};

/* Answers 0, or the number of the step that failed. */
int quarl_host_program(const QuarlFunctionTable* table) {
    static const VANTLE_UTF16 text[] = {'h', 'i', 0};
    QuarlConstantDef constants[2];
    QuarlClassDef def;
    QuarlPinnedValue instance;
    QuarlValue counter, method, out, args[3];
    const VANTLE_UTF16* units = NULL;
    uint32_t length = 0;
    int n = 0;
    bool flag = false;
    HVM vm;

    api = table;
    vm = api->create_vm(-1, 0x800000, 0x800000);
    if (!vm) return 1;
    memset(constants, 0, sizeof constants);
    memset(&def, 0, sizeof def);
    constants[0].name = "LIMIT";
    constants[0].value.integer = 10;
    constants[0].kind = QUARL_CONSTANT_INTEGER;
    def.name = "Counter";
    def.methods = methods;
    def.constants = constants;
    counter = api->define_class(vm, &def, 0);
    if (counter == 0 || !api->is_native_class(vm, counter)) return 2;
    if (!api->get_int(api->get_prop(vm, counter, api->symbol_value("LIMIT")), &n) || n != 10)
        return 3;

    api->pin(vm, &instance);
    instance.value = api->create_object(vm, counter);
    if (!api->is_native_object(instance.value)) return 4;
    method = api->get_prop(vm, instance.value, api->symbol_value("sum"));
    if (!api->is_native_function(method)) return 5;
    args[0] = api->int_value(1);
    args[1] = api->int_value(2);
    args[2] = api->int_value(3);
    if (!api->call_function(vm, instance.value, method, 3, args, &out) || !api->get_int(out, &n) ||
        n != 6)
        return 6;

    out = api->string_value(vm, text, 0);
    if (!api->get_string(out, &units, &length) || length != 2 || units[1] != 'i') return 7;
    if (!api->get_bool(api->bool_value(true), &flag) || !flag || api->get_bool(out, &flag))
        return 8;

    api->collect_garbage(vm);
    if (!api->is_native_object(instance.value) ||
        !api->is_instance_of(instance.value, api->get_prop(vm, api->get_global_namespace(vm),
                                                           api->symbol_value("Counter"))))
        return 9;
    api->unpin(&instance);
    if (instance.vm != NULL) return 10;

    if (!api->set_user_data(vm, &n) || api->get_user_data(vm) != &n) return 11;
    if (api->release_vm(vm) != 0) return 12;
    return 0;
}
