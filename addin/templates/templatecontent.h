// The shipped templates of the add-in, as code: the macro template vorm.dot
// with the "&Vorm" menu and the macros its entries run, the macro library
// vormmacros.dot, the wizard templates, and the sample template of the
// examples. The program vormtemplates writes them; the tests compare the
// shipped files with what is written here.
#pragma once

#include <string>
#include <vector>

namespace vorm::addin::templates {

// The macros part of vorm.dot: the menu (17 entries, the "Help Topics"
// sub-menu of 13 as the 18th, then 3 more) and one macro per entry that
// runs the add-in's export the entry stands for.
std::string MacroTemplateXml();
// The macros part of vormmacros.dot: VORM.mGenerateWebPage,
// VORM.mSaveAsWebPage and VORM.mTechSupport.
std::string MacroLibraryXml();
// "vorm.wiz", "vorm create template.wiz", "vorm getting started.wiz",
// "vorm remote report.wiz".
const std::vector<std::string>& WizardTemplateNames();

// Writes vorm.dot, vormmacros.dot and the wizard templates (templates based
// on vorm.dot) into the folder. Each is a template package stamped with the
// time it was written, as a save stamps it.
void WriteHomeTemplates(const std::string& homeFolder);
// Writes the sample template: a folder listing in template commands, based
// on the macro template at `macroTemplate` (as the document refers to it),
// whose logo DISPLAY shows the picture `logoPicture` (stored in it) as its
// placeholder. It is a document (the user opens and generates it), stamped
// as saved.
void WriteSampleTemplate(const std::string& path, const std::string& macroTemplate, const std::string& logoPicture);

}  // namespace vorm::addin::templates
