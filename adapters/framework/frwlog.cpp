// The log file is process-wide; one lock keeps lines whole when adapters
// are called from several threads.
#include "adapters/framework/frwlog.h"

#include <ctime>
#include <fstream>
#include <mutex>

#include "platform/win/codepage.h"

namespace {

struct Log {
  std::mutex mutex;
  std::ofstream file;
};

Log& TheLog() {
  // Created on the first call, so code that logs while other statics are still being set up finds
  // a usable log; C++ makes this first creation thread-safe.
  static Log log;
  return log;
}

// The caller holds log.mutex and has checked that the file is open. This must not lock by itself:
// std::mutex cannot be taken twice by one thread.
void WriteLocked(Log& log, std::string_view text) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%m/%d/%y %H:%M:%S|", &local);
  log.file << stamp << text << '\n';
  // Flushed line by line, so that lines already written outlive a crash of the process.
  log.file.flush();
}

const std::string kSeparator(64, '-');

}  // namespace

bool FRWOpenLog(const std::string& path) {
  Log& log = TheLog();
  std::lock_guard lock(log.mutex);
  if (log.file.is_open()) log.file.close();
  log.file.clear();
  log.file.open(path, std::ios::out | std::ios::trunc);
  return log.file.is_open();
}

void FRWCloseLog() {
  Log& log = TheLog();
  std::lock_guard lock(log.mutex);
  if (log.file.is_open()) log.file.close();
}

bool FRWIsLogOpen() {
  Log& log = TheLog();
  std::lock_guard lock(log.mutex);
  return log.file.is_open();
}

void FRWWriteLogLine(std::string_view text) {
  Log& log = TheLog();
  std::lock_guard lock(log.mutex);
  if (log.file.is_open()) WriteLocked(log, text);
}

void FRWWriteLogEntryWith(std::u16string_view format, FRWInserts inserts) {
  // Formatting and conversion finish before the lock is taken, so other threads wait only for the
  // writing.
  FRWWriteLogEntryText(vorm::win::FromUtf16(FRWFormatMessageWith(format, inserts)));
}

void FRWWriteLogEntryText(std::string_view text) {
  Log& log = TheLog();
  std::lock_guard lock(log.mutex);
  if (!log.file.is_open()) return;
  // All three lines go out under one lock, so no other thread's line can fall inside an entry.
  WriteLocked(log, kSeparator);
  WriteLocked(log, text);
  WriteLocked(log, kSeparator);
}
