// The script classes `Vantle` (the engine's version, the user's and the machine's names, and
// opening documents with the desktop) and `Spell` (a hunspell checker over a dictionary pair).
#pragma once

namespace qrl {

class VM;

void register_vantle_class(VM& vm);
void register_spell_class(VM& vm);

} // namespace qrl
