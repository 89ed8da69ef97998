// The bodies of the add-in's exported commands. The exports, the buttons of
// the add-in's menu and the word processor (on the add-in-library road) all
// run these. Each checks the active document, sets up the objects of one
// request on its own stack and hands over to the generator, the command
// editors or a dialog; every failure ends in a message box, never in an
// exception leaving the body. The generating commands (GenerateReport,
// GenerateBatch) also tell their caller whether they made their report
// (RunReporting): 1 when they did without an error marked in it, else 0 with
// the reason as the thread's COM error information.
#pragma once

namespace vorm::addin {

int AboutVorm();
int VormHelp();
int VormOptions();
int GettingStarted();
int GenerateDoc();
int GenerateReport();
int GenerateSection();
int GenerateBatch();
int UpgradeDocument();
int RefreshDomains();
int SectionWizard();
int AddVormCommand();
int ModifyVormCommand();
int DeleteVormCommand();
int EditVormLink();
int VisitSource();
int AdjustVormLinks();
int SelElement();
int ShowCommands();
int OnExtHelp();
// 1 when the commands are shown as text in the active document, else 0.
int CommandsVisible();
// Shows the commands as text, or hides them.
void SetShowCommands(bool show);
// Opens the help topic of that name (null is the empty name).
void QYXHelp(const char* topicName);

// 0 while a command is being added, 1 while one is being modified, 2 otherwise.
extern int CommandEditMode;

}  // namespace vorm::addin
