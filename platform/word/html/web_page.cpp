// Writing the rendered page: everything goes to new files in a working
// folder of the page first and is put in place at the end, so a failed or
// killed save never leaves half a page or half a folder.
#include "platform/word/html/web_page.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/filecontent.h"
#include "platform/win/webpagefiles.h"
#include "platform/word/html/page_writer.h"
#include "platform/word/model/document.h"

namespace fs = std::filesystem;

namespace vorm::word {

namespace {

WordError IoError(const std::string& path, const std::string& what, int err) {
  return WordError(WordError::Kind::Io, path + ": " + what + (err ? std::string(": ") + std::strerror(err) : ""));
}

// A name beside `base` that nothing uses yet.
std::string FreshName(const fs::path& dir, const std::string& base) {
  static std::atomic<unsigned> counter{0};
  return (dir / ("." + base + "." + std::to_string(getpid()) + "." + std::to_string(counter++) + ".tmp")).string();
}

// A new file written in stretches; a failure names `shown`, the page.
class NewFile {
 public:
  NewFile(const std::string& path, const std::string& shown)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)), shown_(shown) {
    if (fd_ < 0) throw IoError(shown_, "cannot write the web page", errno);
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  void write(const std::string& bytes) {
    if (const int err = vorm::win::WriteAll(fd_, bytes.data(), bytes.size()); err != 0) throw IoError(shown_, "cannot write the web page", err);
  }
  void close() {
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) throw IoError(shown_, "cannot write the web page", errno);
  }

 private:
  int fd_;
  std::string shown_;
};

// A new file holding `bytes`.
void WriteNewFile(const std::string& path, const std::string& bytes, const std::string& shown) {
  NewFile file(path, shown);
  file.write(bytes);
  file.close();
}

void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

// Writes the page to `path` and its folder `folderName` beside it: new
// files beside the targets first, renamed into place at the end.
void WritePageAndFolder(const Document& doc, const std::string& path, const std::string& shown,
                        const std::string& folderName) {
  const fs::path target(path);
  const std::string pageName = target.filename().string();
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const fs::path folder = dir / folderName;
  std::error_code ec;

  // New folder and page beside the targets: the page is written as it is
  // rendered, a stretch at a time, and the folder's files after it.
  const std::string newFolder = FreshName(dir, folderName);
  if (::mkdir(newFolder.c_str(), 0777) != 0) throw IoError(shown, "cannot write the web page", errno);
  const std::string newPage = FreshName(dir, pageName);
  try {
    NewFile page(newPage, shown);
    const std::vector<html::PageFile> files =
        html::RenderWebPage(doc, pageName, folderName, [&page](const std::string& stretch) { page.write(stretch); });
    page.close();
    for (const html::PageFile& f : files) WriteNewFile(newFolder + "/" + f.name, f.bytes, shown);
  } catch (...) {  // not swallowed: the half-written files go, and the failure is raised again
    RemoveQuietly(newFolder);
    RemoveQuietly(newPage);
    throw;
  }

  // Into place: the old folder steps aside until the page is there.
  std::string oldFolder;
  if (fs::exists(folder, ec)) {
    oldFolder = FreshName(dir, folderName + ".old");
    if (std::rename(folder.c_str(), oldFolder.c_str()) != 0) {
      const int err = errno;
      RemoveQuietly(newFolder);
      RemoveQuietly(newPage);
      throw IoError(folder.string(), "cannot replace the folder", err);
    }
  }
  auto undo = [&](int err, const std::string& what) {
    RemoveQuietly(newFolder);
    RemoveQuietly(newPage);
    if (!oldFolder.empty()) std::rename(oldFolder.c_str(), folder.c_str());
    return IoError(shown, what, err);
  };
  if (std::rename(newFolder.c_str(), folder.c_str()) != 0) throw undo(errno, "cannot write the web page");
  if (std::rename(newPage.c_str(), path.c_str()) != 0) {
    const int err = errno;
    std::rename(folder.c_str(), newFolder.c_str());
    throw undo(err, "cannot write the web page");
  }
  if (!oldFolder.empty()) RemoveQuietly(oldFolder);
}

// The working folder of a page saved in place (webpagefiles.h), dropped
// unless the page went in place.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::string& page) {
    int err = 0;
    page_ = vorm::win::MakeWorkingPage(page, err);
    if (page_.empty()) throw IoError(page, "cannot write the web page", err);
  }
  ~WorkingFolder() { vorm::win::DropWorkingPage(page_); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;
  const std::string& page() const { return page_; }

 private:
  std::string page_;
};

}  // namespace

void SaveAsWebPage(const Document& doc, const std::string& path) {
  if (path.empty()) throw WordError(WordError::Kind::Io, "a web page needs a file name");
  const fs::path target(path);
  const std::string pageName = target.filename().string();
  if (pageName.empty() || pageName == "." || pageName == "..")
    throw WordError(WordError::Kind::Io, path + ": not a file name for a web page");
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string stem = target.stem().string();
  const std::string folderName = (stem.empty() ? pageName : stem) + "_files";
  const fs::path folder = dir / folderName;

  std::error_code ec;
  if (fs::is_directory(target, ec)) throw WordError(WordError::Kind::Io, path + ": is a folder");
  if (fs::exists(folder, ec) && !fs::is_directory(folder, ec))
    throw WordError(WordError::Kind::Io, folder.string() + ": exists and is not a folder");

  // A page written into a working folder is the run's own: nobody sees it
  // until the run puts it in place.
  if (!vorm::win::PageOfWorkingPage(path).empty()) return WritePageAndFolder(doc, path, path, folderName);
  // Any other page is written whole in a working folder of its own and put
  // in place as the web-page generator's pages are: a page another program
  // holds or that is read-only is not replaced, what the user put into the
  // folder of pictures stays, and what a save that ended half way left
  // behind is put right by the next one.
  const WorkingFolder working(path);
  WritePageAndFolder(doc, working.page(), path, folderName);
  std::string why;
  if (vorm::win::PutWorkingPageInPlace(working.page(), &why) != 0) throw WordError(WordError::Kind::Io, why);
}

}  // namespace vorm::word
