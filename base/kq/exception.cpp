/*
 * Turns a broken precondition into an exception that carries its finished report line. KQ_Assert
 * passes three texts to the KQ_Exception constructor, which joins them through ReportLine for
 * what() and also keeps each one separately. KQ_ReportException prints the joined line and ends
 * the process.
 */
#include "base/kq/exception.h"

#include <cstdlib>
#include <iostream>

// A const at namespace scope is local to its source file by default; the extern declarations in
// the included header are what make these names linkable elsewhere.
const char* const Range_Error = "Range_Error";
const char* const Underflow = "Underflow";
const char* const Storage_Error = "Storage_Error";
const char* const Is_Null = "Is_Null";
const char* const Illegal_Pattern = "Illegal_Pattern";
const char* const Duplicate = "Duplicate";
const char* const Lexical_Error = "Lexical_Error";
const char* const Math_Error = "Math_Error";

const char* const KQ_IndexOutOfRange = "index is out of range";
const char* const KQ_ObjectEmpty = "object is empty";
const char* const KQ_ObjectNull = "object is null";
const char* const KQ_StorageExhausted = "free storage exhausted";
const char* const KQ_ObjectReferenced = "object is referenced and cannot be destroyed";
const char* const KQ_IllegalPattern = "illegal pattern";
const char* const KQ_ObjectExists = "object already exists";
const char* const KQ_InvalidNumber = "string does not denote a valid number";
const char* const KQ_ObjectDoesNotExist = "object does not exist";
const char* const KQ_ObjectTooSmall = "object is too small";
const char* const KQ_ObjectTooLarge = "object is too large";
const char* const KQ_ObjectFull = "object is full";
const char* const KQ_ObjectNotEmpty = "object is not empty";
const char* const KQ_ObjectNotAtRoot = "object is not at root of structure";
const char* const KQ_DifferentStructures = "objects are members of different structures";
const char* const KQ_RaceCondition = "possible race condition";

namespace {

std::string ReportLine(const char* kind, const char* who, const char* what) {
  return std::string("EXCEPTION: ") + kind + " (who: " + who + ", what: " + what + ")";
}

}  // namespace

// All three texts are copied into strings, so they need not outlive the call, but none may be
// null.
KQ_Exception::KQ_Exception(const char* kind, const char* who, const char* what)
    : std::logic_error(ReportLine(kind, who, what)), kind_(kind), who_(who), message_(what) {}

// An ordinary function, so unlike the standard assert it still checks when NDEBUG is defined.
void KQ_Assert(bool condition, const char* kind, const char* who, const char* what) {
  if (!condition) throw KQ_Exception(kind, who, what);
}

// The line is flushed before abort, which runs no destructors or exit handlers.
void KQ_ReportException(const KQ_Exception& exception) {
  std::cerr << exception.what() << std::endl;
  std::abort();
}
