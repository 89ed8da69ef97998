/*
 * Builds the shipped templates and the sample from code, as macro XML and as documents whose
 * commands are comments. A layout string carries its commands as inline marks; WithoutMarks splits
 * it into plain text and a list of marks, the text goes into a new document, and AddMarks then
 * puts the marks in as comments. A mark's place counts characters of the finished text, so the
 * text, and in the sample the table too, must stand before marks are added, and the picture comes
 * after them. SaveStamped ends each of these paths, and macros are stored into the package after
 * that save.
 */
#include "addin/templates/templatecontent.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/word/docx/package.h"
#include "platform/word/host/templates.h"
#include "platform/word/model/document.h"

namespace vorm::addin::templates {

namespace {

// The strings are pasted into XML attributes as they stand, so an ampersand in a caption is
// already written as &amp;.
struct Entry {
  const char* caption;
  const char* macro;   // the macro the entry runs
  // Empty also means that MacroTemplateXml writes no macro line for the entry; MacroLibraryXml has
  // to define the macro named in its place.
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

// Nothing is escaped here: caption, parameter and macro must already be fit for an XML attribute.
std::string Button(const char* caption, int number, const char* parameter, const std::string& macro) {
  return std::string("    <button caption=\"") + caption + "\" tag=\"" + std::to_string(number) + "\" parameter=\"" +
         parameter + "\" action=\"" + macro + "\"/>\n";
}

// Names a topic's macro both in its button's action and in the macro's definition, so that the two
// match: button 18 gives VORM.HelpTopic18.
std::string HelpMacro(int button) { return "VORM.HelpTopic" + std::to_string(button); }

// Saves as the word processor does: with the time of the save, which the
// generation commands take as the sign of a document that was saved.
void SaveStamped(vorm::word::Document& document, const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // The stamp is in UTC, as the Z at its end says; local time here would make it wrong by the
  // zone's offset.
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  document.setBuiltInProperty("Last Save Time", stamp);
  document.saveAs(path);
}

// An empty macrosXml or attachedTemplate leaves that part out. Macros are stored in a package, not
// in the document, so the file is saved first, read back, given its macros and written again to
// the same path.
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

// Menu and macro lines grow side by side in two strings and are joined at the end, the menu first.
std::string MacroTemplateXml() {
  std::string menu = "  <menu caption=\"&amp;Vorm\">\n";
  std::string macros;
  // One counter runs through all three loops, so a button's tag is its place in the whole menu: 1
  // to 17, then 18 to 30 for the topics, then 31 to 33. An entry put in or taken out shifts the
  // tags behind it and the names of the topic macros.
  int number = 0;
  auto entry = [&](const Entry& e) {
    menu += Button(e.caption, ++number, e.parameter, e.macro);
    if (*e.target)
      macros += std::string("  <macro name=\"") + e.macro + "\" library=\"VormWord\" export=\"" + e.target + "\"/>\n";
  };
  for (int i = 0; i < 17; ++i) entry(kEntries[i]);
  menu += "    <menu caption=\"Help &amp;Topics\">\n";
  // All topics share one export and differ in its argument, so each needs a macro of its own:
  // button 19 runs VORM.HelpTopic19, which passes "Commands".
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

// Defines the macros of the three menu entries whose target is empty. The names must match those
// in kEntries letter for letter.
std::string MacroLibraryXml() {
  return "<macros xmlns=\"urn:vorm:wordhost:macros\">\n"
         "  <macro name=\"VORM.mGenerateWebPage\" library=\"VormWord\" export=\"mGenerateWebPage\"/>\n"
         "  <macro name=\"VORM.mSaveAsWebPage\" library=\"VormWord\" export=\"mSaveAsWebPage\"/>\n"
         "  <macro name=\"VORM.mTechSupport\" library=\"VormWord\" export=\"QYXHelp\" argument=\"Technical Support\"/>\n"
         "</macros>\n";
}

const std::vector<std::string>& WizardTemplateNames() {
  static const std::vector<std::string> names = {"vorm.wiz", "vorm create template.wiz", "vorm getting started.wiz",
                                                 "wizards/vorm remote report.wiz"};
  return names;
}

void WriteHomeTemplates(const std::string& homeFolder) {
  WriteTemplate(homeFolder + "/vorm.dot", MacroTemplateXml(), "");
  WriteTemplate(homeFolder + "/vormmacros.dot", MacroLibraryXml(), "");
  for (const std::string& name : WizardTemplateNames()) {
    const std::string path = homeFolder + "/" + name;
    // Needed for the name with a sub-folder, "wizards/..."; a folder that exists already is no
    // error.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteTemplate(path, "", "vorm.dot");
  }
  WriteRemoteTemplates(homeFolder);
}

namespace {

// A mark of the sample: its place in the text without marks, its order
// among marks at one place, and the comment's initials and text.
struct SampleMark {
  int position;
  // Zero until AddMarks numbers the whole list.
  int order;
  std::string initials, text;
};

// The text of a layout without its "<INITIALS|text>" marks, which go to
// `marks` at `base` plus their place in that text.
std::string WithoutMarks(const std::string& layout, int base, std::vector<SampleMark>& marks) {
  // With base 10, "a<X|y>b" gives the text "ab" and a mark at 11 with initials X and text y. Each
  // "<" must begin a complete mark with a bar and a closing ">", and a mark's text cannot hold
  // ">". Places are counted in bytes, so layouts keep to characters of one byte.
  std::string plain;
  for (size_t i = 0; i < layout.size();) {
    if (layout[i] == '<') {
      const size_t bar = layout.find('|', i), close = layout.find('>', i);
      marks.push_back({base + static_cast<int>(plain.size()), 0, layout.substr(i + 1, bar - i - 1),
                       layout.substr(bar + 1, close - bar - 1)});
      i = close + 1;
    } else {
      plain += layout[i++];
    }
  }
  return plain;
}

// The sample's commands, in the form the command classes store: over the
// file-system domain, with paths relative to the folder the word
// processor runs in (the examples folder, which holds the files folder).
const std::string kParts = "C:parts:Folvan:File:File.FilePath=^Sfiles\\x2Fdata\\x2Fparts\\x2Edat";
// Kept without its leading letter, because the REPEAT takes it after "R:" and the table's MASTER
// after "M:". It draws on "parts", the name kParts opens.
const std::string kRows = "row:Folvan:FileRecord:parts:Folvan:File:N=Records:";
// Built from kRows when the program starts, so it must stay below it: constants of one source file
// are initialised in the order they are defined.
const std::string kRowsTable = "M:" + kRows + "TABLEINFO:A:1:";
const std::string kParagraphs = "part:Folvan:FileRecord:parts:Folvan:File:N=Records:";
// Names "part", the item of kParagraphs, so the LIMIT that uses it has to stand inside that
// section.
const std::string kSteel = "S:steel:Folvan:FileRecord:part:Folvan:FileRecord::==A:Folvan:FileRecord::Field03:Ssteel";
const std::string kFolder = "C:data:Folvan:Directory:Directory.DirectoryPath=^Sfiles\\x2Fdata";
const std::string kFiles = "file:Folvan:File:data:Folvan:Directory:N=Contents:";
// Draws on "file", the item of kFiles, which itself draws on "data" of kFolder; its section
// therefore stands inside the section of kFiles.
const std::string kKeys = "key:Folvan:FileRecord:file:Folvan:File:N=Records:";
const std::string kLogo = "C:logo:Folvan:File:File.FilePath=^Sfiles\\x2Fpictures\\x2Flogo\\x2Epng";

// Where the picture of the logo's DISPLAY goes: one character of the
// layout, which the picture replaces.
constexpr char32_t kPictureMark = U'@';
// The same character as kPictureMark, in the narrow form that layouts are made of. Change both
// together, or the picture finds no place.
constexpr const char* kPicturePlace = "@";

// Puts the picture, stored in the document as a user inserts one, in place
// of the first picture mark of the main text.
void PutPictureAtMark(vorm::word::Document& document, const std::string& picture) {
  using vorm::word::Story;
  // The place is looked up in the document as it stands now, so comments added earlier do not
  // matter. The text must hold the mark, and no other "@" before it.
  const std::u32string characters = document.characters(Story::Main, 0, document.length(Story::Main));
  const int32_t at = static_cast<int32_t>(characters.find(kPictureMark));
  document.deleteRange(Story::Main, at, at + 1);
  document.addPicture(Story::Main, at, picture, false, true);
}

// Adds the marks as comments, in the order they were listed where several
// stand at one place.
void AddMarks(vorm::word::Document& document, std::vector<SampleMark>& marks) {
  // The sort below would lose the listed order of marks at one place, so it is written down first.
  for (size_t i = 0; i < marks.size(); ++i) marks[i].order = static_cast<int>(i);
  // From the end, so that no mark moves the places of those still to come.
  std::sort(marks.begin(), marks.end(), [](const SampleMark& a, const SampleMark& b) {
    // At one place the later mark goes in first and the earlier one then lands before it. A
    // section's MASTER and REPEAT share a place: REPEAT is added, then MASTER in front of it.
    return a.position != b.position ? a.position > b.position : a.order > b.order;
  });
  for (const SampleMark& m : marks) document.addComment(m.position, m.position, m.text, "Vorm", m.initials);
}

}  // namespace

// For example, "a/b.c" becomes ^Sa\x2Fb\x2Ec, and an empty text gives ^S alone.
std::string StoredString(const std::string& text) {
  std::string stored = "^S";
  char escaped[8];
  // Unsigned, because a negative char would be widened to a long run of F digits instead of two.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      stored += static_cast<char>(c);
    } else {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      stored += escaped;
    }
  }
  return stored;
}

// The closing mark repeats the field's whole form. Display("f", "key") gives
// <DISPLAY|f>key<ENDDISP|f>.
std::string Display(const std::string& field, const std::string& placeholder) {
  return "<DISPLAY|" + field + ">" + placeholder + "<ENDDISP|" + field + ">";
}
// The marks close in reverse order, so REPEAT lies inside MASTER. A body may hold further
// sections, as the file list holds the keys of each file.
std::string Section(const std::string& repeat, const std::string& body) {
  return "<MASTER|M:" + repeat + "><REPEAT|R:" + repeat + ">" + body + "<ENDREP|R:" + repeat + "><ENDMAST|M:" +
         repeat + ">";
}

// The text goes in at 0, so places in the layout are places in the document. The picture waits
// until the comments are in, since their places were counted with "@" still there.
void WriteMarkedDocument(const std::string& path, const std::string& layout, const std::string& macroTemplate,
                         const std::string& picture) {
  auto document = vorm::word::Document::New();
  std::vector<SampleMark> marks;
  document->insertText(vorm::word::Story::Main, 0, WithoutMarks(layout, 0, marks));
  AddMarks(*document, marks);
  if (!picture.empty()) PutPictureAtMark(*document, picture);
  document->setAttachedTemplate(macroTemplate);
  SaveStamped(*document, path);
}

// The table lies between two runs of text, so places behind its start are not known until it is
// filled. The layouts are therefore read twice: once for their text, and again for their marks at
// their final places.
void WriteSampleTemplate(const std::string& path, const std::string& macroTemplate, const std::string& logoPicture) {
  using vorm::word::Story;
  // The table's MASTER opens at the end of this text and closes at the start of the text after the
  // table, so it encloses the whole table.
  const std::string before = "Parts and files\r"
                             "The parts of parts.dat<OPEN|" + kParts + ">:<MASTER|" + kRowsTable + ">\r";
  // The heading row stays outside the REPEAT, which opens in the first cell of the second row and
  // closes in its last.
  const std::vector<std::vector<std::string>> cells = {
      {"Key", "Part", "Material", "Count", "Line"},
      {"<REPEAT|R:" + kRows + ">" + Display("F:row:Folvan:FileRecord::UniqueKey:SAAA:", "key"),
       Display("F:row:Folvan:FileRecord::Field02:SAAA:", "part"),
       Display("F:row:Folvan:FileRecord::Field03:SUAA:", "material"),
       Display("F:row:Folvan:FileRecord::Field04:SAAA:", "count"),
       Display("F:row:Folvan:FileRecord::Position:SAAA:", "0") + "<ENDREP|R:" + kRows + ">"}};
  const std::string after =
      "<ENDMAST|" + kRowsTable + ">Each part:\r" +
      Section(kParagraphs, "Part " + Display("F:part:Folvan:FileRecord::Field02:SAAA:", "name") + " (" +
                               Display("F:part:Folvan:FileRecord::UniqueKey:SAAA:", "key") + ")<LIMIT|" + kSteel +
                               ">, made of steel<ENDLIM|" + kSteel + ">\r") +
      "The data files<OPEN|" + kFolder + ">:\r" +
      Section(kFiles, "File " + Display("F:file:Folvan:File::SimpleName:SAAA:", "name") + " holds" +
                          Section(kKeys, " " + Display("F:key:Folvan:FileRecord::UniqueKey:SAAA:", "key")) + "\r") +
      "The logo<OPEN|" + kLogo + ">: " + Display("F:logo:Folvan:File::Image:GAA:", kPicturePlace) + "\r" +
      "End of the report\r";

  auto document = vorm::word::Document::New();
  // The marks in `ignored` have places that mean nothing yet; they are dropped.
  std::vector<SampleMark> marks, ignored;
  // These marks are final at once, as nothing is put in before them later.
  const std::string head = WithoutMarks(before, 0, marks);
  const std::string tail = WithoutMarks(after, 0, ignored);
  document->insertText(Story::Main, 0, head + tail);
  const int rows = static_cast<int>(cells.size()), columns = static_cast<int>(cells[0].size());
  const vorm::word::ObjectId table =
      document->addTable(Story::Main, static_cast<int32_t>(head.size()), rows, columns);
  // Rows and columns count from 1 in the document and from 0 in `cells`.
  for (int r = rows; r >= 1; --r)
    for (int c = columns; c >= 1; --c)
      document->insertText(Story::Main, document->cell(table, r, c).start, WithoutMarks(cells[r - 1][c - 1], 0, ignored));
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= columns; ++c)
      WithoutMarks(cells[r - 1][c - 1], document->cell(table, r, c).start, marks);
  // Counted from the end, since the table adds characters of its own. The 1 is the document's
  // closing paragraph mark: with a length of 500 and a tail of 200, the tail starts at 299.
  WithoutMarks(after, document->length(Story::Main) - 1 - static_cast<int>(tail.size()), marks);
  AddMarks(*document, marks);
  // The logo's DISPLAY shows a picture.
  PutPictureAtMark(*document, logoPicture);
  document->setAttachedTemplate(macroTemplate);
  SaveStamped(*document, path);
}

const std::vector<std::string>& RemoteTemplateNames() {
  static const std::vector<std::string> names = {"template/Folvan/folder-files.doc"};
  return names;
}

void WriteRemoteTemplates(const std::string& homeFolder) {
  // The folder is the locator's: its OPEN leaves the path empty.
  const std::string folder = "C:data:Folvan:Directory:Directory.DirectoryPath=^S";
  const std::string layout = "The files of the folder<OPEN|" + folder + ">:\r" +
                             Section(kFiles, "File " + Display("F:file:Folvan:File::SimpleName:SAAA:", "name") + ", of type " +
                                                 Display("F:file:Folvan:File::Extension:SAAA:", "extension") + "\r") +
                             "End of the report\r";
  auto document = vorm::word::Document::New();
  std::vector<SampleMark> marks;
  document->insertText(vorm::word::Story::Main, 0, WithoutMarks(layout, 0, marks));
  AddMarks(*document, marks);
  // The remote-report wizard offers it for a locator of a folder.
  document->setBuiltInProperty("Title", "Files of a folder");
  document->setBuiltInProperty("Keywords", "Directory");
  // Writes the first name alone; a further name in the list needs its own layout and save.
  const std::string path = homeFolder + "/" + RemoteTemplateNames().front();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  SaveStamped(*document, path);
}

}  // namespace vorm::addin::templates
