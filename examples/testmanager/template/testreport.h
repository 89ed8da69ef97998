// The report templates over the example test project, as code: the
// program vormtesttemplate writes them, and the tests compare the
// committed files with what is written here.
#pragma once

#include <string>

namespace vorm::examples::testmanager {

// Writes the report template: an OPEN of the project project.db (relative
// to the folder the word processor runs in) for the user "tester" (the
// password is asked for); the project's name, a REPEAT over its test plans,
// their folders and test cases with each test case's design steps and the
// requirements it tests; then an OPEN of the project's latest build with a
// REPEAT over its log folders and logs, each log's results and events.
// Based on the macro template at `macroTemplate`, stamped as saved.
void WriteTestReportTemplate(const std::string& path, const std::string& macroTemplate);

// The same report for the remote report: its OPENs leave the path and the
// user empty for the locator to fill; titled, and keyed to the Project type.
void WriteRemoteTestReportTemplate(const std::string& path);

}  // namespace vorm::examples::testmanager
