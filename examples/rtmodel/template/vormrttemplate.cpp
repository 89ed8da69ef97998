// Writes the report template over the example plant model:
// vormrttemplate FOLDER writes FOLDER/plant.docx based on
// ../../home/vorm.dot (as examples/rtmodel sits two levels below the home's
// parent), its diagram's DISPLAY showing FOLDER/../files/pictures/diagram.bmp.
#include <cstdio>
#include <exception>
#include <string>

#include "examples/rtmodel/template/plantreport.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: vormrttemplate FOLDER\n");
    return 2;
  }
  try {
    vorm::examples::rtmodel::WritePlantTemplate(std::string(argv[1]) + "/plant.docx", "../../home/vorm.dot",
                                                std::string(argv[1]) + "/../files/pictures/diagram.bmp");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vormrttemplate: %s\n", e.what());
    return 1;
  }
  return 0;
}
