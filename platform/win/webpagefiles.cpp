// The working folder of a web page, putting a whole page in place with its
// picture folder, and keeping a page cut short beside it (webpagefiles.h).
#include "platform/win/webpagefiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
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
// A working folder being made: it takes its working name once its run holds
// its lock.
constexpr const char* kMakingMark = ".making-";
constexpr const char* kEarlierMark = ".earlier.";
constexpr const char* kCopyMark = ".copy.";
// The file of the working folder whose lock its run holds for as long as
// it runs: ".lock.NAME" beside NAME.
constexpr const char* kLockMark = ".lock.";
constexpr int kMakeAttempts = 8;

// ".NAME.page-": what the working folders of the page NAME begin with.
std::string WorkingPrefix(const std::string& pageName) { return "." + pageName + kWorkingMark; }
// ".NAME.making-": what those being made begin with.
std::string MakingPrefix(const std::string& pageName) { return "." + pageName + kMakingMark; }

std::string FolderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

std::string NameOf(const std::string& path) { return fs::path(path).filename().string(); }

int Rename(const fs::path& from, const fs::path& to) { return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno; }

// The file's written content on disk, or a folder's entries: the writes in
// the working folder did not wait for it. 0 or an errno value; a file
// system that cannot flush a folder (EINVAL) has nothing to wait for.
int Flush(const std::string& path, bool folder = false) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
  if (fd < 0) return errno;
  int error = ::fsync(fd) == 0 ? 0 : errno;
  if (folder && error == EINVAL) error = 0;
  ::close(fd);
  return error;
}

// Every file and folder of the picture folder `entry` on disk, the folder
// too (links stand as their folder's entries). 0 or the errno value of the
// first that failed, named in `failed`.
int FlushEntry(const fs::path& entry, fs::path& failed) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(entry, error);
  if (!fs::is_directory(status)) {
    failed = entry;
    return fs::is_regular_file(status) ? Flush(entry.string()) : 0;
  }
  for (auto inner = fs::recursive_directory_iterator(entry, error); !error && inner != fs::recursive_directory_iterator();
       inner.increment(error)) {
    const fs::file_status innerStatus = inner->symlink_status(error);
    if (!fs::is_regular_file(innerStatus) && !fs::is_directory(innerStatus)) continue;
    failed = inner->path();
    if (const int flushed = Flush(failed.string(), fs::is_directory(innerStatus)); flushed != 0) return flushed;
  }
  failed = entry;
  return error ? error.value() : Flush(entry.string(), true);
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
    if (name != pageName && name.rfind(kEarlierMark, 0) != 0 && name.rfind(kCopyMark, 0) != 0 &&
        name.rfind(kLockMark, 0) != 0)
      entries.push_back(name);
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

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool SameLetters(const std::string& text, size_t at, std::string_view name) {
  if (text.size() - at < name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != name[i]) return false;
  return true;
}

// Where `what` ends, from `at` on; the text's end when it is not there.
size_t Past(const std::string& text, std::string_view what, size_t at) {
  const size_t found = text.find(what, at);
  return found == std::string::npos ? text.size() : found + what.size();
}

// Where an address may begin in the page's markup: the start of each
// quoted attribute value, and in a value the quoted address of a style's
// "url(". Text between tags holds no link (a quoted name there is the
// page's text); the content of a script or style element is code, whose
// quoted strings are addresses where they name the folder (the image
// scripts write their images' markup, quotes escaped). A comment's content
// is read as markup: the word processor's conditional comments hold the
// pictures' VML.
class LinkPlaces {
 public:
  explicit LinkPlaces(const std::string& text) : text_(text) {}

  std::vector<size_t> find() {
    for (size_t at = text_.find('<'); at != std::string::npos; at = text_.find('<', at)) {
      const char next = at + 1 < text_.size() ? text_[at + 1] : '\0';
      if (text_.compare(at, 4, "<!--") == 0) {
        at += 4;
      } else if (text_.compare(at, 9, "<![CDATA[") == 0) {
        at = Past(text_, "]]>", at);
      } else if (next == '/' || next == '!' || next == '?') {
        at = Past(text_, ">", at);
      } else if (std::isalpha(static_cast<unsigned char>(next))) {
        at = startTag(at + 1);
      } else {
        ++at;
      }
    }
    return std::move(places_);
  }

 private:
  // The start tag whose name begins at `at`: where it ends, past the
  // content of a script or style element.
  size_t startTag(size_t at) {
    const size_t nameStart = at;
    while (at < text_.size() && !IsBlank(text_[at]) && text_[at] != '>' && text_[at] != '/') ++at;
    const std::string name = text_.substr(nameStart, at - nameStart);
    while (at < text_.size()) {
      const char c = text_[at];
      if (c == '>' || text_.compare(at, 2, "/>") == 0) {
        const bool empty = c == '/';
        at += empty ? 2 : 1;
        for (const std::string_view code : {"script", "style"})
          if (!empty && name.size() == code.size() && SameLetters(name, 0, code)) return content(at, code);
        return at;
      }
      if (c == '"' || c == '\'') {
        // A value's quote (a stray one's stretch is the tag's too).
        const size_t close = text_.find(c, at + 1);
        if (close == std::string::npos) return text_.size();
        size_t before = at;
        while (before > nameStart && IsBlank(text_[before - 1])) --before;
        if (text_[before - 1] == '=') value(at + 1, close);
        at = close + 1;
      } else {
        ++at;
      }
    }
    return at;
  }

  // The attribute value [begin, end).
  void value(size_t begin, size_t end) {
    places_.push_back(begin);
    for (size_t url = text_.find("url(", begin); url < end; url = text_.find("url(", url + 1))
      if (url + 4 < end && (text_[url + 4] == '"' || text_[url + 4] == '\'')) places_.push_back(url + 5);
  }

  // The content of the element `name` from `at` up to its end tag: where
  // that begins.
  size_t content(size_t at, std::string_view name) {
    size_t end = text_.find("</", at);
    while (end != std::string::npos && !SameLetters(text_, end + 2, name)) end = text_.find("</", end + 2);
    if (end == std::string::npos) end = text_.size();
    for (size_t i = at; i < end; ++i)
      if (text_[i] == '"' || text_[i] == '\'') places_.push_back(i + 1);
    return end;
  }

  const std::string& text_;
  std::vector<size_t> places_;
};

// The page's links into `from` lead into `to`: every address that begins
// with the folder's name (or "./" and its name, the name as it is or
// escaped) where a link's address stands (LinkPlaces); the page's text
// stays as it was.
void ReplaceFolderLinks(std::string& text, const std::string& from, const std::string& to) {
  std::vector<std::pair<std::string, std::string>> addresses;
  for (const auto& [old, now] : {std::pair{from, to}, std::pair{Escaped(from), Escaped(to)}})
    for (const char* lead : {"", "./"}) addresses.emplace_back(lead + old + "/", lead + now + "/");
  std::string rewritten;
  size_t copied = 0;
  for (const size_t at : LinkPlaces(text).find()) {
    if (at < copied) continue;
    for (const auto& [was, becomes] : addresses) {
      if (text.compare(at, was.size(), was) != 0) continue;
      rewritten.append(text, copied, at - copied).append(becomes);
      copied = at + was.size();
      break;
    }
  }
  if (copied == 0) return;
  text = rewritten.append(text, copied, std::string::npos);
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

// The working folder of a working page, as the locks below know it.
std::string WorkingFolderOf(const std::string& workingPage) {
  return fs::path(workingPage).parent_path().lexically_normal().string();
}

// The locks this process holds on the working folders it made: the
// descriptor of each folder's lock file, by the folder. The system lets a
// lock go when its process ends, however it ends.
class HeldLocks {
 public:
  void hold(const std::string& working, int fd) {
    std::lock_guard<std::mutex> guard(mutex_);
    byFolder_[working] = fd;
  }
  // Lets the lock of the working folder go, when this process holds it.
  void release(const std::string& working) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto held = byFolder_.find(working);
    if (held == byFolder_.end()) return;
    ::close(held->second);
    byFolder_.erase(held);
  }

 private:
  std::mutex mutex_;
  std::map<std::string, int> byFolder_;
};

HeldLocks& Held() {
  static HeldLocks held;
  return held;
}

// Gives the folder `making` (being made, its lock file not yet there) the
// name `working` with its lock held: the lock file's descriptor, or -1 with
// the errno value in `error`, the folder removed.
int LockAndName(const std::string& making, const std::string& working, const std::string& pageName, int& error) {
  const int fd = ::open((making + "/" + kLockMark + pageName).c_str(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  int failure = fd < 0 ? errno : 0;
  if (failure == 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) failure = errno;
  if (failure == 0 && ::rename(making.c_str(), working.c_str()) != 0) failure = errno;
  if (failure == 0) {
    // A run elsewhere that took the folder being made for an ended run's
    // (by its tag alone) may have removed the lock file meanwhile.
    struct stat status;
    if (::fstat(fd, &status) == 0 && status.st_nlink > 0) return fd;
    failure = ENOENT;
    RemoveQuietly(working);
  }
  error = failure;
  if (fd >= 0) ::close(fd);
  RemoveQuietly(making);
  return -1;
}

// Whether the run that made the working folder `working` of the page
// `pageName` (tagged with the process `owner`) has ended: nobody holds the
// lock of its lock file, as its run does for as long as it runs, on this
// machine or another sharing the folder. A folder without one (made before
// runs held locks) is judged by its tag alone. When the run has ended,
// `held` holds its lock (-1 for a folder without one) until the folder is
// gone.
bool RunEnded(const fs::path& working, const std::string& pageName, pid_t owner, int& held) {
  held = -1;
  const int fd = ::open((working / (kLockMark + pageName)).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT && ProcessEnded(owner);
  // A shared lock asks for no right to write the file (another user's
  // run) and is refused while the run holds its own.
  if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
    held = fd;
    return true;
  }
  ::close(fd);
  return false;
}

}  // namespace

std::string MakeWorkingPage(const std::string& page, int& error) {
  RemoveStaleWorkingPages(page);
  const std::string name = NameOf(page), folder = FolderOf(page) + "/";
  const std::string tag = std::to_string(::getpid()) + "-";
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  error = EEXIST;
  // Made under a name of its own, then named a working folder once its lock
  // is held: no working folder is ever seen without its lock.
  for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
    const std::string unique = tag + std::to_string(counter++) + std::to_string(random() % 100000);
    const std::string making = folder + MakingPrefix(name) + unique, working = folder + WorkingPrefix(name) + unique;
    if (::mkdir(making.c_str(), 0777) != 0) {
      error = errno;
      if (error == EEXIST) continue;
      return std::string();
    }
    const int lock = LockAndName(making, working, name, error);
    if (lock >= 0) {
      Held().hold(WorkingFolderOf(working + "/" + name), lock);
      error = 0;
      return working + "/" + name;
    }
    // Taken meanwhile by another run, or by a cleaner: another name.
    if (error != EEXIST && error != ENOTEMPTY && error != ENOENT && error != EWOULDBLOCK) return std::string();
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
  // On disk before anything goes in place: the page, its pictures, and
  // after they moved their names in the page's folder, so that the page,
  // once in place, never stands with pictures missing or empty after a
  // power loss.
  if (const int error = Flush(workingPage); error != 0) return Failed(why, page, error);
  for (const std::string& name : entries) {
    fs::path failed;
    if (const int error = FlushEntry(working / name, failed); error != 0)
      return Failed(why, folder / failed.lexically_relative(working), error);
  }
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
  if (const int error = moved.empty() ? 0 : Flush(folder.string(), true); error != 0) {
    UndoMoves(moved);
    return Failed(why, folder, error);
  }
  // The page's own rename is the moment the new page is in place.
  if (const int error = Rename(workingPage, page); error != 0) {
    UndoMoves(moved);
    return Failed(why, page, error);
  }
  // The page stays in place even when its folder's entry cannot be flushed.
  Flush(folder.string(), true);
  RemoveQuietly(working);
  Held().release(WorkingFolderOf(workingPage));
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
    // Kept as they were written even when the disk refuses the flush.
    fs::path failed;
    FlushEntry(working / name, failed);
    const std::string keptEntry = name.rfind(stem, 0) == 0 ? keptStem + name.substr(stem.size()) : keptStem + "_" + name;
    RemoveQuietly(kept.parent_path() / keptEntry);
    if (Rename(working / name, kept.parent_path() / keptEntry) == 0) renamed.emplace_back(name, keptEntry);
  }
  if (error == 0) {
    std::error_code ignored;
    if (fs::is_directory(kept, ignored)) RemoveQuietly(kept);
    // Kept as it was written even when the disk refuses the flush.
    Flush(workingPage);
    if (!renamed.empty()) Flush(kept.parent_path().string(), true);
    error = Rename(workingPage, kept);
  }
  RemoveQuietly(working);
  Held().release(WorkingFolderOf(workingPage));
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
  Held().release(WorkingFolderOf(workingPage));
}

void RemoveStaleWorkingPages(const std::string& page) {
  const std::string name = NameOf(page);
  const fs::path folder = FolderOf(page);
  struct Ended {
    fs::path working;
    bool named;  // a working folder, not one being made
    int lock;
  };
  std::vector<Ended> ended;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    for (const bool named : {true, false}) {
      const pid_t owner = TaggingProcess(entry.path().filename().string(), named ? WorkingPrefix(name) : MakingPrefix(name));
      int lock = -1;
      if (owner > 0 && entry.is_directory(error) && !entry.is_symlink(error) && RunEnded(entry.path(), name, owner, lock))
        ended.push_back({entry.path(), named, lock});
    }
  }
  for (const Ended& run : ended) {
    if (run.named) RecoverEndedRun(run.working, folder, name);
    RemoveQuietly(run.working);
    if (run.lock >= 0) ::close(run.lock);
  }
}

}  // namespace vorm::win
