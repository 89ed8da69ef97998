// The report templates over the example test project, as code: the
// program vormtesttemplate writes them, and the tests compare the
// committed files with what is written here.
#pragma once

#include <string>

namespace vorm::examples::testmanager {

// Writes the report template: an OPEN of the project project.db (relative
// to the folder the word processor runs in; the add-in asks for the
// log-in); the project's name, a REPEAT over its test plans,
// their folders and test cases with each test case's design steps and the
// requirements it tests; then a REPEAT over the project's builds, their log
// folders and logs, each log's results and events.
// Based on the macro template at `macroTemplate`, stamped as saved.
void WriteTestReportTemplate(const std::string& path, const std::string& macroTemplate);

// The same report for the remote report: its OPEN leaves the path empty
// for the locator to fill; titled, and keyed to the Project type.
void WriteRemoteTestReportTemplate(const std::string& path);

}  // namespace vorm::examples::testmanager
