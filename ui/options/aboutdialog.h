// The About dialog: the add-in's build, a table of the installed libraries
// and resource files with their versions, and a button that opens the suite
// library's About box. A missing home-folder setting is told in a message
// box and leaves the dialog empty; a suite that fails is told as its error.
//
// On this platform a library's version is the one its file name carries
// after ".so." (libVormWord.so.3.5.0.12, symbolic links followed); a file
// without one has no version.
#pragma once

#include <set>
#include <string>

#include "base/vormstring.h"
#include "platform/mfc/listctrl.h"
#include "ui/dialogs/vormdialog.h"

inline constexpr UINT kAboutDialogTemplate = 400;
inline constexpr int kAboutNoticeText = 1724;
inline constexpr int kAboutFileList = 1728;
inline constexpr int kAboutBuildText = 1730;
inline constexpr int kAboutSuiteButton = 1015;

class AboutDialog : public VormDialog {
 public:
  explicit AboutDialog(CWnd* parent = nullptr);
  ~AboutDialog() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  std::string buildText;
  std::string noticeText;

 private:
  void fill();
  void onSuiteButton();

  CListCtrl fileList_;
};

// The version "a.b.c.d" of the file; false, with `text` untouched, when it
// has none.
bool GetFileVersionText(const VormString& path, VormString& text);
// One row per file matching the pattern (a wildcard in its last part), in
// the order the file search gives them: the name in lower case, its version.
// A file already in `listed` (by its real path, links resolved) is left out,
// so that a library linked into a second folder shows once; the files listed
// join it.
void ListFileVersions(const VormString& pattern, CListCtrl& list, std::set<std::string>& listed);
// The file of the library that holds the add-in (this code), where it was
// loaded from: the libraries live in the library folder, not in the home
// folder the add-in's file name would be joined to (ui/options/README.md).
VormString AddInLibraryPath();
