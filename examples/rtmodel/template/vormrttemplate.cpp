// Writes the report template over the example plant model:
// vormrttemplate FOLDER writes FOLDER/plant.docx based on
// ../../home/vorm.dot (as examples/rtmodel sits two levels below the home's
// parent), its diagram's DISPLAY showing FOLDER/../files/pictures/diagram.bmp.
#include <string>
#include <vector>

#include "addin/templates/writerarguments.h"
#include "examples/rtmodel/template/plantreport.h"

namespace {

const vorm::addin::templates::TemplateWriterCall kCall = {
    "vormrttemplate",
    "Usage: vormrttemplate FOLDER\n"
    "\n"
    "Writes the report template over the example plant model, FOLDER/plant.docx\n"
    "(based on ../../home/vorm.dot; its diagram's DISPLAY shows\n"
    "FOLDER/../files/pictures/diagram.bmp). FOLDER is examples/rtmodel of the\n"
    "repository. An existing file is replaced. Exit status: 0 done, 1 the file\n"
    "could not be written, 2 a wrong call.\n"
    "\n"
    "Example:\n"
    "  vormrttemplate examples/rtmodel\n",
    1, 1};

}  // namespace

int main(int argc, char** argv) {
  return vorm::addin::templates::RunTemplateWriter(kCall, argc, argv, [](const std::vector<std::string>& folders) {
    vorm::examples::rtmodel::WritePlantTemplate(folders[0] + "/plant.docx", "../../home/vorm.dot",
                                                folders[0] + "/../files/pictures/diagram.bmp");
  });
}
