// The report template chooser of the remote-report wizard: offers the
// templates of a domain (the *.doc files of the folder named after the domain
// inside each template folder whose summary has a title and whose keywords
// are empty or name a class of the requested object's class chain), and lets
// the user hide templates from the list; the hidden ones are remembered per
// domain in the settings file's section "Hidden Files".
//
// The list is sorted by rank, lowest first (TemplateRank), then by title:
// the templates whose keywords name the last class of the class list come
// first, those naming a class before it after them, nearer the end of the
// list first, and the templates without keywords last. A template written
// for a class is thus offered before the general ones that serve any class,
// which is what a user picking a report for one object looks for first;
// the launcher's locators name a single class, for which this order is
// simply its own templates, then the general ones. Clicking a heading
// reverses the whole order.
//
// Only the name of a loaded domain is accepted, and never one holding a path
// separator, "=" or "]" (it becomes a key of the settings file): for any
// other name the chooser tells so and ends as cancelled, reading and writing
// nothing.
//
//   ReportTemplateChooser chooser(domainName, "Package:Class");
//   if (chooser.run() != 2) Generate(chooser.chosenPath());
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/vormstring.h"
#include "platform/mfc/listctrl.h"
#include "ui/dialogs/vormdialog.h"

inline constexpr UINT kTemplateChooserTemplate = 458;
inline constexpr int kChooserList = 1030;
inline constexpr int kChooserHideButton = 1041;
inline constexpr int kChooserHint = 1712;
inline constexpr int kChooserWebPageCheck = 1723;

// run's results.
inline constexpr int kChooserChosen = 0;
inline constexpr int kChooserChosenAsWebPage = 1;
inline constexpr int kChooserCancelled = 2;

// One offered template.
struct TemplateRecord {
  std::string title;
  bool hidden = false;
  std::string path;
  int rank = 0;
};

class ReportTemplateChooser;

class TemplateChooserDialog : public VormDialog {
 public:
  TemplateChooserDialog(ReportTemplateChooser& owner, CWnd* parent);
  ~TemplateChooserDialog() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  void refreezeWordWindow() override;

  const std::vector<TemplateRecord>& records() const { return records_; }
  // Switches the hidden mark of the record shown in `row` (hide mode).
  void toggleHidden(int row);

 private:
  class TemplateList;

  void fillRecords();
  void showMode(int mode);
  void sortBy(int column, bool descending);
  void onColumnClick(int column);
  void onRowChanged();
  void onDoubleClick();
  void saveHiddenList();

  ReportTemplateChooser& owner_;
  std::unique_ptr<TemplateList> list_;
  std::vector<TemplateRecord> records_;
  std::vector<size_t> shown_;  // record of each row
  int mode_ = 0;
  int selected_ = -1;
};

class ReportTemplateChooser {
 public:
  // The domain's name and the class aliases of the requested object's chain
  // joined by ":".
  ReportTemplateChooser(const VormString& domainName, const VormString& classList);
  ~ReportTemplateChooser();

  // 1 after OK with the web-page box ticked, 0 after OK without, 2 after
  // Cancel or for a domain that is not accepted.
  int run();
  VormString chosenPath() const { return VormString(chosenPath_.c_str()); }

  const std::string& domainName() const { return domainName_; }
  const std::vector<std::string>& classNames() const { return classNames_; }

 private:
  friend class TemplateChooserDialog;

  std::string domainName_;
  std::string chosenPath_;
  std::string hiddenList_;
  std::vector<std::string> classNames_;
  std::unique_ptr<TemplateChooserDialog> dialog_;
};

// The settings key under which the hidden templates of the chooser made last
// are kept: a copy of its domain's name.
const std::string& TemplateChooserKey();
// The rank of a template for the class chain: the number of classes + 1 for
// empty keywords, n - i for keywords naming class i of n (so the last class
// ranks 1, the first n), -1 otherwise (not offered).
int TemplateRank(const std::string& keywords, const std::vector<std::string>& classNames);
