// Writes the add-in's shipped templates: vormtemplates HOME [EXAMPLES]
// writes HOME/vorm.dot, HOME/vormmacros.dot and the wizard templates, and,
// given EXAMPLES, the sample template EXAMPLES/sample.docx based on
// ../home/vorm.dot (as the examples folder sits beside home), showing
// EXAMPLES/files/pictures/logo.png in its logo's DISPLAY.
#include <cstdio>
#include <exception>
#include <string>

#include "addin/templates/templatecontent.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "Usage: vormtemplates HOME [EXAMPLES]\n");
    return 2;
  }
  try {
    vorm::addin::templates::WriteHomeTemplates(argv[1]);
    if (argc == 3)
      vorm::addin::templates::WriteSampleTemplate(std::string(argv[2]) + "/sample.docx", "../home/vorm.dot",
                                                  std::string(argv[2]) + "/files/pictures/logo.png");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vormtemplates: %s\n", e.what());
    return 1;
  }
  return 0;
}
