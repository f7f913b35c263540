/* A behaviour library for the tests: its factory makes the behaviour "counter", whose callback
   counts the calls it gets and handles every one, and refuses any other name. It reaches the
   engine only through the records it is handed. */
#include "vantle_behavior.h"

#include <string.h>

static int calls;
static char last_element_seen;

static int VANTLE_API counter(void* tag, HELEMENT element, unsigned int group, void* params) {
    (void)group;
    (void)params;
    last_element_seen = element != NULL && tag == (void*)&calls;
    ++calls;
    return 1;
}

__attribute__((visibility("default"))) int VANTLE_API VantleBehaviorFactory(const char* name,
                                                                            HELEMENT element,
                                                                            VantleElementProc* proc,
                                                                            void** tag) {
    (void)element;
    if (strcmp(name, "counter") != 0) return 0;
    *proc = counter;
    *tag = &calls;
    return 1;
}

/* How many calls the behaviours of this library had, and whether the last one came with an
   element and the library's tag. */
__attribute__((visibility("default"))) int native_behavior_library_calls(int* with_element) {
    *with_element = last_element_seen;
    return calls;
}
