/* A shared library that the library-loading tests load by its path: one exported function. */
__attribute__((visibility("default"))) int platform_fixture_answer(void) {
    return 42;
}
