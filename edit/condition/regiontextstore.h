// RegionTextStore: the link of the LIMIT and REPEAT editors to the
// document. The command at the cursor is read when it is a region of the
// store's kind; a new command is wrapped around the selection (start and
// end comments carrying the text); a changed one has its text rewritten in
// place.
//
// Failures are the element layer's statuses; a cursor on no region of the
// kind loads as kStatusNothingFound (kMsgNoCommandOfKindAtCursor).
#pragma once

#include "document/elementhandle.h"
#include "edit/context/commandtextstore.h"

class RegionTextStore : public CommandTextStore {
 public:
  // `kind` is VormNodeElement::Repeat or VormNodeElement::Limit.
  explicit RegionTextStore(int kind);
  ~RegionTextStore() override;

 protected:
  void load(VormStatus& status, VormString& text) override;
  void checkPlacement(VormStatus& status) override;
  void write(VormStatus& status, const VormString& text) override;
  void removeFromDocument(VormStatus& status) override;

 private:
  int kind_;
  VormElement element_;
  int selectionKind_ = 2;
};
