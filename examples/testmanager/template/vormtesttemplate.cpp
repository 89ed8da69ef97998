// Writes the report templates over the example test project:
// vormtesttemplate FOLDER writes FOLDER/testreport.docx based on
// ../../home/vorm.dot (as examples/testmanager sits two levels below the
// home's parent) and FOLDER/remote/Gorvane/test-report.doc for the remote
// report.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "examples/testmanager/template/testreport.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: vormtesttemplate FOLDER\n");
    return 2;
  }
  try {
    const std::string folder = argv[1];
    vorm::examples::testmanager::WriteTestReportTemplate(folder + "/testreport.docx", "../../home/vorm.dot");
    std::filesystem::create_directories(folder + "/remote/Gorvane");
    vorm::examples::testmanager::WriteRemoteTestReportTemplate(folder + "/remote/Gorvane/test-report.doc");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vormtesttemplate: %s\n", e.what());
    return 1;
  }
  return 0;
}
