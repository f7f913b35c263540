/* script_callback: runs a Quarl script in a script machine of the host's own, calls one of its
   functions from the host and receives, through a native method of the host, the value the
   script hands back.

       script_callback [N]

   The machine and the values live on the thread that made them: every call below is made on
   it. Exit code 0, or 1 when a step failed. */
#include <vantle_quarl.h>

#include "host_text.h"

#include <stdio.h>
#include <stdlib.h>

static const char script[] = "function squareAndTell(host, n) {\n"
                             "  var square = n * n;\n"
                             "  host.report(square);\n"
                             "  return square + 1;\n"
                             "}\n";

static const QuarlFunctionTable* quarl;

/* host.report(value): the script's call back into the host. Arguments 0 and 1 are `this` and
   the class slot; the script's first argument is number 2. */
static QuarlValue VANTLE_API report(HVM vm) {
    static const VANTLE_UTF16 message[] = {'a', 'n', ' ', 'i', 'n', 't', 'e', 'g', 'e',
                                           'r', ' ', 'i', 's', ' ', 'd', 'u', 'e', 0};
    int value = 0;
    if (quarl->get_argc(vm) < 3 || !quarl->get_int(quarl->get_arg(vm, 2), &value)) {
        quarl->throw_error(vm, message);
        return quarl->undefined_value();
    }
    printf("callback: report(%d)\n", value);
    return quarl->bool_value(true);
}

/* The rows must live as long as the machine: the engine keeps them as the method's value. */
static QuarlMethodRow host_methods[] = {{NULL, "report", report, NULL}, {NULL, NULL, NULL, NULL}};

int main(int argc, char** argv) {
    int n = argc > 1 ? atoi(argv[1]) : 7, answer = 0, ok;
    QuarlClassDef host_class = {0};
    QuarlPinnedValue host;
    QuarlValue global, function, arguments[2], result = 0;
    VANTLE_UTF16* source = utf16_from_utf8(script);
    HVM vm;

    quarl = QuarlAPI();
    vm = quarl->create_vm(-1, 0x800000, 0);
    if (!vm || !source) {
        fprintf(stderr, "script_callback: no script machine\n");
        return 1;
    }
    global = quarl->get_global_namespace(vm);
    /* A native class with the callback method, and one instance of it, pinned so that a
       collection while the script runs neither frees nor loses it. */
    host_class.name = "Host";
    host_class.methods = host_methods;
    quarl->pin(vm, &host);
    host.value = quarl->create_object(vm, quarl->define_class(vm, &host_class, 0));
    ok = quarl->is_native_object(host.value) &&
         quarl->eval_script(vm, global, source, NULL, &result);
    /* The host calls the script's function with the instance and a number. */
    function = ok ? quarl->get_prop(vm, global, quarl->symbol_value("squareAndTell")) : 0;
    if (ok && quarl->is_function(function)) {
        arguments[0] = host.value;
        arguments[1] = quarl->int_value(n);
        ok = quarl->call_function(vm, 0, function, 2, arguments, &result) &&
             quarl->get_int(result, &answer);
    } else {
        ok = 0;
    }
    if (ok)
        printf("squareAndTell(%d) returned %d\n", n, answer);
    else
        fprintf(stderr, "script_callback: the script failed\n");
    quarl->unpin(&host);
    quarl->release_vm(vm);
    free(source);
    return ok ? 0 : 1;
}
