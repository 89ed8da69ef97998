// The working folder of a web page, putting a whole page in place with its
// picture folder, and keeping a page cut short beside it (webpagefiles.h).
#include "platform/win/webpagefiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/win/filecontent.h"
#include "platform/win/processfiles.h"

namespace fs = std::filesystem;

namespace vorm::win {

namespace {

constexpr const char* kWorkingMark = ".page-";
constexpr const char* kEarlierMark = ".earlier.";
constexpr const char* kCopyMark = ".copy.";
constexpr int kMakeAttempts = 8;

// ".NAME.page-": what the working folders of the page NAME begin with.
std::string WorkingPrefix(const std::string& pageName) { return "." + pageName + kWorkingMark; }

std::string FolderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

std::string NameOf(const std::string& path) { return fs::path(path).filename().string(); }

int Rename(const fs::path& from, const fs::path& to) { return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno; }

// The file's written content on disk: its writes in the working folder did
// not wait for it. 0 or an errno value.
int Flush(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

void RemoveQuietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

// What stands in the working folder beside the page: the page's folders.
std::vector<std::string> EntriesBesidePage(const fs::path& working, const std::string& pageName) {
  std::vector<std::string> entries;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(working, error)) {
    const std::string name = entry.path().filename().string();
    if (name != pageName && name.rfind(kEarlierMark, 0) != 0 && name.rfind(kCopyMark, 0) != 0) entries.push_back(name);
  }
  return entries;
}

// One entry moved in: where it came from and where the earlier one went.
struct MovedEntry {
  fs::path placed, from, aside;
  bool hadEarlier = false;
};

void UndoMoves(const std::vector<MovedEntry>& moved) {
  for (auto entry = moved.rbegin(); entry != moved.rend(); ++entry) {
    Rename(entry->placed, entry->from);
    if (entry->hadEarlier) Rename(entry->aside, entry->placed);
  }
}

// A run that ended while its page was being put in place: the earlier
// folders it stepped aside come back while its page is not in place.
void RecoverEndedRun(const fs::path& working, const fs::path& folder, const std::string& pageName) {
  std::error_code error;
  if (!fs::exists(working / pageName, error)) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(working, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kEarlierMark, 0) != 0) continue;
    const std::string original = name.substr(std::char_traits<char>::length(kEarlierMark));
    if (!fs::exists(working / original, error)) RemoveQuietly(folder / original);
    Rename(entry.path(), folder / original);
  }
}

// The stem of a file name: without its extension (a leading dot is no
// extension's).
std::string StemOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string Escaped(const std::string& name) {
  std::string escaped;
  for (char c : name) escaped += c == ' ' ? std::string("%20") : std::string(1, c);
  return escaped;
}

// The page's links into `from` lead into `to`: every quoted address that
// begins with the folder's name (or "./" and its name).
void ReplaceFolderLinks(std::string& text, const std::string& from, const std::string& to) {
  for (const auto& [old, now] : {std::pair{from, to}, std::pair{Escaped(from), Escaped(to)}})
    for (const char* lead : {"\"", "'", "\"./", "'./"}) {
      const std::string was = lead + old + "/", becomes = lead + now + "/";
      for (size_t at = text.find(was); at != std::string::npos; at = text.find(was, at + becomes.size()))
        text.replace(at, was.size(), becomes);
    }
}

// Why `path` failed, for the caller: its name and the system's reason.
int Failed(std::string* why, const fs::path& path, int error, const std::string& reason = std::string()) {
  if (why) *why = path.string() + ": " + (reason.empty() ? std::strerror(error) : reason);
  return error;
}

// A page or picture folder in place that is not to be replaced, as a saved
// document is not: one another program holds locked (so is every file of
// the folder), as `locks` lists them, or one that is read-only. Its errno
// value (EBUSY for a lock) and, in `why`, its name and why; 0 when nothing
// refuses.
int RefusesReplacement(const fs::path& placed, bool folder, const OtherLocks& locks, std::string* why) {
  std::error_code error;
  if (!fs::exists(fs::symlink_status(placed, error))) return 0;
  std::vector<fs::path> held{placed};
  if (folder && fs::is_directory(fs::symlink_status(placed, error)))
    for (auto entry = fs::recursive_directory_iterator(placed, error); !error && entry != fs::recursive_directory_iterator();
         entry.increment(error))
      held.push_back(entry->path());
  for (const fs::path& path : held)
    if (const std::string inUse = locks.RefusalFor(path.string()); !inUse.empty()) return Failed(why, path, EBUSY, inUse);
  if (const int refused = WriteRefusal(placed.string()); refused != 0)
    return Failed(why, placed, refused, refused == EACCES ? "it is read-only; it was not replaced" : "");
  return 0;
}

// Decodes the escapes a page's links use in a file name: "%XX" and "&amp;".
std::string LinkedName(const std::string& link) {
  std::string name;
  for (size_t i = 0; i < link.size(); ++i) {
    if (link[i] == '%' && i + 2 < link.size() && std::isxdigit(static_cast<unsigned char>(link[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(link[i + 2]))) {
      name += static_cast<char>(std::stoi(link.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else if (link.compare(i, 5, "&amp;") == 0) {
      name += '&';
      i += 4;
    } else {
      name += link[i];
    }
  }
  return name;
}

// The names of the entries of the picture folder `folderName` that `text`
// links to ("FOLDER/NAME..." or "./FOLDER/NAME...", the folder's name as it
// is or escaped) or, with `listed`, that a file list names (HRef="NAME").
std::set<std::string> LinkedEntries(const std::string& text, const std::string& folderName, bool listed) {
  std::set<std::string> linked;
  const auto take = [&](size_t from) {
    // Links are quoted (in a script's text behind a backslash): a blank of
    // a name written as it is ends nothing.
    const size_t end = text.find_first_of("\"'\\<>?#/\t\r\n", from);
    if (end != from) linked.insert(LinkedName(text.substr(from, end == std::string::npos ? std::string::npos : end - from)));
  };
  for (const std::string& lead : listed ? std::vector<std::string>{"HRef=\""}
                                        : std::vector<std::string>{folderName + "/", Escaped(folderName) + "/"})
    for (size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1))
      if (listed || at == 0 || std::strchr("\"'/=", text[at - 1])) take(at + lead.size());
  return linked;
}

// What the user put into the picture folder of the page in place is not
// the page's to drop: every entry of it that neither the earlier page
// links to nor its file list names (the word processor's save and the
// generator made those) is linked, or else copied, into the run's folder
// of pictures `made`, unless that holds an entry of its name. Before
// anything is put in place, so that a run that ends meanwhile loses
// nothing. 0 or the errno value of an entry that could not be taken over.
int TakeOverUsersFiles(const fs::path& page, const fs::path& placed, const fs::path& made, std::string* why) {
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(placed, error)) || !fs::is_directory(fs::symlink_status(made, error))) return 0;
  std::string text, list;
  ReadFileContent(page.string(), text, nullptr);
  ReadFileContent((placed / "filelist.xml").string(), list, nullptr);
  const std::string folderName = placed.filename().string();
  std::set<std::string> generated = LinkedEntries(text, folderName, false);
  generated.merge(LinkedEntries(list, folderName, true));
  for (const fs::directory_entry& entry : fs::directory_iterator(placed, error)) {
    const std::string name = entry.path().filename().string();
    if (generated.count(name) || fs::exists(fs::symlink_status(made / name, error))) continue;
    constexpr auto kWhole = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
    fs::copy(entry.path(), made / name, kWhole | fs::copy_options::create_hard_links, error);
    if (error) {
      RemoveQuietly(made / name);
      error.clear();
      fs::copy(entry.path(), made / name, kWhole, error);
    }
    if (error) {
      RemoveQuietly(made / name);
      return Failed(why, entry.path(), error.value());
    }
  }
  return 0;
}

}  // namespace

std::string MakeWorkingPage(const std::string& page, int& error) {
  RemoveStaleWorkingPages(page);
  const std::string name = NameOf(page);
  const std::string lead = FolderOf(page) + "/" + ProcessTaggedName(WorkingPrefix(name));
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
    const std::string working = lead + std::to_string(counter++) + std::to_string(random() % 100000);
    if (::mkdir(working.c_str(), 0777) == 0) {
      error = 0;
      return working + "/" + name;
    }
    error = errno;
    if (error != EEXIST) return std::string();
  }
  return std::string();
}

std::string PageOfWorkingPage(const std::string& path) {
  const fs::path working = fs::path(path).parent_path();
  const std::string name = NameOf(path);
  if (name.empty() || TaggingProcess(working.filename().string(), WorkingPrefix(name)) <= 0) return std::string();
  const fs::path folder = working.parent_path();
  return (folder.empty() ? fs::path(".") / name : folder / name).string();
}

std::string WorkingCopyOf(const std::string& workingPage) {
  if (PageOfWorkingPage(workingPage).empty()) return std::string();
  return (fs::path(workingPage).parent_path() / (kCopyMark + NameOf(workingPage))).string();
}

bool IsWorkingCopy(const std::string& path) {
  const std::string name = NameOf(path);
  if (name.rfind(kCopyMark, 0) != 0) return false;
  const fs::path page = fs::path(path).parent_path() / name.substr(std::string(kCopyMark).size());
  return !PageOfWorkingPage(page.string()).empty();
}

std::string CutShortPageName(const std::string& page, PageCutShort why) {
  std::string name = NameOf(page);
  const size_t dot = name.rfind('.');
  name.insert(dot == std::string::npos || dot == 0 ? name.size() : dot,
              why == PageCutShort::kFailed ? "Failed" : "Cancelled");
  return name;
}

int PutWorkingPageInPlace(const std::string& workingPage, std::string* why) {
  const std::string page = PageOfWorkingPage(workingPage);
  if (page.empty()) return Failed(why, workingPage, EINVAL);
  const fs::path working = fs::path(workingPage).parent_path(), folder = FolderOf(page);
  const std::vector<std::string> entries = EntriesBesidePage(working, NameOf(page));
  // The system's list of locks is read once for the page and every file of
  // its folders: read again for each of a folder's thousands of pictures,
  // the check would take the pictures times the locks of the machine.
  const OtherLocks locks;
  if (const int refused = RefusesReplacement(page, false, locks, why); refused != 0) return refused;
  for (const std::string& name : entries) {
    if (const int refused = RefusesReplacement(folder / name, true, locks, why); refused != 0) return refused;
    if (const int error = TakeOverUsersFiles(page, folder / name, working / name, why); error != 0) return error;
  }
  if (const int error = Flush(workingPage); error != 0) return Failed(why, page, error);
  std::vector<MovedEntry> moved;
  for (const std::string& name : entries) {
    MovedEntry entry{folder / name, working / name, working / (kEarlierMark + name)};
    std::error_code ignored;
    entry.hadEarlier = fs::exists(fs::symlink_status(entry.placed, ignored));
    int error = entry.hadEarlier ? Rename(entry.placed, entry.aside) : 0;
    if (error == 0) error = Rename(entry.from, entry.placed);
    if (error != 0) {
      if (entry.hadEarlier) Rename(entry.aside, entry.placed);
      UndoMoves(moved);
      return Failed(why, entry.placed, error);
    }
    moved.push_back(entry);
  }
  // The page's own rename is the moment the new page is in place.
  if (const int error = Rename(workingPage, page); error != 0) {
    UndoMoves(moved);
    return Failed(why, page, error);
  }
  RemoveQuietly(working);
  return 0;
}

std::string KeepWorkingPage(const std::string& workingPage, const std::string& keptName, int& error) {
  const std::string page = PageOfWorkingPage(workingPage);
  const fs::path working = fs::path(workingPage).parent_path();
  error = page.empty() ? EINVAL : 0;
  const fs::path kept = fs::path(FolderOf(page)) / keptName;
  const std::string stem = StemOf(NameOf(page)), keptStem = StemOf(keptName);
  std::vector<std::pair<std::string, std::string>> renamed;
  for (const std::string& name : error ? std::vector<std::string>() : EntriesBesidePage(working, NameOf(page))) {
    const std::string keptEntry = name.rfind(stem, 0) == 0 ? keptStem + name.substr(stem.size()) : keptStem + "_" + name;
    RemoveQuietly(kept.parent_path() / keptEntry);
    if (Rename(working / name, kept.parent_path() / keptEntry) == 0) renamed.emplace_back(name, keptEntry);
  }
  if (error == 0) {
    std::error_code ignored;
    if (fs::is_directory(kept, ignored)) RemoveQuietly(kept);
    // Kept as it was written even when the disk refuses the flush.
    Flush(workingPage);
    error = Rename(workingPage, kept);
  }
  RemoveQuietly(working);
  if (error != 0) return std::string();
  // The links follow the folder; a page that cannot be rewritten (a full
  // disk) is kept as it is.
  std::string text;
  if (!renamed.empty() && ReadFileContent(kept.string(), text, nullptr) == 0) {
    for (const auto& [from, to] : renamed) ReplaceFolderLinks(text, from, to);
    ReplaceFileContent(kept.string(), text, nullptr);
  }
  return kept.string();
}

void DropWorkingPage(const std::string& workingPage) {
  if (PageOfWorkingPage(workingPage).empty()) return;
  RemoveQuietly(fs::path(workingPage).parent_path());
}

void RemoveStaleWorkingPages(const std::string& page) {
  const std::string name = NameOf(page), prefix = WorkingPrefix(name);
  const fs::path folder = FolderOf(page);
  std::error_code error;
  std::vector<fs::path> ended;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const pid_t owner = TaggingProcess(entry.path().filename().string(), prefix);
    if (owner > 0 && ProcessEnded(owner) && entry.is_directory(error) && !entry.is_symlink(error))
      ended.push_back(entry.path());
  }
  for (const fs::path& working : ended) {
    RecoverEndedRun(working, folder, name);
    RemoveQuietly(working);
  }
}

}  // namespace vorm::win
