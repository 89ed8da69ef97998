// The vtable slot of a virtual member function, for tests that check that
// an interface keeps each operation at the slot its callers use: a member
// moved by an edit, or a missing placeholder, would have every caller call
// the wrong operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace vorm::testing {

// Under the Itanium C++ ABI a pointer to a virtual member function holds
// one plus the byte offset of its vtable entry.
template <class F>
long SlotOf(F member) {
  struct Representation {
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
  };
  static_assert(sizeof(F) == sizeof(Representation));
  Representation representation{};
  std::memcpy(&representation, &member, sizeof representation);
  return static_cast<long>((representation.pointer - 1) / sizeof(void*));
}

// One operation's slot as the interface has it and as its callers expect it.
struct SlotCase {
  std::string where;
  long actual;
  long expected;
};

}  // namespace vorm::testing

#define VORM_SLOT_CASE(I, member, slot) \
  ::vorm::testing::SlotCase { #I "::" #member, ::vorm::testing::SlotOf(&I::member), slot }
