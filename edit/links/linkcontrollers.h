// The controllers of the two LINK dialogs. LinkEditController lists the
// objects the LINK command at the cursor may point to and points it to the
// one the user picks; LinkAdjustController converts the links of the whole
// active document. The link work itself is the generator's (see
// generatorwork.h).
//
// Every failure is a message box: the link list stays open after each of
// its refusals and closes as cancelled when it cannot be filled; the
// adjust dialog always closes after OK, saying how the conversion went.
#pragma once

#include <memory>

#include "document/elementhandle.h"
#include "domains/object.h"
#include "edit/links/generatorwork.h"
#include "ui/dialogs/linkdialogs.h"
#include "ui/dialogs/progresswindow.h"

class CWnd;

class LinkEditController : public DialogController<LinkListDialog> {
 public:
  LinkEditController();
  ~LinkEditController() override;
  // 1 when the dialog ended with OK.
  virtual int run(CWnd* parent = nullptr);

  void setUp(LinkListDialog& dialog) override;
  void accept(LinkListDialog& dialog) override;
  void cancel() override {}
  void help() override;

 private:
  void findCandidates(LinkListDialog& dialog, VormStatus& status);

  std::unique_ptr<LinkEditWork> context_;
  VormElement element_;
  VormObjectSet candidates_;
};

class LinkAdjustController : public DialogController<LinkAdjustDialog> {
 public:
  LinkAdjustController();
  ~LinkAdjustController() override;
  // 1 when the dialog ended with OK.
  int run(CWnd* parent = nullptr);

  void setUp(LinkAdjustDialog& dialog) override;
  void accept(LinkAdjustDialog& dialog) override;
  void cancel() override {}
  void help() override;

 private:
  void convert(LinkAdjustDialog& dialog, const VormGenDoc& document);

  ProgressReporter progress_;
};

// Shows the outcome of work that may have recorded a place in the
// document: that place (the report of the errors it marked: the second
// place of the document process, the first of the link converter) is
// offered with the question every generation asks of its errors (Yes
// selects it), and the answer is true.
bool OfferRecordedPlace(RecordedPlaces& work, bool first);
