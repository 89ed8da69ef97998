// Preconditions of the container library and the exception that reports a
// broken one.
//
// Every operation of the library names its preconditions by a kind, the
// operation ("who") and a message ("what"). Keeping them is the caller's
// duty. The library checks only those whose breach would touch memory that is
// not there (an index past the end, the first item of an empty container);
// such a breach throws `KQ_Exception` instead of corrupting data. The others
// (a search from past the end, say) simply give their natural result.
#pragma once

#include <stdexcept>
#include <string>

// Exception kinds.
extern const char* const Range_Error;
extern const char* const Underflow;
extern const char* const Storage_Error;
extern const char* const Is_Null;
extern const char* const Illegal_Pattern;
extern const char* const Duplicate;
extern const char* const Lexical_Error;
extern const char* const Math_Error;

// Messages.
extern const char* const KQ_IndexOutOfRange;       // "index is out of range"
extern const char* const KQ_ObjectEmpty;           // "object is empty"
extern const char* const KQ_ObjectNull;            // "object is null"
extern const char* const KQ_StorageExhausted;      // "free storage exhausted"
extern const char* const KQ_ObjectReferenced;      // "object is referenced and cannot be destroyed"
extern const char* const KQ_IllegalPattern;        // "illegal pattern"
extern const char* const KQ_ObjectExists;          // "object already exists"
extern const char* const KQ_InvalidNumber;         // "string does not denote a valid number"
extern const char* const KQ_ObjectDoesNotExist;    // "object does not exist"
extern const char* const KQ_ObjectTooSmall;        // "object is too small"
extern const char* const KQ_ObjectTooLarge;        // "object is too large"
extern const char* const KQ_ObjectFull;            // "object is full"
extern const char* const KQ_ObjectNotEmpty;        // "object is not empty"
extern const char* const KQ_ObjectNotAtRoot;       // "object is not at root of structure"
extern const char* const KQ_DifferentStructures;   // "objects are members of different structures"
extern const char* const KQ_RaceCondition;         // "possible race condition"

class KQ_Exception : public std::logic_error {
 public:
  KQ_Exception(const char* kind, const char* who, const char* what);

  const std::string& kind() const { return kind_; }
  const std::string& who() const { return who_; }
  // The message alone; what() gives the whole report line.
  const std::string& message() const { return message_; }

 private:
  std::string kind_;
  std::string who_;
  std::string message_;
};

// Throws the record when `condition` does not hold.
void KQ_Assert(bool condition, const char* kind, const char* who, const char* what);

// Writes "EXCEPTION: <kind> (who: <who>, what: <what>)" to standard error and
// ends the process.
[[noreturn]] void KQ_ReportException(const KQ_Exception& exception);
