// The report template over the example plant model, as code: the program
// vormrttemplate writes it, and the tests compare the committed file with
// what is written here.
#pragma once

#include <string>

namespace vorm::examples::rtmodel {

// Writes the template: an OPEN of the model plant.rtm (relative to the
// folder the word processor runs in, the template's own); its name and documentation; a
// REPEAT over its logical packages with each package's name and
// documentation and a REPEAT over its class diagrams showing each one's
// picture; a REPEAT over the model's use cases with each one's name, rank,
// documentation and a REPEAT over its tool properties (tool, name, value).
// The diagram's DISPLAY shows the picture file `placeholder`, stored in the
// template. Based on the macro template at `macroTemplate` (as the document
// refers to it), stamped as saved.
void WritePlantTemplate(const std::string& path, const std::string& macroTemplate, const std::string& placeholder);

}  // namespace vorm::examples::rtmodel
