// Services of the document generator that the add-in shell calls, until the
// generator joins the build. Each keeps the interface the generator offers;
// what it still lacks is said with it. Generation itself refuses with the
// not-available status, so no command pretends to have made a report.
#pragma once

#include <vector>

#include "base/vormstring.h"
#include "platform/word/om/comments.h"

class VormGenDoc;
class VormStatus;

namespace vorm::addin {

// The template's stored commands, read from the comments handed over: one
// entry per comment, its text. Lacks the comment marks and the parsed
// commands; the checks below need neither.
class AnnotationCommandList {
 public:
  explicit AnnotationCommandList(Word::CommentsPtr comments);
  int length() const { return static_cast<int>(texts_.size()); }
  const VormString& textAt(int index) const { return texts_[static_cast<size_t>(index)]; }

 private:
  std::vector<VormString> texts_;
};

// True when an entry is "<DUMMY>" or "<DUMMY_WOA_OPEN>" (letter case aside).
bool HasDummyCommands(AnnotationCommandList& list);
// True when an entry's text, after its two-character tag, has "WOA" (letter
// case aside) as its second colon-separated field (the domain).
bool HasWOADomainCommands(AnnotationCommandList& list);
// True when a registered domain is to be reloaded: the remote-bridge
// domains. Lacks the generator's reload flags.
bool HasFlaggedDomains();
// Refreshes, then unloads by name, every domain HasFlaggedDomains counts.
void ReloadFlaggedDomains();
// Refuses through the status: the remote-bridge domains cannot be loaded
// in this build.
void ReloadAllRemoteDomains(VormStatus& status);

// The generator of one template. Lacks generation: generate and upgrade
// refuse with the not-available status (thrown, so the command's wrapper
// shows it).
class VormDocumentGenerator {
 public:
  VormDocumentGenerator(const VormGenDoc& document, int flag1, int flag2, int flag3, int upgradeFlag);
  void generate(VormStatus& status, int mode, const VormString& locator);
  void upgrade(VormStatus& status);
};

}  // namespace vorm::addin
