/* A host written in C that loads and evaluates code through the function table only: it
   evaluates text, gets a syntax error back as false with the error value, prints a template
   through host streams, compiles to a host stream and loads the compiled code back, and
   imports a native script library from the folder it sets. */
#include "vantle_quarl.h"

#include <string.h>

typedef bool(VANTLE_API* set_folder_function)(HVM vm, const char* folder);

int quarl_loading_program(const QuarlFunctionTable* table, set_folder_function set_folder,
                          const char* folder);

/* A host stream over a fixed buffer: it reads the text given and records what is written. */
typedef struct buffer_stream {
    QuarlHostStream header;
    int data[512];
    int length;
    int position;
    int closed;
} buffer_stream;

static bool VANTLE_API buffer_get(QuarlHostStream* host, int* character) {
    buffer_stream* s = (buffer_stream*)host;
    if (s->position >= s->length) return false;
    *character = s->data[s->position++];
    return true;
}

static bool VANTLE_API buffer_put(QuarlHostStream* host, int character) {
    buffer_stream* s = (buffer_stream*)host;
    if (s->length >= 512) return false;
    s->data[s->length++] = character;
    return true;
}

static const VANTLE_UTF16 buffer_name_text[] = {'h', 'o', 's', 't', 0};
static const VANTLE_UTF16* VANTLE_API buffer_name(QuarlHostStream* host) {
    (void)host;
    return buffer_name_text;
}

static void VANTLE_API buffer_close(QuarlHostStream* host) {
    ((buffer_stream*)host)->closed += 1;
}

static const QuarlHostStreamFunctions buffer_functions = {buffer_get, buffer_put, buffer_name,
                                                          buffer_close};

static void buffer_init(buffer_stream* s, const char* text) {
    memset(s, 0, sizeof *s);
    s->header.functions = &buffer_functions;
    while (text && *text && s->length < 512)
        s->data[s->length++] = (unsigned char)*text++;
}

static int buffer_equals(const buffer_stream* s, const char* text) {
    int i;
    if ((int)strlen(text) != s->length) return 0;
    for (i = 0; i < s->length; ++i)
        if (s->data[i] != (unsigned char)text[i]) return 0;
    return 1;
}

/* ASCII text as UTF-16 in a static buffer. */
static const VANTLE_UTF16* utf16(const char* text) {
    static VANTLE_UTF16 units[256];
    size_t i;
    for (i = 0; text[i] && i < 255; ++i)
        units[i] = (VANTLE_UTF16)(unsigned char)text[i];
    units[i] = 0;
    return units;
}

static const QuarlFunctionTable* api;

static int eval_int(HVM vm, const char* text, int* n) {
    QuarlValue out = 0;
    return api->eval_script(vm, 0, utf16(text), utf16("host.q"), &out) && api->get_int(out, n);
}

/* Answers 0, or the number of the step that failed. */
int quarl_loading_program(const QuarlFunctionTable* table, set_folder_function set_folder,
                          const char* folder) {
    static buffer_stream source, output, errors, compiled;
    QuarlValue out = 0;
    int n = 0;
    HVM vm;

    api = table;
    vm = api->create_vm(-1, 0x800000, 0x800000);
    if (!vm) return 1;
    buffer_init(&output, NULL);
    buffer_init(&errors, NULL);
    api->set_std_streams(vm, NULL, &output.header, &errors.header);

    if (!eval_int(vm, "1+1", &n) || n != 2) return 2;
    if (api->eval_script(vm, 0, utf16("1 +"), utf16("bad.q"), &out) || !api->is_error(out))
        return 3;
    if (errors.length == 0) /* the error was reported on the error stream */
        return 4;

    /* A template printed on the standard output stream. */
    buffer_init(&source, "a<%= 2 * 3 %>b");
    if (!api->load_script(vm, 0, &source.header, true, &out) || !buffer_equals(&output, "a6b"))
        return 5;

    /* Compiled to a host stream, then loaded from it. */
    buffer_init(&source, "var compiled = 5 * 7;");
    buffer_init(&compiled, NULL);
    if (!api->compile_script(vm, &source.header, &compiled.header, false) || compiled.length < 10 ||
        compiled.data[0] != 'c')
        return 6;
    compiled.position = 0;
    if (!api->load_compiled(vm, &compiled.header) || !eval_int(vm, "compiled", &n) || n != 35)
        return 7;
    buffer_init(&source, "not compiled code");
    if (api->load_compiled(vm, &source.header)) return 8;

    /* Native libraries: none before the host sets the folder, never by a path. */
    if (eval_int(vm, "include library \"quarl_test_library\"; libraryAnswer", &n)) return 9;
    if (!set_folder(vm, folder)) return 10;
    if (eval_int(vm, "include library \"../native_libraries/quarl_test_library\"; 1", &n))
        return 11;
    if (!eval_int(vm, "include library \"quarl_test_library\"; libraryAnswer", &n) || n != 42)
        return 12;
    if (!eval_int(vm, "LibraryTools.twice(21)", &n) || n != 42) return 13;
    /* A second import of the same name is not loaded again. */
    if (!api->eval_script(vm, 0, utf16("include library \"quarl_test_library\";"), utf16("x"),
                          &out))
        return 14;

    if (api->release_vm(vm) != 0) return 15;
    return 0;
}
