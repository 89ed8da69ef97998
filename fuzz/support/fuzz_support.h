// What every fuzzing harness shares: a scratch folder of the process with
// its own registry and user-data folders, dialogs that never wait for an
// answer, and quiet C++ streams (the readers under test write warnings
// there, which would only slow the fuzzer down; sanitizer reports and
// Fail() write to the standard error file directly and are kept).
//
// A harness reports a broken property (a written form that does not read
// back, a saved document that does not open) with Fail(), which aborts: the
// fuzzer keeps the input as a crash, the replay of a corpus stops there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorm::fuzz {

// Makes the scratch folder of this process (inside TMPDIR, removed when the
// process ends normally) and points the registry, the user data and the
// dialog driver at it. Only the first call does anything. A process never
// takes over a scratch folder named by its parent: libFuzzer's fork mode
// runs several harness processes side by side.
void Setup();

// A file name in the scratch folder; the same name gives the same path.
std::string ScratchPath(const std::string& name);

// Writes the bytes to a file of the scratch folder; returns its path.
std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size);

// Keeps an object that a registry of the system owns in view of the leak
// check at the end of the process: the registry goes with the other
// statics before that check runs, while what it held stays to the end.
// `slot` (below kKeptSlots) says which object kept before this one replaces.
inline constexpr size_t kKeptSlots = 8;
void KeepInView(size_t slot, const void* object);

// Ends the process with the message on standard error (abort).
[[noreturn]] void Fail(const std::string& what);

}  // namespace vorm::fuzz
