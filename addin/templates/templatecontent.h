// The shipped templates of the add-in, as code: the macro template vorm.dot
// with the "&Vorm" menu and the macros its entries run, the macro library
// vormmacros.dot, the wizard templates, a remote-report template, and the
// sample template of the examples. The program vormtemplates writes them; the tests compare the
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
// The wizard templates, relative to the home folder: "vorm.wiz",
// "vorm create template.wiz", "vorm getting started.wiz", and
// "wizards/vorm remote report.wiz", where the launcher opens it.
const std::vector<std::string>& WizardTemplateNames();

// Writes vorm.dot, vormmacros.dot, the wizard templates (templates based
// on vorm.dot) and the remote-report templates into the folder. Each is a
// package stamped with the time it was written, as a save stamps it.
void WriteHomeTemplates(const std::string& homeFolder);
// The remote-report templates of the home folder, relative to it:
// template/<domain>/<name>.doc.
const std::vector<std::string>& RemoteTemplateNames();
// Writes them: for the file-system domain, a list of the files of the
// folder a locator names (its OPEN leaves the folder's path empty), with
// each file's name and extension; titled, and keyed to the Directory class, so
// that the remote-report wizard offers it for a folder.
void WriteRemoteTemplates(const std::string& homeFolder);
// Writes the sample template: a folder listing in template commands, based
// on the macro template at `macroTemplate` (as the document refers to it),
// whose logo DISPLAY shows the picture `logoPicture` (stored in it) as its
// placeholder. It is a document (the user opens and generates it), stamped
// as saved.
void WriteSampleTemplate(const std::string& path, const std::string& macroTemplate, const std::string& logoPicture);

// A text as a stored command's string constant: "^S", then letters and
// digits as they are and every other byte as \xNN.
std::string StoredString(const std::string& text);

// A layout's DISPLAY of a field's stored form, around its placeholder, and
// a MASTER/REPEAT section of a set's stored form around its body.
std::string Display(const std::string& field, const std::string& placeholder);
std::string Section(const std::string& repeat, const std::string& body);
// Writes a document of the layout: its text ("\r" ends a paragraph), each
// "<INITIALS|text>" in it a command mark at its place (a comment with those
// initials and text), and, given a picture file, that picture stored in
// place of the layout's first "@"; based on the macro template at
// `macroTemplate`, stamped as saved.
void WriteMarkedDocument(const std::string& path, const std::string& layout, const std::string& macroTemplate,
                         const std::string& picture = "");

}  // namespace vorm::addin::templates
