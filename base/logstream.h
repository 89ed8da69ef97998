// The logs of the components that share a process (the add-in, the
// web-page generator): each writes its lines through its own log file, not
// through the process's standard output and error. Code of any layer writes
// its log lines to std::cerr or std::cout; the component whose work runs
// points those streams (and std::clog) at its log's buffer, so the lines
// land in its file. Descriptors 1 and 2 stay where the program that loaded
// the component put them: a terminal's dialogs and the program's own
// messages reach the person who ran it, and programs started meanwhile
// inherit them.
#pragma once

#include <mutex>
#include <streambuf>
#include <string>
#include <utility>

namespace vorm::base {

// A stream buffer that writes into a file descriptor a line at a time: what
// is written is kept until a line ends or the stream is flushed, so lines
// written by several threads do not mix. With `owned` the descriptor is
// closed with the buffer. Nothing here fails; what the descriptor refuses is
// dropped.
class LogStreamBuffer : public std::streambuf {
 public:
  // `path` names the file, for the messages that send their reader to it.
  explicit LogStreamBuffer(int fd, bool owned = false, std::string path = {})
      : fd_(fd), owned_(owned), path_(std::move(path)) {}
  ~LogStreamBuffer() override;
  LogStreamBuffer(const LogStreamBuffer&) = delete;
  LogStreamBuffer& operator=(const LogStreamBuffer&) = delete;
  const std::string& path() const { return path_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  void writeOut();  // the caller holds the mutex

  int fd_;
  bool owned_;
  std::string path_;
  std::mutex mutex_;
  std::string pending_;
};

// The buffers of std::cout, std::cerr and std::clog at one moment.
struct StandardStreamBuffers {
  std::streambuf* out = nullptr;
  std::streambuf* err = nullptr;
  std::streambuf* log = nullptr;
};

// Flushes the three streams and points them at `buffer`; answers where
// they pointed before.
StandardStreamBuffers PointStandardStreamsAt(std::streambuf* buffer);
// Flushes the three streams and points them back at `saved`.
void RestoreStandardStreams(const StandardStreamBuffers& saved);

// The file of the log the standard error stream writes to now; "" when it
// writes to none of these buffers, or to one that does not name its file.
std::string CurrentLogFile();
// A sentence that sends the reader of a message to the log for details,
// naming the log's file when it is known (CurrentLogFile).
std::string SeeTheLogText();

// Points the standard streams at `buffer` for its life, when `buffer` is
// not null, and back where they were after.
class StandardStreamsScope {
 public:
  explicit StandardStreamsScope(std::streambuf* buffer);
  ~StandardStreamsScope();
  StandardStreamsScope(const StandardStreamsScope&) = delete;
  StandardStreamsScope& operator=(const StandardStreamsScope&) = delete;

 private:
  bool pointed_;
  StandardStreamBuffers saved_;
};

}  // namespace vorm::base
