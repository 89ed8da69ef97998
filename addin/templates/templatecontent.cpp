#include "addin/templates/templatecontent.h"

#include <ctime>

#include "platform/word/docx/package.h"
#include "platform/word/host/templates.h"
#include "platform/word/model/document.h"

namespace vorm::addin::templates {

namespace {

struct Entry {
  const char* caption;
  const char* macro;   // the macro the entry runs
  const char* target;  // the export that macro runs (empty: a macro of vormmacros.dot)
  const char* parameter = "";
};

// Entries 1 to 17, then 31 to 33; the sub-menu holds 18 to 30.
const Entry kEntries[] = {
    {"&amp;Getting Started", "VORM.GettingStarted", "GettingStarted"},
    {"Generate &amp;Web Page", "VORM.mGenerateWebPage", ""},
    {"Generate &amp;Batch", "VORM.GenerateBatch", "GenerateBatch", "VormMacros:GenerateBatch"},
    {"&amp;Generate Report", "VORM.GenerateReport", "GenerateReport"},
    {"Generate &amp;Section", "VORM.GenerateSection", "GenerateSection"},
    {"Save as Web Pa&amp;ge", "VORM.mSaveAsWebPage", ""},
    {"&amp;Refresh Domains", "VORM.RefreshDomains", "RefreshDomains"},
    {"Section Wi&amp;zard...", "VORM.SectionWizard", "SectionWizard"},
    {"&amp;Add Command...", "VORM.AddVormCommand", "AddVormCommand"},
    {"&amp;Modify Command...", "VORM.ModifyVormCommand", "ModifyVormCommand"},
    {"&amp;Delete Command", "VORM.DeleteVormCommand", "DeleteVormCommand"},
    {"Show &amp;Commands", "VORM.ShowCommands", "ShowCommands"},
    {"Edit &amp;Link...", "VORM.EditVormLink", "EditVormLink"},
    {"&amp;Visit Source", "VORM.VisitSource", "VisitSource"},
    {"Ad&amp;just Links", "VORM.AdjustVormLinks", "AdjustVormLinks"},
    {"&amp;Options...", "VORM.VormOptions", "VormOptions"},
    {"Vorm &amp;Help", "VORM.VormHelp", "VormHelp"},
    {"&amp;Extended Help", "VORM.OnExtHelp", "OnExtHelp"},
    {"&amp;Technical Support", "VORM.mTechSupport", ""},
    {"&amp;About Vorm", "VORM.AboutVorm", "AboutVorm"},
};
// The help topics of buttons 18 to 30, as the resource library names them.
const char* const kHelpTopics[] = {"Getting Started", "Commands", "Writing Templates", "OPEN Command",
                                   "DISPLAY Command", "Generating Reports", "REPEAT Command", "LIMIT Command",
                                   "MASTER Command", "LINK Command", "Domains", "Settings", "Remote Reports"};

std::string Button(const char* caption, int number, const char* parameter, const std::string& macro) {
  return std::string("    <button caption=\"") + caption + "\" tag=\"" + std::to_string(number) + "\" parameter=\"" +
         parameter + "\" action=\"" + macro + "\"/>\n";
}

std::string HelpMacro(int button) { return "VORM.HelpTopic" + std::to_string(button); }

// Saves as the word processor does: with the time of the save, which the
// generation commands take as the sign of a document that was saved.
void SaveStamped(vorm::word::Document& document, const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  document.setBuiltInProperty("Last Save Time", stamp);
  document.saveAs(path);
}

void WriteTemplate(const std::string& path, const std::string& macrosXml, const std::string& attachedTemplate) {
  auto document = vorm::word::Document::New();
  if (!attachedTemplate.empty()) document->setAttachedTemplate(attachedTemplate);
  document->setKind(vorm::word::docx::MainKind::Template);
  SaveStamped(*document, path);
  if (macrosXml.empty()) return;
  auto package = vorm::word::docx::Package::Read(path);
  vorm::word::host::StoreMacros(package, macrosXml);
  package.Write(path);
}

}  // namespace

std::string MacroTemplateXml() {
  std::string menu = "  <menu caption=\"&amp;Vorm\">\n";
  std::string macros;
  int number = 0;
  auto entry = [&](const Entry& e) {
    menu += Button(e.caption, ++number, e.parameter, e.macro);
    if (*e.target)
      macros += std::string("  <macro name=\"") + e.macro + "\" library=\"VormWord\" export=\"" + e.target + "\"/>\n";
  };
  for (int i = 0; i < 17; ++i) entry(kEntries[i]);
  menu += "    <menu caption=\"Help &amp;Topics\">\n";
  for (const char* topic : kHelpTopics) {
    ++number;
    menu += "  " + Button(topic, number, "", HelpMacro(number));
    macros += "  <macro name=\"" + HelpMacro(number) + "\" library=\"VormWord\" export=\"QYXHelp\" argument=\"" +
              topic + "\"/>\n";
  }
  menu += "    </menu>\n";
  for (int i = 17; i < 20; ++i) entry(kEntries[i]);
  menu += "  </menu>\n";
  return "<macros xmlns=\"urn:vorm:wordhost:macros\">\n" + menu + macros + "</macros>\n";
}

std::string MacroLibraryXml() {
  return "<macros xmlns=\"urn:vorm:wordhost:macros\">\n"
         "  <macro name=\"VORM.mGenerateWebPage\" library=\"VormWord\" export=\"mGenerateWebPage\"/>\n"
         "  <macro name=\"VORM.mSaveAsWebPage\" library=\"VormWord\" export=\"mSaveAsWebPage\"/>\n"
         "  <macro name=\"VORM.mTechSupport\" library=\"VormWord\" export=\"QYXHelp\" argument=\"Technical Support\"/>\n"
         "</macros>\n";
}

const std::vector<std::string>& WizardTemplateNames() {
  static const std::vector<std::string> names = {"vorm.wiz", "vorm create template.wiz", "vorm getting started.wiz",
                                                 "vorm remote report.wiz"};
  return names;
}

void WriteHomeTemplates(const std::string& homeFolder) {
  WriteTemplate(homeFolder + "/vorm.dot", MacroTemplateXml(), "");
  WriteTemplate(homeFolder + "/vormmacros.dot", MacroLibraryXml(), "");
  for (const std::string& name : WizardTemplateNames()) WriteTemplate(homeFolder + "/" + name, "", "vorm.dot");
}

void WriteSampleTemplate(const std::string& path, const std::string& macroTemplate) {
  using vorm::word::Story;
  auto document = vorm::word::Document::New();
  auto end = [&] { return document->length(Story::Main) - 1; };
  auto text = [&](const std::string& t) { document->insertText(Story::Main, end(), t); };
  auto command = [&](const char* keyword, const std::string& stored) {
    const int32_t at = end();
    document->addComment(at, at, stored, "Vorm", keyword);
  };
  text("Files of a folder\r");
  text("The folder ");
  command("OPEN", "C:Folder:Folvan:DirectoryObject:Path=\".\"");
  text(" holds:\r");
  command("REPEAT", "R:Files:Folvan:File:Folder.Files");
  text("File ");
  command("DISPLAY", "D:Name:Folvan:File:Files.Name");
  text("name");
  command("ENDDISP", "D:Name:Folvan:File:Files.Name");
  text("\r");
  command("ENDREP", "R:Files:Folvan:File:Folder.Files");
  document->setAttachedTemplate(macroTemplate);
  SaveStamped(*document, path);
}

}  // namespace vorm::addin::templates
