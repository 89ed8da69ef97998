// Typed values: what domains deliver as attribute values, what commands hold
// as constants and what identifies a domain object. `VormAttributeValue`
// pairs a value with the attribute it belongs to.
//
// Type codes: 0 boolean, 1 number (a double), 2 string, 3 file name,
// 4 graphic, 5 prompt, 12 undefined. String and file name are distinct.
// A number is held in double precision, not as a 32-bit float: a float
// keeps only about seven digits, so ids, sizes and counts that domains
// deliver (16777217, 123456789) would be shown, compared and written back as
// other numbers. The comparisons keep their 0.0001 tolerance.
#pragma once

#include <optional>

#include "base/kq/collection.h"
#include "base/system/graphic.h"
#include "base/vormstring.h"
#include "domains/attribute.h"

class VormStatus;

class VormValue {
 public:
  enum Type { Boolean = 0, Number = 1, String = 2, Filename = 3, Graphic = 4, Prompt = 5, Undefined = 12 };

  VormValue() = default;
  explicit VormValue(bool value);
  explicit VormValue(double value);
  // A string, or a file name when the flag is set.
  VormValue(const VormString& text, bool isFilename);
  // Takes the text's buffer.
  VormValue(VormString&& text, bool isFilename);
  // A prompt.
  explicit VormValue(const VormString& prompt);
  explicit VormValue(const VormGraphic& graphic);
  VormValue(const VormValue& other);
  VormValue& operator=(const VormValue& other);
  virtual ~VormValue();

  int getType() const { return type_; }
  bool getBoolean() const { return boolean_; }
  double getNumber() const { return number_; }
  VormGraphic getGraphic() const { return graphic_ ? *graphic_ : VormGraphic(); }
  bool hasLabel() const { return label_.has_value(); }
  VormString getLabel() const { return label_ ? *label_ : VormString(); }

  void setBoolean(bool value);
  void setNumber(double value);
  void setString(const VormString& text);
  void setFilename(const VormString& text);
  void setPrompt(const VormString& text);
  void setGraphic(const VormGraphic& graphic);
  void setLabel(const VormString& label) { label_ = label; }

  bool equals(const VormValue& other, bool ignoreCase) const;
  bool lessThan(const VormValue& other, bool ignoreCase) const;
  bool operator==(const VormValue& other) const { return equals(other, false); }
  bool operator!=(const VormValue& other) const { return !equals(other, false); }
  bool operator<(const VormValue& other) const { return lessThan(other, false); }
  bool operator<=(const VormValue& other) const;
  bool operator>(const VormValue& other) const;
  bool operator>=(const VormValue& other) const;
  // The other value's text is a pattern searched for in this value's text.
  bool matches(const VormValue& pattern) const;
  bool notMatches(const VormValue& pattern) const { return !matches(pattern); }

  bool numericEquals(const VormValue& other) const;
  bool numericLess(const VormValue& other) const;
  bool sameText(const VormValue& other) const;
  bool dottedLess(const VormValue& other) const;

  VormString toString() const;
  // The short image: "T"/"F", the number, the text, a graphic's file name;
  // a prompt, an undefined value or a number without digits (NaN, an
  // infinity) gives "" and kStatusUnwritableValue "Value".
  VormString writeImage(VormStatus& status) const;
  // A labelled value sorts by its label, as a string.
  VormValue getSortValue() const;

 protected:
  void clearData();

 private:
  int type_ = Undefined;
  bool boolean_ = false;
  double number_ = 0.0;
  VormString text_;
  std::optional<VormGraphic> graphic_;
  std::optional<VormString> label_;
};

class VormAttributeValue : public VormValue {
 public:
  VormAttributeValue();
  VormAttributeValue(const VormAttribute& attribute, const VormValue& value);
  VormAttributeValue(const VormAttribute& attribute, bool value);
  VormAttributeValue(const VormAttribute& attribute, double value);
  // Always a string value.
  VormAttributeValue(const VormAttribute& attribute, const VormString& text);
  VormAttributeValue(const VormAttribute& attribute, const VormGraphic& graphic);
  // Reads the value from its text by the attribute's type.
  VormAttributeValue(const VormString& text, const VormAttribute& attribute);
  // Reads one item "name=value" from the front of `input` (which keeps what
  // follows the item's ","), against the argument at `position`. A failed
  // item gives the undefined attribute value.
  VormAttributeValue(VormString& input, const KQ_TCollection<VormAttribute>& arguments, int position, bool unescape);
  VormAttributeValue(const VormAttributeValue& other);
  VormAttributeValue& operator=(const VormAttributeValue& other);
  ~VormAttributeValue() override;

  VormAttribute getAttribute() const { return attribute_; }
  const VormAttribute& attribute() const { return attribute_; }
  bool operator==(const VormAttributeValue& other) const;
  bool operator!=(const VormAttributeValue& other) const { return !(*this == other); }

  using VormValue::writeImage;
  // The item image: name "=" value, texts escaped when asked.
  virtual void writeImage(VormString& output, bool escape) const;

 private:
  VormAttribute attribute_;
};
