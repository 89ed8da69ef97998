// Writes the add-in's shipped templates: vormtemplates HOME [EXAMPLES]
// writes HOME/vorm.dot, HOME/vormmacros.dot and the wizard templates, and,
// given EXAMPLES, the sample template EXAMPLES/sample.docx based on
// ../home/vorm.dot (as the examples folder sits beside home), showing
// EXAMPLES/files/pictures/logo.png in its logo's DISPLAY.
#include <string>
#include <vector>

#include "addin/templates/templatecontent.h"
#include "addin/templates/writerarguments.h"

namespace {

const vorm::addin::templates::TemplateWriterCall kCall = {
    "vormtemplates",
    "Usage: vormtemplates HOME [EXAMPLES]\n"
    "\n"
    "Writes the templates the installation folder HOME ships: the macro template\n"
    "vorm.dot with the Vorm menu, the macro library vormmacros.dot, the wizard\n"
    "templates and the remote-report templates of HOME/template. Given EXAMPLES, it\n"
    "also writes the sample template EXAMPLES/sample.docx (based on\n"
    "../home/vorm.dot, its logo from EXAMPLES/files/pictures/logo.png).\n"
    "Existing files are replaced. Exit status: 0 done, 1 a file could not be\n"
    "written, 2 a wrong call.\n"
    "\n"
    "Example:\n"
    "  vormtemplates home examples\n",
    1, 2};

}  // namespace

int main(int argc, char** argv) {
  return vorm::addin::templates::RunTemplateWriter(kCall, argc, argv, [](const std::vector<std::string>& folders) {
    vorm::addin::templates::WriteHomeTemplates(folders[0]);
    if (folders.size() == 2)
      vorm::addin::templates::WriteSampleTemplate(folders[1] + "/sample.docx", "../home/vorm.dot",
                                                  folders[1] + "/files/pictures/logo.png");
  });
}
