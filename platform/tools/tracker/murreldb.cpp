// murreldb: the tracker's database program.
//   murreldb create FILE SQL...   makes a new database FILE from the SQL texts
//                                 (and FILE's folder when it is missing)
//   murreldb password FILE USER   sets USER's password, read from the
//                                 environment variable MURRELDB_PASSWORD
//                                 (taken out at once), else asked for
//                                 without echo at a terminal, else a line
//                                 of input
//   murreldb --help               says so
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

// Creates tracker databases and sets users' passwords from the command line. main picks the
// command by its name and argument count and passes the work to Create or Password, which both go
// through Store. A TrackerError thrown below them ends in main as a message and exit code 1, while
// a call that fits no command prints a hint and gives 2.
constexpr const char* kPasswordVariable = "MURRELDB_PASSWORD";
constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;

constexpr const char* kHelp =
    "Usage: murreldb create FILE SQL...\n"
    "       murreldb password FILE USER\n"
    "\n"
    "The change-request tracker's database program.\n"
    "\n"
    "  create FILE SQL...    makes a new tracker database FILE (mode 0600) from the SQL\n"
    "                        files, and FILE's folder when it is missing; an existing\n"
    "                        FILE is left alone\n"
    "  password FILE USER    sets USER's password: from MURRELDB_PASSWORD when set (taken\n"
    "                        out of the environment at once), else asked for without\n"
    "                        echo at a terminal (\"Password for USER:\"), else the first\n"
    "                        line of standard input\n"
    "\n"
    "Example:\n"
    "  murreldb create Defects.db schema.sql defects.sql\n"
    "  murreldb password Defects.db tester\n";

int Usage() {
  std::cerr << "murreldb: wrong call (murreldb --help tells how to call it)\n";
  return kExitUsage;
}

// Reads the whole file unchanged into `text`. False means only that it could not be opened; an
// empty file gives an empty text and true.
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
  // All SQL is read before anything is made on disk, so an unreadable file leaves no folder or
  // database behind.
  std::string sql;
  for (int i = 3; i < argc; ++i) {
    std::string text;
    if (!ReadFile(argv[i], text)) {
      std::cerr << "murreldb: cannot read " << argv[i] << "\n";
      return kExitFailed;
    }
    // The added line break keeps texts apart: without it, a file ending in a "--" comment with no
    // line break would swallow the next file's first line.
    sql += text + "\n";
  }
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  std::error_code failure;
  // A bare file name such as Defects.db has an empty parent path and needs no folder.
  // create_directories also returns false for a folder that exists already, so is_directory has to
  // be asked first for false to mean a failure.
  if (!folder.empty() && !std::filesystem::is_directory(folder, failure) &&
      !std::filesystem::create_directories(folder, failure)) {
    std::cerr << "murreldb: cannot make the folder " << folder.string() << ": " << failure.message() << "\n";
    return kExitFailed;
  }
  vorm::tracker::Store::Create(file, sql);
  return 0;
}

int Password(const std::string& file, const std::string& user) {
  std::optional<std::string> password = vorm::secrets::TakeGivenSecret(kPasswordVariable, "Password for " + user + ": ");
  if (!password) {
    std::cerr << "murreldb: no password given\n";
    return kExitFailed;
  }
  // Declared after the password, so it is destroyed before it and wipes the text while that still
  // exists, also when Open or SetPassword throws.
  const vorm::secrets::WipeOnExit wipe(*password);
  vorm::tracker::Store::Open(file)->SetPassword(user, *password);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kHelp;
    return 0;
  }
  // Both commands need at least two arguments after their name, so argv[2] and argv[3] exist from
  // here on.
  if (argc < 4) return Usage();
  const std::string command = argv[1];
  try {
    if (command == "create") return Create(argc, argv);
    // A surplus argument does not match and falls through to the usage hint, so no password is
    // set.
    if (command == "password" && argc == 4) return Password(argv[2], argv[3]);
  } catch (const vorm::tracker::TrackerError& e) {
    std::cerr << "murreldb: " << e.what() << "\n";
    return kExitFailed;
  }
  return Usage();
}
