// The C runtime functions of the platform that the code calls beside the
// standard C library: case-insensitive comparison, full paths, temporary
// names, the time with milliseconds, the current folder, access tests and
// file status. Paths may use `\` or `/`.
#pragma once

#include <sys/stat.h>  // st_atime & co. are macros naming the timespec fields below
#include <ctime>
#include <cstddef>

// ASCII letters compare without regard to case (as lower case); other bytes
// compare by value.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, std::size_t count);

// The full path of `path` (see GetFullPathNameA); the current folder for a
// null or empty path. With a null `buffer` the result is allocated with
// malloc (free it with free); otherwise null when it does not fit `size`.
char* _fullpath(char* buffer, const char* path, std::size_t size);

// A new file name in the folder $TMPDIR names (else in `folder`, else in
// /tmp, else in the current one) that starts with `prefix` and names no existing file; the
// file is not created. The name's random part cannot be guessed by other
// users of a shared folder. Free the result with free.
char* _tempnam(const char* folder, const char* prefix);

struct _timeb {
  std::time_t time;
  unsigned short millitm;
  short timezone;  // minutes west of UTC
  short dstflag;
};
void _ftime(struct _timeb* now);

// With a null `buffer`, allocates at least `size` bytes (free with free).
char* _getcwd(char* buffer, int size);

// Modes: 0 exists, 2 writable, 4 readable, 6 both. 0, or -1 with errno.
int _access(const char* path, int mode);

#define _S_IFMT 0xF000
#define _S_IFDIR 0x4000
#define _S_IFREG 0x8000
#define _S_IREAD 0x0100
#define _S_IWRITE 0x0080
#define _S_IEXEC 0x0040

// The platform's file status. The mode word holds the file type and the
// permission bits of this system, which use the same values as _S_IF*.
struct _stat {
  unsigned int st_dev;
  unsigned short st_ino;
  unsigned short st_mode;
  short st_nlink;
  short st_uid;
  short st_gid;
  unsigned int st_rdev;
  long long st_size;
  struct timespec st_atim;
  struct timespec st_mtim;
  struct timespec st_ctim;
};
int _stat(const char* path, struct _stat* status);  // 0, or -1 with errno
