// The add-in's two roads to a generated web page, Generate Web Page and the
// remote report's page, share how the page is made: the active document is
// saved as the working page of its web page (a folder of its own beside the
// page, platform/win/webpagefiles.h), the web-page generator fills it there
// and puts page and pictures in place only when the page is whole; an
// earlier page stays as it was otherwise, and what was written is kept
// beside it. The generator's answer becomes the command's: the reason it
// left when the page is not whole.
#pragma once

#include <optional>

#include "base/lindelerate.h"
#include "base/vormstring.h"

namespace vorm::addin {

// Why no page can be made from the active document, shown to the user as a
// warning; nothing when one can. Both roads ask before they write anything.
// Refused are a document that holds blocks generated within it (Generate
// Batch, the generator dialog), each between LINK marks: the web-page
// generator wraps no LINK region, so such a document gives no page, only a
// MASTER whose REPEAT it cannot find (kMsgWebPageFromGeneratedBlocks); and a
// template with a command in a text box, a header, a footer or a note, whose
// placeholders the page would show as data (generator/core/commandsoutside.h);
// and a template with a section written as text whose REPEAT reaches across
// table cells, whose blocks the page would write into the one row
// (generator/core/sectionsacrosscells.h).
std::optional<VormString> WebPageRefusal();

// One page being made. The working folder goes with this object when the
// generator left it (it did not run, or the command failed before).
class WorkingWebPage {
 public:
  // Makes the working folder for the web page of `file` (its name with
  // ".htm"); a folder that cannot be made is raised as a thrown status.
  explicit WorkingWebPage(const VormString& file);
  ~WorkingWebPage();
  WorkingWebPage(const WorkingWebPage&) = delete;
  WorkingWebPage& operator=(const WorkingWebPage&) = delete;

  // Where the page is written and filled.
  const VormString& working() const { return working_; }
  // Where it goes when whole.
  const VormString& page() const { return page_; }
  // Saves the active document as the unfilled page in its working folder;
  // a failed save (a full disk, a folder refused) is raised as the thrown
  // status of a page not saved, naming the page and the word processor's
  // reason, as the web-page generator names its own failed save.
  void saveActiveDocument() const;

 private:
  VormString page_;
  VormString working_;
};

// "" when a generating call of the web-page generator answered kPageFilled;
// else why not: the reason it left as the thread's error information, or
// the cancel's own words when it left none, also written to standard error.
VormString PageFillingReason(LONG filling);

}  // namespace vorm::addin
