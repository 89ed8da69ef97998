#include "fuzz/support/fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <streambuf>

namespace fs = std::filesystem;

namespace vorm::fuzz {

namespace {

// Swallows whatever is written to it.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Points the standard C++ streams at a NullBuffer while it lives; gives
// them their own buffers back before it goes, since the streams are
// flushed once more when the process ends.
class QuietStreams {
 public:
  QuietStreams()
      : out_(std::cout.rdbuf(&null_)), err_(std::cerr.rdbuf(&null_)), log_(std::clog.rdbuf(&null_)) {}
  ~QuietStreams() {
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
    std::clog.rdbuf(log_);
  }
  QuietStreams(const QuietStreams&) = delete;
  QuietStreams& operator=(const QuietStreams&) = delete;

 private:
  NullBuffer null_;
  std::streambuf* out_;
  std::streambuf* err_;
  std::streambuf* log_;
};

std::string& Folder() {
  static std::string folder;
  return folder;
}

void RemoveFolder() {
  std::error_code ignored;
  fs::remove_all(Folder(), ignored);
}

}  // namespace

// Not static, so that no compiler drops the stores into it as unread.
const void* keptInView[kKeptSlots] = {};

void Setup() {
  if (!Folder().empty()) return;
  std::string pattern = (fs::temp_directory_path() / "vorm-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create the fuzzing scratch folder");
  Folder() = pattern;
  std::atexit(RemoveFolder);
  // The scratch folder of the shared test helpers (test data files, message
  // texts) is this one too.
  setenv("VORM_TEST_SCRATCH", pattern.c_str(), 1);
  setenv("VORM_REGISTRY", (pattern + "/registry").c_str(), 1);
  setenv("USER_DATA", (pattern + "/userdata").c_str(), 1);
  setenv("VORM_DIALOGS", "noninteractive", 1);
  static QuietStreams quiet;
}

std::string ScratchPath(const std::string& name) {
  Setup();
  return Folder() + "/" + name;
}

std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = ScratchPath(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) Fail("cannot write the scratch file " + path);
  return path;
}

void KeepInView(size_t slot, const void* object) {
  if (slot >= kKeptSlots) Fail("no slot " + std::to_string(slot) + " to keep an object in view");
  keptInView[slot] = object;
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz harness: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace vorm::fuzz
