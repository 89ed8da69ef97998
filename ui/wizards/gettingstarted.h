// The getting-started wizard: four modal pages that take a new user from a
// sample template to a generated document. The welcome page; a page listing
// the template documents of the template folders, which opens the chosen one
// in the word processor; a page that saves it as a working copy (by default
// into the user-data folder's temp folder); and a page that generates the
// report from that copy. OK goes to the next page, Cancel back to the one
// before (shown anew), the page's Close button (1100) ends the wizard.
// Failures are shown on the page where they happen, which stays open.
#pragma once

#include <string>
#include <vector>

#include "base/vormstring.h"
#include "ui/dialogs/vormdialog.h"

inline constexpr UINT kIntroPageTemplate = 1502;
inline constexpr UINT kTemplatePageTemplate = 1503;
inline constexpr UINT kSavePageTemplate = 1504;
inline constexpr UINT kGeneratePageTemplate = 1505;
inline constexpr int kWizardCloseButton = 1100;
inline constexpr int kTemplateListBox = 1705;
inline constexpr int kSavePathEdit = 1706;
inline constexpr int kSaveBrowseButton = 1041;
inline constexpr int kGenerateText = 1747;
inline constexpr int kIntroText = 1748;

// A page of the wizard: its Close button ends the wizard.
class WizardPage : public VormDialog {
 public:
  WizardPage(UINT templateId, unsigned titleId);
};

class TemplatePage : public WizardPage {
 public:
  TemplatePage();
  BOOL OnInitDialog() override;
  void OnOK() override;

  void fillList();
  void listFolder(const std::string& folder, const std::string& subfolder, int folderIndex);
  const std::string& selectedText() const { return selected_; }

 private:
  void onSelectionChange();
  void trace(const std::string& what, const std::string& name) const;

  std::string selected_;
  std::vector<std::string> folders_;
  bool tracing_ = false;
};

class SaveTemplatePage : public WizardPage {
 public:
  explicit SaveTemplatePage(const std::string& fileName);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  void saveAs(const std::string& path);
  void browse(const std::string& initialPath);
  const std::string& fileName() const { return fileName_; }

 private:
  std::string folder_;
  std::string baseFolder_;
  std::string fileName_;
  std::string displayPath_;
  std::string firstName_;
  bool ready_ = true;
};

class GettingStartedWizard {
 public:
  GettingStartedWizard() = default;
  virtual ~GettingStartedWizard();

  void run();
  void generate();
  // The chosen template's file name; after the save page, the full path of
  // the saved copy.
  const std::string& templateName() const { return templateName_; }

 private:
  std::string templateName_;
};
