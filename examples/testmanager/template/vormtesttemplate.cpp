// Writes the report templates over the example test project:
// vormtesttemplate FOLDER writes FOLDER/testreport.docx based on
// ../../home/vorm.dot (as examples/testmanager sits two levels below the
// home's parent) and FOLDER/remote/Gorvane/test-report.doc for the remote
// report.
#include <filesystem>
#include <string>
#include <vector>

#include "addin/templates/writerarguments.h"
#include "examples/testmanager/template/testreport.h"

namespace {

const vorm::addin::templates::TemplateWriterCall kCall = {
    "vormtesttemplate",
    "Usage: vormtesttemplate FOLDER\n"
    "\n"
    "Writes the report templates over the example test project:\n"
    "FOLDER/testreport.docx (based on ../../home/vorm.dot) and, for the remote\n"
    "report, FOLDER/remote/Gorvane/test-report.doc. FOLDER is examples/testmanager\n"
    "of the repository. Existing files are replaced. Exit status: 0 done, 1 a\n"
    "file could not be written, 2 a wrong call.\n"
    "\n"
    "Example:\n"
    "  vormtesttemplate examples/testmanager\n",
    1, 1};

}  // namespace

int main(int argc, char** argv) {
  return vorm::addin::templates::RunTemplateWriter(kCall, argc, argv, [](const std::vector<std::string>& folders) {
    const std::string& folder = folders[0];
    vorm::examples::testmanager::WriteTestReportTemplate(folder + "/testreport.docx", "../../home/vorm.dot");
    std::filesystem::create_directories(folder + "/remote/Gorvane");
    vorm::examples::testmanager::WriteRemoteTestReportTemplate(folder + "/remote/Gorvane/test-report.doc");
  });
}
