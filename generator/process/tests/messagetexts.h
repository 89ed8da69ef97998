// Message texts for the tests of the document process and the passes: every
// number of the generator's ranges reads "M<number>", with its inserts
// after a blank where the message has them.
#pragma once

namespace gentest {

void LoadGeneratorMessageTexts();

}  // namespace gentest
