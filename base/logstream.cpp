// The line-at-a-time log buffer over a file descriptor and the pointing of
// the standard streams at a log.
#include "base/logstream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

namespace vorm::base {

// A last line without its newline is still written out; the descriptor is closed only when owned.
LogStreamBuffer::~LogStreamBuffer() {
  std::lock_guard<std::mutex> lock(mutex_);
  writeOut();
  if (owned_) ::close(fd_);
}

// The caller holds mutex_. A write may take only part of the text, so the loop advances by what
// was taken and retries when a signal interrupts it; on another failure the rest is dropped.
void LogStreamBuffer::writeOut() {
  const char* at = pending_.data();
  size_t left = pending_.size();
  while (left > 0) {
    const ssize_t written = ::write(fd_, at, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    at += written;
    left -= static_cast<size_t>(written);
  }
  pending_.clear();
}

LogStreamBuffer::int_type LogStreamBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char letter = traits_type::to_char_type(c);
  // xsputn takes mutex_ itself, so it must not be held here.
  xsputn(&letter, 1);
  return c;
}

std::streamsize LogStreamBuffer::xsputn(const char* text, std::streamsize count) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.append(text, static_cast<size_t>(count));
  // A newline anywhere sends everything pending, including text after it: "ab" followed by "c\nd"
  // goes out as "abc\nd".
  if (std::memchr(text, '\n', static_cast<size_t>(count)) != nullptr) writeOut();
  return count;
}

int LogStreamBuffer::sync() {
  std::lock_guard<std::mutex> lock(mutex_);
  writeOut();
  return 0;
}

namespace {

void FlushStandardStreams() {
  std::cout.flush();
  std::cerr.flush();
  std::clog.flush();
}

}  // namespace

std::string CurrentLogFile() {
  // The cast gives null when cerr writes to another kind of buffer, and the answer is then an
  // empty path.
  const auto* log = dynamic_cast<const LogStreamBuffer*>(std::cerr.rdbuf());
  return log != nullptr ? log->path() : std::string();
}

std::string SeeTheLogText() {
  const std::string file = CurrentLogFile();
  return file.empty() ? "See the Vorm log for details." : "See the log " + file + " for details.";
}

StandardStreamBuffers PointStandardStreamsAt(std::streambuf* buffer) {
  // Text written so far belongs to the old buffers, so it is flushed before the switch.
  FlushStandardStreams();
  StandardStreamBuffers saved;
  saved.out = std::cout.rdbuf(buffer);
  saved.err = std::cerr.rdbuf(buffer);
  saved.log = std::clog.rdbuf(buffer);
  return saved;
}

void RestoreStandardStreams(const StandardStreamBuffers& saved) {
  // This flushes into the buffer being left, which must therefore still exist: a buffer has to
  // outlive the scope that points at it.
  FlushStandardStreams();
  std::cout.rdbuf(saved.out);
  std::cerr.rdbuf(saved.err);
  std::clog.rdbuf(saved.log);
}

// A null buffer leaves the streams as they are, and the destructor then restores nothing. Nested
// scopes must end in reverse order.
StandardStreamsScope::StandardStreamsScope(std::streambuf* buffer) : pointed_(buffer != nullptr) {
  if (pointed_) saved_ = PointStandardStreamsAt(buffer);
}

StandardStreamsScope::~StandardStreamsScope() {
  if (pointed_) RestoreStandardStreams(saved_);
}

}  // namespace vorm::base
