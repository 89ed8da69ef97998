// The About dialog; see aboutdialog.h. Its layout is registered when a dialog
// is made, so no static initialiser has to run first.
#include "ui/options/aboutdialog.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/stringfunctions.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dialogtemplate.h"
#include "platform/win/files.h"
#include "ui/options/suiteobjects.h"
#include "ui/options/vormsuiteobject.h"

namespace {

// GetFileVersionText searches for this mark from the end of the name, so digits count as a version
// only after its last occurrence.
constexpr const char* kLibraryVersionMark = ".so.";
constexpr unsigned long kLargestVersionPart = 0xFFFF;
constexpr int kVersionParts = 4;

// The constructor calls this, so the layout is registered before the dialog can be opened. The
// control numbers must stay the ones DoDataExchange and MapCommand use.
void RegisterAboutTemplate() {
  vorm::mfc::DialogTemplates::Register(kAboutDialogTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.rect = {0, 0, 420, 300};
    t.Static(kAboutNoticeText, "", {10, 10, 410, 50});
    t.Static(kAboutBuildText, "", {10, 55, 410, 75});
    t.List(kAboutFileList, {10, 80, 410, 250});
    t.Button(kAboutSuiteButton, "Suite...", {10, 262, 110, 286});
    t.DefaultButton(IDOK, "OK", {330, 262, 410, 286});
    // Only information: with nobody to answer, it closes with OK.
    t.safeDefaultButton = IDOK;
  });
}

// Two lookups: the number gives the variable's name from the resources, and that name gives the
// value from the environment.
VormString Setting(unsigned nameId) { return EnvironmentVariable(LoadResourceString(nameId)).getValue(); }

VormString Joined(const VormString& folder, const char* rest) {
  VormString path = folder;
  path.append('/');
  path.append(rest);
  return path;
}

// The path of a file after symbolic links; the path itself when it cannot
// be resolved.
std::string RealPath(const std::string& path) {
  // realpath may write up to PATH_MAX bytes, the closing zero included, so the buffer must not be
  // smaller.
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The real name of a file: its last component after symbolic links.
std::string RealName(const VormString& path) {
  const std::string real = RealPath(path.str());
  const size_t slash = real.find_last_of('/');
  return slash == std::string::npos ? real : real.substr(slash + 1);
}

}  // namespace

bool GetFileVersionText(const VormString& path, VormString& text) {
  const std::string name = RealName(path);
  const size_t mark = name.rfind(kLibraryVersionMark);
  if (mark == std::string::npos) return false;
  std::vector<unsigned long> parts;
  std::string rest = name.substr(mark + std::char_traits<char>::length(kLibraryVersionMark));
  // Stops after four parts, so a fifth stays in `rest` and the test after the loop refuses the
  // name.
  while (!rest.empty() && static_cast<int>(parts.size()) < kVersionParts) {
    const size_t dot = rest.find('.');
    const std::string part = rest.substr(0, dot);
    // These tests must come before std::stoul, which throws on text without digits and on numbers
    // too large; five digits always fit.
    if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos || part.size() > 5) return false;
    const unsigned long value = std::stoul(part);
    if (value > kLargestVersionPart) return false;
    parts.push_back(value);
    rest = dot == std::string::npos ? "" : rest.substr(dot + 1);
  }
  if (parts.empty() || !rest.empty()) return false;
  parts.resize(kVersionParts, 0);
  // Four parts of at most 65535 need 23 characters with their dots, plus the closing zero.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lu.%lu.%lu.%lu", parts[0], parts[1], parts[2], parts[3]);
  text = buffer;
  return true;
}

void ListFileVersions(const VormString& pattern, CListCtrl& list, std::set<std::string>& listed) {
  const std::string text = pattern.str();
  const size_t slash = text.find_last_of('/');
  // Keeps its trailing slash, because the search returns bare names and RealPath needs the folder
  // in front. A pattern without a slash leaves it empty.
  const std::string folder = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // In a do-while loop `continue` jumps to the condition, so the search still moves on to the
    // next file.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string path = folder + found.cFileName;
    // The insertion is both the test and the record: `second` is false when the real path was
    // already there.
    if (!listed.insert(RealPath(path)).second) continue;
    // Made anew for each file: GetFileVersionText leaves it untouched on failure, so a shared one
    // would show the previous file's version.
    VormString version;
    GetFileVersionText(VormString(path.c_str()), version);
    const int row = list.InsertItem(list.GetItemCount(), ToLower(VormString(found.cFileName)).c_str());
    list.SetItemText(row, 1, version.c_str());
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

VormString AddInLibraryPath() {
  Dl_info info{};
  // dladdr finds the loaded module containing an address; this function's own address therefore
  // leads to the library it was built into.
  if (!::dladdr(reinterpret_cast<void*>(&AddInLibraryPath), &info) || !info.dli_fname) return VormString();
  return VormString(info.dli_fname);
}

AboutDialog::AboutDialog(CWnd* parent) : VormDialog(kAboutDialogTemplate, parent) {
  RegisterAboutTemplate();
  MapCommand(kAboutSuiteButton, [this] { onSuiteButton(); });
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kAboutNoticeText, noticeText);
  DDX_Text(dx, kAboutBuildText, buildText);
  DDX_Control(dx, kAboutFileList, fileList_);
}

BOOL AboutDialog::OnInitDialog() {
  setTitle(kMsgAboutCaption);
  // Has to come before the column set-up, which already needs fileList_ bound to its control.
  VormDialog::OnInitDialog();
  RECT r{};
  fileList_.GetClientRect(&r);
  const int width = r.right - r.left;
  // Dividing first rounds down, so the columns never exceed the list: a width of 400 gives 266 and
  // 133.
  fileList_.InsertColumn(0, LoadResourceString(kMsgAboutFileHeading).c_str(), LVCFMT_LEFT, 2 * (width / 3));
  fileList_.InsertColumn(1, LoadResourceString(kMsgAboutVersionHeading).c_str(), LVCFMT_LEFT, width / 3);
  UpdateData(TRUE);
  fill();
  // Carries the texts set by fill() to the controls. If fill() returned early, the members still
  // hold what the call with TRUE read.
  UpdateData(FALSE);
  return TRUE;
}

void AboutDialog::fill() {
  const VormString home = Setting(kResHomeVariable);
  if (home.isEmpty()) {
    ShowResourceMessage(kMsgFolderSettingMissing, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The resource library is read from the home's domains folder unless a
  // resource folder is set, so that is where its files are listed from: the
  // setting is optional, and its absence is no reason to show nothing
  // (ui/options/README.md).
  const VormString domains = Joined(home, "domains");
  VormString resources = Setting(kResResourceVariable);
  if (resources.isEmpty()) resources = domains;

  noticeText = LoadResourceString(kMsgAboutNotice).str() + LoadResourceString(kMsgAboutCopyright).str();
  const VormString library = AddInLibraryPath();
  VormString version;
  GetFileVersionText(library, version);
  const size_t lastDot = version.str().find_last_of('.');
  buildText = LoadResourceString(kMsgAboutBuild).str() +
              (lastDot == std::string::npos ? std::string() : version.str().substr(lastDot + 1));

  // Our libraries are the shared libraries beside the add-in's own; the
  // set-up links the domain libraries among them into the domains folder.
  std::set<std::string> listed;
  // Without a slash, npos + 1 wraps to 0 and the folder is empty, which skips the search below.
  const std::string libraryFolder = library.str().substr(0, library.str().find_last_of('/') + 1);
  if (!libraryFolder.empty()) ListFileVersions(VormString((libraryFolder + "*.so").c_str()), fileList_, listed);
  // Shares `listed` with the search above, so a link here to a library already shown adds no
  // second row.
  ListFileVersions(Joined(domains, "*.so"), fileList_, listed);
  ListFileVersions(Joined(resources, "*.rsc"), fileList_, listed);
}

void AboutDialog::onSuiteButton() {
  try {
    GetSuiteObject()->AboutSuite();
  } catch (const _com_error& error) {
    HalvernSuite::DisplayError(error);
  } catch (const std::bad_alloc&) {
    // A bad_alloc has no _com_error to display, so a fixed message is shown instead.
    ShowResourceMessage(kMsgSuiteAboutFailed, MB_OK | MB_ICONEXCLAMATION);
  }
}
