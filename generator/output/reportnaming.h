// The names of a report: from the caption of the word processor's window and
// the name of the template document, the name the report is saved under, the
// name of the window that then shows the template, and whether the template
// is kept as a previous copy (when the suffix is empty, or the document is
// itself a report). Pure text work, no word processor involved; it cannot
// fail.
#pragma once

#include "base/vormstring.h"

struct ReportNaming {
  // The report's file name without folder.
  VormString reportName;
  // The name by which the template's window is found afterwards: the
  // previous copy's name when one is kept.
  VormString templateName;
  // The file name the template is reopened from (or the previous copy is
  // saved under), in the template's folder.
  VormString copyName;
  bool previousCopy = false;
  // The word processor shows the document's name without its extension.
  bool stripExtension = false;
};

// `caption` is the active window's caption, `documentName` the active
// document's name, `suffix` the report suffix (GenSuffix or RptSuffix).
ReportNaming NameReportFiles(const VormString& caption, const VormString& documentName, const VormString& suffix);

// The name of the document whose previous copy is named `copyName` (as
// NameReportFiles names it): the copy's name without the last "Prev" it
// holds (SalesPrev.docx: Sales.docx); empty when it holds none.
VormString DocumentOfPreviousCopy(const VormString& copyName);

// Why a report stopped short of its end.
enum class CutShort { kCancelled, kFailed };

// The name a report cut short is kept under beside the report it did not
// replace: "Cancelled" (or "Failed") before the report name's extension
// (sampleRpt.docx keeps sampleRptCancelled.docx, sampleRptFailed.docx), or
// at its end when it has none.
VormString CutShortReportName(const VormString& reportName, CutShort why = CutShort::kCancelled);
