// UniqueId: the identity of template elements and command objects. Each new
// id takes the next value of a process-wide counter; copies keep the value,
// so two handles can be recognised as the same object.
#pragma once

#include <iosfwd>

class UniqueId {
 public:
  UniqueId();
  explicit UniqueId(int value) : value_(value) {}
  UniqueId(const UniqueId&) = default;
  UniqueId& operator=(const UniqueId&) = default;

  bool operator==(const UniqueId& other) const { return value_ == other.value_; }
  int value() const { return value_; }

 private:
  int value_;
};

std::ostream& operator<<(std::ostream& stream, const UniqueId& id);

// One id drawn from the counter on the first call and the same on every call.
UniqueId DefaultUniqueId();
