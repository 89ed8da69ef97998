// The main of a harness in the test build, where there is no libFuzzer:
// runs the harness once on each file given and on each file of each folder
// given (sorted by name, folders below included), so that `make test`
// replays the seed corpora and the inputs that once broke a reader.
//
// An input that breaks a property or trips a sanitizer ends the program as
// it would end the fuzzer, after the line naming the input. Nothing to run
// (a folder without files, a name that does not exist) fails with exit
// code 2, so a mistyped corpus path never passes unnoticed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr int kNothingToRun = 2;

// The files named by an argument: the file itself, or the files of a folder.
bool CollectInputs(const fs::path& argument, std::vector<fs::path>& inputs) {
  std::error_code error;
  if (fs::is_regular_file(argument, error)) {
    inputs.push_back(argument);
    return true;
  }
  if (!fs::is_directory(argument, error)) return false;
  std::vector<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator(argument, error))
    if (entry.is_regular_file()) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return !found.empty();
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (!CollectInputs(argv[i], inputs)) {
      std::fprintf(stderr, "replay: no input in %s\n", argv[i]);
      return kNothingToRun;
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "usage: %s <file or folder>...\n", argv[0]);
    return kNothingToRun;
  }
  for (const fs::path& input : inputs) {
    std::fprintf(stderr, "replay: %s\n", input.c_str());
    std::fflush(stderr);
    const std::string bytes = ReadAll(input);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::fprintf(stderr, "replay: %zu inputs, no failure\n", inputs.size());
  return 0;
}
