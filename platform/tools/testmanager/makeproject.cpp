// gorvaneproject: the test manager's project program.
//   gorvaneproject FIXTURE.sql PROJECT.db    makes a project database from a
//                                            fixture's SQL text; an existing
//                                            database is left alone
//   gorvaneproject password PROJECT.db USER  sets USER's password, read from
//                                            the environment variable
//                                            GORVANEPROJECT_PASSWORD (taken
//                                            out at once), else asked for
//                                            without echo at a terminal,
//                                            else a line of input
//   gorvaneproject --help                    says so
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/secrets/secrets.h"
#include "platform/tools/testmanager/store.h"

namespace {

constexpr const char* kPasswordVariable = "GORVANEPROJECT_PASSWORD";
// A call that is well formed but cannot be carried out ends with 1, a wrong command line with 2,
// and success with 0.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kHelp =
    "Usage: gorvaneproject FIXTURE.sql PROJECT.db\n"
    "       gorvaneproject password PROJECT.db USER\n"
    "\n"
    "The test manager's project program.\n"
    "\n"
    "  FIXTURE.sql PROJECT.db    makes the project database PROJECT.db (mode 0600) from\n"
    "                            the fixture's SQL text; an existing database is left alone\n"
    "  password PROJECT.db USER  sets USER's password: from GORVANEPROJECT_PASSWORD when\n"
    "                            set (taken out of the environment at once), else asked\n"
    "                            for without echo at a terminal (\"Password for USER:\"),\n"
    "                            else the first line of standard input\n"
    "\n"
    "Example:\n"
    "  gorvaneproject project.sql project.db\n"
    "  gorvaneproject password project.db tester\n";

int Usage() {
  std::cerr << "gorvaneproject: wrong call (gorvaneproject --help tells how to call it)\n";
  return kExitUsage;
}

// Whatever the path names counts, a directory too. A path that stat cannot reach for another
// reason, such as missing rights, counts as not there.
bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// Takes the whole fixture into memory before it touches the project, so an unreadable fixture
// leaves no database behind.
int MakeProject(const std::string& fixturePath, const std::string& project) {
  std::ifstream fixture(fixturePath, std::ios::binary);
  if (!fixture) {
    std::cerr << "gorvaneproject: cannot read " << fixturePath << "\n";
    return kExitFailed;
  }
  std::ostringstream text;
  text << fixture.rdbuf();
  // This check must stay ahead of Create: the handler below removes the project file, and without
  // the check a failed run could delete a database that was there before.
  if (Exists(project)) {
    std::cerr << "gorvaneproject: " << project << " exists already\n";
    return kExitFailed;
  }
  try {
    vorm::testmanager::Store::Create(project, text.str());
  } catch (const vorm::testmanager::StoreError& error) {
    std::cerr << "gorvaneproject: " << error.what() << "\n";
    // Takes away what a failed Create may have left, which would otherwise make the next run stop
    // at "exists already".
    std::remove(project.c_str());
    return kExitFailed;
  }
  return 0;
}

int SetPassword(const std::string& project, const std::string& user) {
  // The store would make a new project where none is.
  if (!Exists(project)) {
    std::cerr << "gorvaneproject: " << project << " does not exist\n";
    return kExitFailed;
  }
  // The project is checked first, so nobody is asked for a password that could not be stored.
  std::optional<std::string> password = vorm::secrets::TakeGivenSecret(kPasswordVariable, "Password for " + user + ": ");
  if (!password) {
    std::cerr << "gorvaneproject: no password given\n";
    return kExitFailed;
  }
  // Declared after `password` and therefore destroyed before it, so the wipe runs while the text
  // still exists, on the error return as well as on success. It must follow the check above, since
  // *password needs a value.
  const vorm::secrets::WipeOnExit wipe(*password);
  try {
    // The Store is a temporary that ends with this statement, so it is gone before the function
    // returns.
    vorm::testmanager::Store(project).SetPassword(user, *password);
  } catch (const vorm::testmanager::StoreError& error) {
    std::cerr << "gorvaneproject: " << error.what() << "\n";
    return kExitFailed;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Help is given only when it is the sole argument; next to others, --help falls to the check
  // below and is a wrong call.
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kHelp;
    return 0;
  }
  // A leading dash is refused in every position, so a mistyped option is not taken for a file
  // name. A file named "-a.db" has to be given as "./-a.db".
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '-') return Usage();
  // argc counts the program's name as well: 4 stands for "password", the project and the user, 3
  // for the fixture and the project.
  if (argc == 4 && std::string(argv[1]) == "password") return SetPassword(argv[2], argv[3]);
  if (argc == 3) return MakeProject(argv[1], argv[2]);
  return Usage();
}
