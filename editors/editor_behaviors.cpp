// The editors' behaviours in the behaviours' registry: "richtext" (and "plaintext" with it),
// registered by the registrar the editors install before start-up.
#include "editors/plaintext_editor.h"
#include "editors/richtext_editor.h"

// Installs the registrar. Programs that link the static engine take this file in by this
// symbol, since nothing below the editors calls them.
extern "C" void vantle_editor_behaviors_registrar() {
    html::set_editor_behaviors_registrar(register_editor_behaviors);
}

namespace {

// Installed from a static initialiser that runs before the start-up steps, so the behaviours'
// registration finds the registrar.
struct editor_registrar_installer {
    editor_registrar_installer() { vantle_editor_behaviors_registrar(); }
};
const editor_registrar_installer installer __attribute__((init_priority(201)));

} // namespace

void register_editor_behaviors() {
    html::register_builtin<richtext_editor>(html::builtin_behavior::richtext);
    html::register_builtin<plaintext_editor>(html::builtin_behavior::plaintext);
}
