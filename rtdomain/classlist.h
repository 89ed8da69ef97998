// The element classes of the library and the hooks of its units, bound
// once before the first request: the one list in classlist.cpp says which
// classes exist (in registry order), so no class depends on a static
// initialiser the linker might leave out.
#pragma once

namespace vorm::rt {

// Registers every element class and binds the dispatcher's hooks; a second
// call does nothing.
void StartDomainLibrary();

}  // namespace vorm::rt
