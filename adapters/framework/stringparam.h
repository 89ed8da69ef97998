// CStringParam: reader and writer of argument texts, the small language of
// the requests the core passes as text and of the answers an adapter gives:
// named segments joined by "|", each with named arguments in parentheses,
//   File(Path='/tmp/a.png')|Format(Type='PNG' Width=100 Height=200)
// Values are runs of digits or quoted texts in which "\" escapes the next
// character. Segments and arguments are kept in order of their names
// (compared code unit by code unit, so upper case before lower case); a
// segment named twice continues the first, an argument named twice keeps
// the last value.
//
// Failures are thrown as CStringParamError with a code: 1 for a segment or
// argument asked for that is absent (or one to be added that is present),
// 2 for a text that ends in the middle of a construct, 3 for a token not
// allowed where it stands, a character outside the language included.
#pragma once

#include <map>
#include <string>

#include "platform/com/comdef.h"

struct CStringParamError {
  static constexpr int kAbsentOrPresent = 1;
  static constexpr int kIncomplete = 2;
  static constexpr int kUnexpected = 3;
  int code;
};

class CStringParam {
 public:
  // A null text reads as the empty text.
  explicit CStringParam(const OLECHAR* text);
  explicit CStringParam(const _bstr_t& text);
  virtual ~CStringParam();

  void SelectSegment(const OLECHAR* name);
  bool HasSegment(const OLECHAR* name) const;
  void AddSegment(const OLECHAR* name, bool makeCurrent);

  // In the current segment. Without one, HasArgument is false and the
  // others fail with code 1.
  bool HasArgument(const OLECHAR* name) const;
  _bstr_t GetArgument(const OLECHAR* name) const;
  void AddArgument(const OLECHAR* name, const OLECHAR* value);
  void SetArgument(const OLECHAR* name, const OLECHAR* value);
  // Into a named segment; the current segment stays.
  void SetSegmentArgument(const OLECHAR* segment, const OLECHAR* name, const OLECHAR* value);

  // Writes the text, keeps it and answers it.
  _bstr_t ToText();

 private:
  using Arguments = std::map<std::u16string, std::u16string>;
  void Read(std::u16string_view text);
  Arguments& Current() const;

  std::map<std::u16string, Arguments> segments_;
  Arguments* current_ = nullptr;
  _bstr_t text_;
};
