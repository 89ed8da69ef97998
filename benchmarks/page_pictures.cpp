// A web page with thousands of pictures put in place of an earlier one
// while other programs hold many locks on the machine: the time of
// PutWorkingPageInPlace (platform/win/webpagefiles.h), which refuses a page
// or picture another program holds locked and so looks up the earlier page
// and every picture of its folder in the system's list of locks. A child
// process holds the locks (flock, one file each) for the whole run.
//
//   page_pictures [pictures [locks]]     default: 5000 pictures, 2000 locks
//
// Prints the time of each of three pages put in place, one over the other,
// and the number of lines the system's list of locks had meanwhile. Fails
// with a message and exit code 1 when a page is not put in place or the
// locks cannot be held.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/win/webpagefiles.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr int kPages = 3;

// Said for --help; a call with an argument it does not know gets one line.
const char kHelp[] =
    "Usage: page_pictures [PICTURES [LOCKS]]\n"
    "  Puts a web page with PICTURES pictures in place of an earlier one three times while another\n"
    "  process holds LOCKS locks (default: 5000 pictures, 2000 locks), and prints each time.\n"
    "Example:\n"
    "  page_pictures 10000 4000\n";

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// A page linking `pictures` pictures of its folder, written at `page` with
// the pictures beside it.
void WritePage(const fs::path& page, int pictures) {
  const fs::path folder = page.parent_path() / (page.stem().string() + "_files");
  fs::create_directories(folder);
  std::string html = "<html><body>\n";
  for (int i = 0; i < pictures; ++i) {
    const std::string name = "image" + std::to_string(i) + ".png";
    WriteText(folder / name, "picture " + std::to_string(i));
    html += "<img src=\"" + folder.filename().string() + "/" + name + "\">\n";
  }
  WriteText(page, html + "</body></html>\n");
}

// A child process holding a flock on each of `count` files of `folder`
// until the holder goes.
class LockHolders {
 public:
  LockHolders(const fs::path& folder, int count) {
    fs::create_directories(folder);
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) throw std::runtime_error("cannot make a pipe");
    std::fflush(stdout);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("cannot start the lock holder");
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      char held = 1;
      for (int i = 0; i < count && held; ++i) {
        const fs::path file = folder / ("held" + std::to_string(i));
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0600);
        held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      }
      if (::write(ready[1], &held, 1) != 1) _exit(1);
      char ignored;
      while (::read(release[0], &ignored, 1) > 0) {
      }
      _exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char held = 0;
    const bool answered = ::read(ready[0], &held, 1) == 1;
    ::close(ready[0]);
    if (!answered || !held) {
      Release();
      throw std::runtime_error("cannot hold " + std::to_string(count) + " locks (open-file limit?)");
    }
  }
  ~LockHolders() { Release(); }
  LockHolders(const LockHolders&) = delete;
  LockHolders& operator=(const LockHolders&) = delete;

 private:
  void Release() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid_ = -1;
  int release_ = -1;
};

size_t LinesOfLockList() {
  std::ifstream list("/proc/locks");
  size_t lines = 0;
  for (std::string line; std::getline(list, line);) ++lines;
  return lines;
}

// Lets this process (and the holder it starts) open `files` files more.
void AllowOpenFiles(int files) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  const rlim_t wanted = static_cast<rlim_t>(files) + 64;
  if (limit.rlim_cur >= wanted) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max > wanted ? wanted : limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

int Run(int pictures, int locks) {
  char folderName[] = "/tmp/page_pictures.XXXXXX";
  if (!::mkdtemp(folderName)) throw std::runtime_error("cannot make a folder in /tmp");
  const fs::path folder = folderName;
  int failures = 0;
  {
    AllowOpenFiles(locks);
    const LockHolders holders(folder / "held", locks);
    const fs::path page = folder / "page.htm";
    WritePage(page, pictures);
    std::printf("%d pictures, %d locks held (the list of locks: %zu lines)\n", pictures, locks, LinesOfLockList());
    for (int i = 0; i < kPages; ++i) {
      int error = 0;
      const std::string working = vorm::win::MakeWorkingPage(page.string(), error);
      if (working.empty()) throw std::runtime_error("cannot make a working page: " + std::to_string(error));
      WritePage(working, pictures);
      std::string why;
      const Clock::time_point start = Clock::now();
      error = vorm::win::PutWorkingPageInPlace(working, &why);
      const Clock::time_point end = Clock::now();
      if (error != 0) {
        std::fprintf(stderr, "page_pictures: the page was not put in place: %s\n", why.c_str());
        ++failures;
        vorm::win::DropWorkingPage(working);
        continue;
      }
      std::printf("  page %d put in place in %.3f s\n", i + 1, Seconds(start, end));
    }
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return failures == 0 ? 0 : 1;
}

// A count given as an argument; -1 when `text` is none.
int Number(const char* text) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && n >= 0 && n <= 1000000 ? static_cast<int>(n) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  int counts[] = {5000, 2000};
  for (int i = 1; i < argc; ++i) {
    const int n = Number(argv[i]);
    if (i > 2 || n < 0) {
      std::fprintf(stderr, "page_pictures: unknown argument %s (page_pictures --help tells how to call it)\n", argv[i]);
      return 2;
    }
    counts[i - 1] = n;
  }
  try {
    return Run(counts[0], counts[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "page_pictures: %s\n", e.what());
    return 1;
  }
}
