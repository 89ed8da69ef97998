// Macro templates: the menus and macros a template carries, in a part of
// our own inside its OOXML package.
//
// The part is "vorm/macros.xml" (content type
// application/vnd.vorm.macros+xml), reached from the package's own
// relationships by the type urn:vorm:wordhost:relationships:macros; files
// written before that relationship existed are read by the part's name. Our
// package keeps it whatever else reads or writes the file; other editors may
// drop it (LibreOffice drops every part it does not know, related or not),
// which loses the menus and macros, never the document. The relationship
// hangs on the package rather than on the main document part because the
// macros belong to the file, whichever part is its main one. The part's root
// is <macros> in the namespace urn:vorm:wordhost:macros:
//
//   <macros xmlns="urn:vorm:wordhost:macros">
//     <menu caption="&amp;Vorm">               a pop-up on the menu bar
//       <button caption="&amp;Generate" tag="" parameter="" action="GenerateDoc"/>
//       <menu caption="Help">...</menu>         a sub-menu
//     </menu>
//     <button caption="..." action="..."/>      a button on the menu bar itself
//     <macro name="VORM.mTechSupport" library="VormWord" export="TechSupport"/>
//     <macro name="Help" library="VormWord" export="_QYXHelp@4" argument="Index"/>
//     <macro name="Other" run="VORM.mTechSupport"/>
//   </macros>
//
// A button's action is the macro a click runs (its OnAction). A macro runs
// an export of a library that is already loaded (named by `library`, or any
// loaded library when it is left out), called with no argument or with the
// one text `argument`, or another macro (`run`). Templates never load a
// library: which code runs is the installation's choice, not a document's.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vorm::word::docx {
class Package;
}

namespace vorm::word::host {

struct MenuEntry {
  bool popup = false;
  std::string caption, tag, parameter, action;
  std::vector<MenuEntry> entries;  // a pop-up's
};

struct MacroDefinition {
  std::string name;
  std::string library, exportName, argument;  // an export
  std::string run;                            // or another macro
};

struct MacroTemplate {
  std::string fullName;
  std::vector<MenuEntry> menus;
  std::vector<MacroDefinition> macros;
};

inline constexpr const char* kMacrosPart = "vorm/macros.xml";
inline constexpr const char* kMacrosContentType = "application/vnd.vorm.macros+xml";
inline constexpr const char* kMacrosRelationship = "urn:vorm:wordhost:relationships:macros";

// Puts the macros part `xml` into a package, with its relationship.
void StoreMacros(docx::Package& package, const std::string& xml);
// The package's macros part: the one its relationship names, else an older
// file's part by name; "" when there is none.
std::string MacrosPartOf(const docx::Package& package);

// Reads the part; throws std::runtime_error naming the fault.
MacroTemplate ParseMacros(const std::string& xml, const std::string& fullName);

// The menus and macros of a template file: empty when it has no such part;
// throws std::runtime_error when the file or the part cannot be read.
MacroTemplate ReadMacroTemplate(const std::string& path);

}  // namespace vorm::word::host
