// The one error type of the word-processor layer's document side. The object
// model turns it into a COM error: the kind picks the HRESULT, the message
// becomes the description.
#pragma once

#include <stdexcept>
#include <string>

namespace vorm::word {

class WordError : public std::runtime_error {
 public:
  enum class Kind {
    BadFile,           // the file is not a document we can read (names the file and the problem)
    Io,                // reading or writing the file failed
    OutOfRange,        // a position or index outside the story or collection
    InvalidOperation,  // an edit that the document's structure does not allow
    NotFound,          // a named item that does not exist
  };

  WordError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace vorm::word
