// The element classes that other units of the library will bring, standing
// in meanwhile: each is registered under its name, so that a list of tool
// elements or a construction reaches it, and answers that it is not built
// yet instead of being skipped without a word. A class unit that is built
// takes its name out of the list in notbuilt.cpp.
#pragma once

namespace vorm::rt {

// Registers a stand-in for each class of the list that no other unit has
// registered.
void RegisterNotBuiltClasses();

}  // namespace vorm::rt
