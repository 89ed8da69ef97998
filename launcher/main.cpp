// vormreport: see launcher.h.
//
// The add-in and the web-page generator that start in this process send its
// standard output and error to their logs; the launcher's own messages, and
// the dialogs of a run on a terminal, keep to the standard error it was
// started with.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "platform/win/dialogdriver.h"
#include "platform/win/driver_terminal.h"

namespace {

// Writes to a file descriptor of its own.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) {}

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char byte = static_cast<char>(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    std::streamsize done = 0;
    while (done < count) {
      const ssize_t written = ::write(fd_, bytes + done, static_cast<size_t>(count - done));
      if (written <= 0) break;
      done += written;
    }
    return done;
  }

 private:
  int fd_;
};

}  // namespace

int main(int argc, char** argv) {
  const int console = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);  // not handed to programs it starts
  DescriptorBuffer buffer(console < 0 ? STDERR_FILENO : console);
  if (console >= 0 && std::strcmp(vorm::win::CurrentDialogDriver()->Name(), "terminal") == 0)
    vorm::win::SetDialogDriver(std::make_shared<vorm::win::TerminalDriver>(STDIN_FILENO, console));
  std::ostream err(&buffer);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  vorm::launcher::WipePasswordArguments(argc, argv);
  return vorm::launcher::RunLauncher(arguments, std::cout, err);
}
