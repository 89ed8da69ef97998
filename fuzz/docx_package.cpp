// Harness for whole `.docx` packages: the input is the file, opened by the
// document model and put through the fixed sequence of reads, edits, save
// and re-open (docx_exercise.h).
#include <cstdint>

#include "fuzz/docx_exercise.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::ExerciseDocument(vorm::fuzz::WriteScratch("input.docx", data, size));
  return 0;
}
