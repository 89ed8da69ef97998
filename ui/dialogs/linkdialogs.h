// The two dialogs of the LINK commands: the list of objects a LINK may
// point to, and the adjusting of every link of a document. Each calls its
// controller when it opens and on OK, Cancel and Help; OK closes the dialog
// only once the controller has accepted (set the accepted flag), so a
// refusal leaves it open for another try.
#pragma once

#include <string>

#include "base/vormstring.h"
#include "ui/dialogs/controlleddialog.h"

inline constexpr UINT kLinkListTemplate = 431;
inline constexpr int kLinkListText = 1688;
inline constexpr int kLinkListBox = 1689;

inline constexpr UINT kLinkAdjustTemplate = 432;
inline constexpr int kLinkAdjustFirstText = 1693;
inline constexpr int kLinkAdjustSecondText = 1692;
inline constexpr int kLinkAdjustFirstCheck = 1690;
inline constexpr int kLinkAdjustSecondCheck = 1691;

class LinkListDialog : public AcceptingDialog<LinkListDialog> {
 public:
  explicit LinkListDialog(Controller& controller, CWnd* parent = nullptr);

  void clearList();
  // The list keeps its entries sorted.
  void addEntry(const VormString& text);
  // Empty when nothing is selected.
  VormString selectedEntry() const;
  void setText(const VormString& text);

  BOOL OnInitDialog() override;
};

class LinkAdjustDialog : public AcceptingDialog<LinkAdjustDialog> {
 public:
  explicit LinkAdjustDialog(Controller& controller, CWnd* parent = nullptr);

  VormString firstText() const;
  VormString secondText() const;
  bool isFirstChecked() const;
  bool isSecondChecked() const;

  BOOL OnInitDialog() override;
};
