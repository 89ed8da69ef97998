// The report templates over the example test project (see testreport.h).
#include "examples/testmanager/template/testreport.h"

#include <memory>
#include <string>

#include "addin/templates/templatecontent.h"
#include "platform/word/model/document.h"

namespace vorm::examples::testmanager {
namespace {

using vorm::addin::templates::Display;
using vorm::addin::templates::Section;
using vorm::addin::templates::StoredString;

// Builds the field text of a DISPLAY: Field("tc", "TestCase", "Name") gives
// "F:tc:Gorvane:TestCase::Name:SAAA:". The slot between type and property, where the plant
// report's Field can put a path, stays empty here, so a property is named on the variable's own
// element.
std::string Field(const std::string& variable, const std::string& type, const std::string& property) {
  return "F:" + variable + ":Gorvane:" + type + "::" + property + ":SAAA:";
}

// Builds the set text of a REPEAT: Set("st", "Step", "tc", "TestCase", "DesignSteps") gives
// "st:Gorvane:Step:tc:Gorvane:TestCase:N=DesignSteps:". The owner has to be a variable that the
// OPEN or an enclosing section introduces, with the same type there as here.
std::string Set(const std::string& variable, const std::string& type, const std::string& owner,
                const std::string& ownerType, const std::string& relationship) {
  return variable + ":Gorvane:" + type + ":" + owner + ":Gorvane:" + ownerType + ":N=" + relationship + ":";
}

// The layout over the project's OPEN.
std::string Layout(const std::string& project) {
  // Both sets hang on "tc", which only the innermost section of the plans introduces, so testCase
  // can be used nowhere else in the layout.
  const std::string step = Set("st", "Step", "tc", "TestCase", "DesignSteps");
  const std::string input = Set("ti", "TestInput", "tc", "TestCase", "TestInputs");
  const std::string testCase =
      "Test case " + Display(Field("tc", "TestCase", "Name"), "name") + ": " +
      Display(Field("tc", "TestCase", "Description"), "description") + "\r" +
      Section(step, "Step " + Display(Field("st", "Step", "CollIndex"), "n") + ": " +
                        Display(Field("st", "Step", "Description"), "step") + "\r") +
      Section(input, "Tests " + Display(Field("ti", "TestInput", "Name"), "requirement") + "\r");
  // The sections nest along the owners, p to tp to f to tc; moving one out of its parent would
  // leave its owner variable without an element.
  const std::string plans = Section(
      Set("tp", "TestPlan", "p", "Project", "TestPlans"),
      "Test plan " + Display(Field("tp", "TestPlan", "Name"), "plan") + ": " +
          Display(Field("tp", "TestPlan", "Description"), "description") + "\r" +
          Section(Set("f", "TestCaseFolder", "tp", "TestPlan", "TestCaseFolders"),
                  "Folder " + Display(Field("f", "TestCaseFolder", "QualifiedName"), "folder") + "\r" +
                      Section(Set("tc", "TestCase", "f", "TestCaseFolder", "TestCases"), testCase)));
  // Results and events are both owned by "lg" and follow one another inside the section over the
  // logs.
  const std::string result = Section(
      Set("r", "TestCaseResult", "lg", "Log", "TestCaseResults"),
      "Result of " + Display(Field("r", "TestCaseResult", "TestCaseName"), "test case") + ": " +
          Display(Field("r", "TestCaseResult", "ActualResult"), "result") + "\r");
  const std::string event = Section(
      Set("ev", "LogEvent", "lg", "Log", "AllLogEvents"),
      "Event " + Display(Field("ev", "LogEvent", "EventTypeText"), "type") + ": " +
          Display(Field("ev", "LogEvent", "ResultText"), "result") + " " +
          Display(Field("ev", "LogEvent", "FailureDescription"), "failure") + "\r");
  // The section over log folders has no text of its own; it is there to introduce "lf", the owner
  // of the logs.
  const std::string logs = Section(
      Set("lf", "LogFolder", "b", "Build", "LogFolders"),
      Section(Set("lg", "Log", "lf", "LogFolder", "Logs"),
              "Log " + Display(Field("lg", "Log", "Name"), "log") + ": " +
                  Display(Field("lg", "Log", "Description"), "description") + "\r" + result + event));
  // The OPEN comes first because it introduces "p", the owner of both the test plans and the
  // builds.
  return "Test report of the project<OPEN|" + project + "> " + Display(Field("p", "Project", "Name"), "name") + "\r" +
         plans +
         Section(Set("b", "Build", "p", "Project", "Builds"),
                 "Build " + Display(Field("b", "Build", "Name"), "build") + ": " +
                     Display(Field("b", "Build", "Status"), "status") + "\r" + logs) +
         "End of the report\r";
}

// The log-in is not part of a template: the add-in asks for it.
std::string ProjectOpen(const std::string& path) { return "C:p:Gorvane:Project:Path=" + StoredString(path); }

}  // namespace

void WriteTestReportTemplate(const std::string& path, const std::string& macroTemplate) {
  vorm::addin::templates::WriteMarkedDocument(
      path, Layout(ProjectOpen("project.db")), macroTemplate);
}

void WriteRemoteTestReportTemplate(const std::string& path) {
  vorm::addin::templates::WriteMarkedDocument(path, Layout(ProjectOpen("")), "");
  // The document is opened again from its path because the title and keywords are set on a
  // Document, which has to exist on disk first; save comes last so that it covers both.
  std::unique_ptr<vorm::word::Document> document = vorm::word::Document::Open(path);
  document->setBuiltInProperty("Title", "Test report of a project");
  document->setBuiltInProperty("Keywords", "Project");
  document->save();
}

}  // namespace vorm::examples::testmanager
