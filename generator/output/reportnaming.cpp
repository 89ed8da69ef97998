// Report names from the window caption, the document name and the suffix.
// Searches are exact and upper-cased, as the word processor's names may
// differ from what the user typed only in letter case.
#include "generator/output/reportnaming.h"

#include <string>

#include "base/stringfunctions.h"

namespace {

const char kPrevious[] = "Prev";
const char kCancelled[] = "Cancelled";
const char kFailed[] = "Failed";

// Inserts at `position` when it lies inside the text, appends otherwise.
void InsertOrAppend(VormString& text, const char* piece, int position) {
  if (position > 0 && position <= text.length())
    text.insert(piece, position);
  else
    text.append(piece);
}

// The three characters before the extension, or the name's last three when
// it has none: where an earlier report carries its suffix.
std::string SuffixPlace(const std::string& upper, int extension) {
  if (extension > 3) return upper.substr(static_cast<size_t>(extension - 3), 3);
  if (extension <= 0 && upper.size() > 3) return upper.substr(upper.size() - 3);
  return "";
}

// The document name's extension from its ".doc" on, letter case kept;
// ".doc" when it has none.
VormString DocumentExtension(const VormString& documentName) {
  const size_t dot = ToUpper(documentName).str().find(".DOC");
  if (dot == std::string::npos) return VormString(".doc");
  return VormString(documentName.str().substr(dot));
}

// The names as the caption gives them: the document's name where the
// window shows it without its extension.
ReportNaming NamesFromCaption(const VormString& caption, const VormString& documentName) {
  ReportNaming names;
  names.templateName = caption;
  const std::string& d = documentName.str();
  // The window shows the name without its extension.
  if (d.size() >= 4 && caption.str() == d.substr(0, d.size() - 4)) {
    names.stripExtension = true;
    names.templateName = documentName;
  }
  names.reportName = names.templateName;
  names.copyName = names.templateName;
  return names;
}

// Where the document's name stands in the report's name: the name upper-
// cased, the position of its extension and of the document's name (-1
// where there is none).
struct NamePlace {
  std::string upper;
  int extension = -1;
  int name = -1;
};

// Finds the document's name in the report's name and cuts off what the
// caption adds behind it, or names the report after the document where the
// caption does not hold its name.
NamePlace PlaceDocumentName(ReportNaming& names, const VormString& documentName) {
  NamePlace place;
  place.upper = ToUpper(names.reportName).str();
  std::string v = ToUpper(documentName).str();
  size_t j = place.upper.find(v);
  size_t dot = place.upper.find(".DOC");
  if (j == std::string::npos) {
    const size_t vdot = v.find(".DOC");
    if (vdot != std::string::npos) v.resize(vdot);
    j = place.upper.find(v);
  }
  if (j != std::string::npos) {
    // The caption adds text behind the document's name: drop it.
    if (place.upper.size() > v.size()) {
      names.reportName.truncateAt(static_cast<int>(v.size()));
      names.copyName.truncateAt(static_cast<int>(v.size()));
    }
  } else {
    // The caption does not hold the document's name at all: the report is
    // named after the document, never after whatever the caption says.
    names.reportName = documentName;
    names.copyName = documentName;
    place.upper = ToUpper(documentName).str();
    dot = place.upper.find(".DOC");
    j = 0;
  }
  place.extension = dot == std::string::npos ? -1 : static_cast<int>(dot);
  place.name = j == std::string::npos ? -1 : static_cast<int>(j);
  return place;
}

// A document that is itself a report becomes the previous copy.
void NameAsPreviousCopy(ReportNaming& names, const VormString& documentName, const NamePlace& place) {
  names.previousCopy = true;
  const int k = place.extension;
  if (k > 0 && k <= names.templateName.length()) {
    // What the caption shows after the name goes; the document's own
    // extension stays (".docx" as well as ".doc"), not a fixed ".doc": the
    // copy is the document's own package, and named ".doc" a .docx would be
    // taken for the older format by whatever opens it by its name, and its
    // name would no longer match the report's or follow the rule of the
    // copy kept without a suffix (SalesPrev.docx).
    names.templateName.truncateAt(k);
    names.templateName.append(kPrevious);
    names.templateName.append(DocumentExtension(documentName));
  } else {
    InsertOrAppend(names.templateName, kPrevious, place.name);
  }
  names.copyName = names.templateName;
}

}  // namespace

ReportNaming NameReportFiles(const VormString& caption, const VormString& documentName, const VormString& suffix) {
  ReportNaming names = NamesFromCaption(caption, documentName);
  const NamePlace place = PlaceDocumentName(names, documentName);
  const int k = place.extension;
  if (suffix.isEmpty()) {
    names.previousCopy = true;
    InsertOrAppend(names.templateName, kPrevious, k > 0 ? k : place.name);
    names.copyName = names.templateName;
    return names;
  }
  const std::string ending = SuffixPlace(place.upper, k);
  if (!ending.empty() && ending.rfind(ToUpper(suffix).str(), 0) == 0) {
    NameAsPreviousCopy(names, documentName, place);
    return names;
  }
  InsertOrAppend(names.reportName, suffix, k);
  return names;
}

VormString DocumentOfPreviousCopy(const VormString& copyName) {
  std::string name = copyName.str();
  const size_t at = name.rfind(kPrevious);
  if (at == std::string::npos) return VormString();
  name.erase(at, sizeof kPrevious - 1);
  return VormString(name);
}

VormString CutShortReportName(const VormString& reportName, CutShort why) {
  std::string name = reportName.str();
  const size_t dot = name.rfind('.');
  name.insert(dot == std::string::npos || dot == 0 ? name.size() : dot, why == CutShort::kFailed ? kFailed : kCancelled);
  return VormString(name);
}
