// The thin layer through which the base library reaches the operating
// system, named after the POSIX calls whose roles the functions take: file
// status, directory reading, command execution, clocks, text search and
// byte comparison. The C runtime's results are returned unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/crt.h"

class VormString;

// A file's status from sysStat.
class SysFileStatus {
 public:
  struct _stat* block() { return &status_; }
  unsigned short mode() const { return status_.st_mode; }
  bool isDirectory() const { return (status_.st_mode & 0xF000) == 0x4000; }
  bool isRegularFile() const { return (status_.st_mode & 0xF000) == 0x8000; }
  bool isExecutable() const { return (status_.st_mode & 0x40) != 0; }

 private:
  struct _stat status_ {};
};

// One entry of a directory: its name.
struct SysDirEntry {
  char name[260];
};

// An open directory (sysOpenDir .. sysCloseDir).
class SysDirectory;

// 1024 bytes for sysFullPath.
struct SysPathBuffer {
  char path[1024];
};

// Seconds and millionths of a second.
struct SysTimeValue {
  int seconds = 0;
  int microseconds = 0;
};

// The process's user and kernel time in ticks of 1/60 second.
struct SysProcessTimes {
  int userTicks = 0;
  int kernelTicks = 0;
  int unused[2] = {0, 0};
};

// Null when the path has no file status.
SysDirectory* sysOpenDir(const char* path);
// The next entry ("." and ".." included), or null at the end. The entry
// stays valid until the next call on the directory.
const SysDirEntry* sysReadDir(SysDirectory* directory);
// The number of entries returned so far.
long sysTellDir(SysDirectory* directory);
// The next read returns entry n + 1 (the first for n <= 0).
void sysSeekDir(SysDirectory* directory, long n);
void sysRewindDir(SysDirectory* directory);
void sysCloseDir(SysDirectory* directory);

// 0, or -1 when the path has no status.
int sysStat(const char* path, SysFileStatus& status);
int sysStat(const VormString& path, SysFileStatus& status);
// The full path in the buffer, or null.
char* sysFullPath(const char* path, SysPathBuffer& buffer);
int sysSystem(const char* command);
// 0, or -1 (with a line on standard error) when the times cannot be read.
int sysTimes(SysProcessTimes& times);
// Always 0.
int sysGetTimeOfDay(SysTimeValue& now);
const char* sysFindText(const char* text, const char* wanted);
// Copies between buffers that may overlap; returns the destination.
void* CopyBytes(void* destination, const void* source, std::size_t count);
// 0 when the first count bytes are equal; -1 when the first byte that
// differs is smaller in `b` than in `a`; otherwise 1.
int sysCompareBytes(const void* a, const void* b, std::size_t count);
// Towards zero.
std::int64_t sysTruncate(double value);
