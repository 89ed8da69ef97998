// gorvaneproject FIXTURE.sql PROJECT.db: makes a test-manager project
// database from a fixture's SQL text. An existing database is left alone.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/tools/testmanager/store.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: gorvaneproject FIXTURE.sql PROJECT.db\n";
    return 2;
  }
  std::ifstream fixture(argv[1], std::ios::binary);
  if (!fixture) {
    std::cerr << "gorvaneproject: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream text;
  text << fixture.rdbuf();
  struct stat info {};
  if (stat(argv[2], &info) == 0) {
    std::cerr << "gorvaneproject: " << argv[2] << " exists already\n";
    return 1;
  }
  try {
    vorm::testmanager::Store::Create(argv[2], text.str());
  } catch (const vorm::testmanager::StoreError& error) {
    std::cerr << "gorvaneproject: " << error.what() << "\n";
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
