// murreldb: the tracker's database program.
//   murreldb create FILE SQL...   makes a new database FILE from the SQL texts
//                                 (and FILE's folder when it is missing)
//   murreldb password FILE USER   sets USER's password, read from the
//                                 environment variable MURRELDB_PASSWORD
//                                 (taken out at once) or a line of input
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/secrets/secrets.h"
#include "platform/tools/tracker/store.h"

namespace {

constexpr const char* kPasswordVariable = "MURRELDB_PASSWORD";
constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;

int Usage() {
  std::cerr << "usage: murreldb create FILE SQL...\n"
               "       murreldb password FILE USER   (password from MURRELDB_PASSWORD or standard input)\n";
  return kExitUsage;
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

int Create(int argc, char** argv) {
  const std::string file = argv[2];
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) {
    std::cerr << "murreldb: " << file << " exists already\n";
    return kExitFailed;
  }
  std::string sql;
  for (int i = 3; i < argc; ++i) {
    std::string text;
    if (!ReadFile(argv[i], text)) {
      std::cerr << "murreldb: cannot read " << argv[i] << "\n";
      return kExitFailed;
    }
    sql += text + "\n";
  }
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  std::error_code failure;
  if (!folder.empty() && !std::filesystem::is_directory(folder, failure) &&
      !std::filesystem::create_directories(folder, failure)) {
    std::cerr << "murreldb: cannot make the folder " << folder.string() << ": " << failure.message() << "\n";
    return kExitFailed;
  }
  vorm::tracker::Store::Create(file, sql);
  return 0;
}

int Password(const std::string& file, const std::string& user) {
  std::optional<std::string> password = vorm::secrets::TakeGivenSecret(kPasswordVariable, std::cin);
  if (!password) {
    std::cerr << "murreldb: no password given\n";
    return kExitFailed;
  }
  const vorm::secrets::WipeOnExit wipe(*password);
  vorm::tracker::Store::Open(file)->SetPassword(user, *password);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string command = argv[1];
  try {
    if (command == "create") return Create(argc, argv);
    if (command == "password" && argc == 4) return Password(argv[2], argv[3]);
  } catch (const vorm::tracker::TrackerError& e) {
    std::cerr << "murreldb: " << e.what() << "\n";
    return kExitFailed;
  }
  return Usage();
}
