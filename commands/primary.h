// Primaries: the value expressions of the command language. A constant
// ("T", "F", "N<number>", "S<escaped text>", "G<file name>") or an attribute
// reached from the object bound to a source name through a path
// ("A<source>:<domain>:<class>:<path>:<attribute>").
#pragma once

#include <memory>
#include <optional>

#include "base/system/uniqueid.h"
#include "base/vormstring.h"
#include "commands/path.h"
#include "commands/source.h"
#include "domains/attribute.h"
#include "domains/value.h"

class Primary {
 public:
  virtual ~Primary();
  // Gives a new object that the caller owns and must delete or put in a smart pointer.
  virtual Primary* clone() const = 0;
  virtual bool equals(const Primary& other) const = 0;
  virtual bool notEquals(const Primary& other) const = 0;
  // Tells the kinds apart without a cast: equals compares it before it looks at any contents.
  virtual UniqueId typeId() const = 0;
  virtual bool isConstant() const { return false; }
  virtual bool hasAttribute() const { return false; }
  virtual bool hasPath() const { return false; }
  virtual bool hasClass() const { return false; }
  virtual bool hasSourceName() const { return false; }
  virtual VormValue getValue() const { return VormValue(); }
  virtual VormAttribute getAttribute() const { return VormAttribute::undefinedAttribute(); }
  // An empty list when there is no path.
  virtual RelationPath getPath() const { return RelationPath(); }
  // Kinds without a source name answer "Error", while an AttributePrimary lacking one answers an
  // empty text. Test hasSourceName, not the text.
  virtual VormString getSourceName() const { return "Error"; }
  virtual VormClass getClass() const { return VormClass::undefinedClass(); }
  // The setters ignore a part the kind does not have: setValue on an AttributePrimary changes
  // nothing and reports nothing.
  virtual void setValue(const VormValue&) {}
  virtual void setAttribute(const VormAttribute&) {}
  virtual void setPath(const RelationPath&) {}
  // A null name leaves the primary without a source name.
  virtual void setSource(const VormClass&, const VormString*) {}
  // Finds the starting object through the bindings alone.
  virtual VormValue evaluate(VormStatus& status, const BindingStack& bindings) const = 0;
  // Takes `object` as the starting point for a primary that has no source name.
  virtual VormValue evaluateOn(VormStatus& status, const VormObject& object, const BindingStack& bindings) const = 0;
  // Gives the stored form, which the reading constructors take back. Contents that would not
  // survive this are refused with a status.
  virtual VormString writeImage(VormStatus& status) const = 0;
  // Gives a form for display. It can drop what reading needs, such as the letter and escaping of a
  // string or the source and class of an attribute.
  virtual VormString writeText(VormStatus& status) const = 0;
};

// A fixed value. Once read or built it needs neither bindings nor an object, so both ways of
// evaluating give the same result.
class ConstantPrimary : public Primary {
 public:
  explicit ConstantPrimary(const VormValue& value) : value_(value) {}
  // Reads a constant image from the front of `text`, with the ":" after it.
  ConstantPrimary(VormStatus& status, VormString& text, bool fileName);
  ConstantPrimary(const ConstantPrimary&) = default;
  ConstantPrimary& operator=(const ConstantPrimary&) = default;

  // The id is made on the first call and then shared by all instances, which is what makes
  // comparing ids a test of the kind.
  static UniqueId classId();
  Primary* clone() const override { return new ConstantPrimary(*this); }
  bool equals(const Primary& other) const override;
  bool notEquals(const Primary& other) const override { return !equals(other); }
  UniqueId typeId() const override { return classId(); }
  // False after a failed reading, until setValue supplies a value.
  bool isConstant() const override { return value_.has_value(); }
  VormValue getValue() const override { return value_ ? *value_ : VormValue(); }
  void setValue(const VormValue& value) override { value_ = value; }
  VormValue evaluate(VormStatus& status, const BindingStack& bindings) const override;
  VormValue evaluateOn(VormStatus& status, const VormObject& object, const BindingStack& bindings) const override;
  VormString writeImage(VormStatus& status) const override;
  VormString writeText(VormStatus& status) const override;

 private:
  std::optional<VormValue> value_;
};

// Names an attribute by a source name, a start class, a path and the attribute at the path's end.
// The four parts are stored separately because a failed reading can leave some of them unset; the
// writers check for the parts they need.
class AttributePrimary : public Primary {
 public:
  // A null `sourceName` leaves the primary without one; evaluateOn then starts from its object
  // argument.
  AttributePrimary(const VormAttribute& attribute, const RelationPath& path, const VormClass& startClass,
                   const VormString* sourceName);
  // Removes the image from the front of `text`, and may have removed part of it when the reading
  // fails.
  AttributePrimary(VormStatus& status, VormString& text);
  AttributePrimary(const AttributePrimary&) = default;
  AttributePrimary& operator=(const AttributePrimary&) = default;

  static UniqueId classId();
  Primary* clone() const override { return new AttributePrimary(*this); }
  bool equals(const Primary& other) const override;
  bool notEquals(const Primary& other) const override { return !equals(other); }
  UniqueId typeId() const override { return classId(); }
  bool hasAttribute() const override { return attribute_.has_value(); }
  bool hasPath() const override { return path_.has_value(); }
  bool hasClass() const override { return class_.has_value(); }
  bool hasSourceName() const override { return sourceName_.has_value(); }
  VormAttribute getAttribute() const override { return attribute_ ? *attribute_ : VormAttribute::undefinedAttribute(); }
  RelationPath getPath() const override { return path_ ? *path_ : RelationPath(); }
  VormString getSourceName() const override { return sourceName_ ? *sourceName_ : VormString(); }
  VormClass getClass() const override { return class_ ? *class_ : VormClass::undefinedClass(); }
  void setAttribute(const VormAttribute& attribute) override { attribute_ = attribute; }
  void setPath(const RelationPath& path) override { path_ = path; }
  // Replaces class and source name together and leaves path and attribute alone, so the caller
  // must see that these still fit the new class.
  void setSource(const VormClass& cls, const VormString* sourceName) override;
  VormValue evaluate(VormStatus& status, const BindingStack& bindings) const override;
  VormValue evaluateOn(VormStatus& status, const VormObject& object, const BindingStack& bindings) const override;
  VormString writeImage(VormStatus& status) const override;
  VormString writeText(VormStatus& status) const override;

 private:
  // Shared last part of both evaluations, run once the starting object is known.
  VormValue walk(VormStatus& status, VormObject object) const;

  // Belongs to the class in which the path ends.
  std::optional<VormAttribute> attribute_;
  // Set but empty means the attribute of the starting object itself; unset makes writeImage fail.
  std::optional<RelationPath> path_;
  std::optional<VormString> sourceName_;
  // The class where the path begins, also handed to the search for the bound object.
  std::optional<VormClass> class_;
};

// Holds a clone of any primary; empty only after a failed reading.
class GeneralPrimary : public Primary {
 public:
  // Starts without content: queries give their defaults, setters do nothing, and evaluating or
  // writing reports kStatusInvalidCommandPart.
  GeneralPrimary() = default;
  // Reads a primary image: "A" an attribute, "F", "G", "N", "S", "T" a
  // constant (a string constant becomes a file name with the flag set).
  GeneralPrimary(VormStatus& status, VormString& text, bool fileName);
  // Stores a clone, so the caller keeps its own object and later changes to that one are not seen
  // here.
  explicit GeneralPrimary(const Primary& primary);
  GeneralPrimary(const GeneralPrimary& other);
  GeneralPrimary& operator=(const GeneralPrimary& other);

  bool isEmpty() const { return !held_; }
  // The pointer stays owned by this object and ends with it or with the next assignment; null when
  // empty.
  const Primary* held() const { return held_.get(); }

  // Copying clones the held object too, so the two wrappers share nothing that a setter could
  // change.
  Primary* clone() const override { return new GeneralPrimary(*this); }
  bool equals(const Primary& other) const override;
  bool notEquals(const Primary& other) const override { return !equals(other); }
  UniqueId typeId() const override;
  bool isConstant() const override { return held_ && held_->isConstant(); }
  bool hasAttribute() const override { return held_ && held_->hasAttribute(); }
  bool hasPath() const override { return held_ && held_->hasPath(); }
  bool hasClass() const override { return held_ && held_->hasClass(); }
  bool hasSourceName() const override { return held_ && held_->hasSourceName(); }
  VormValue getValue() const override { return held_ ? held_->getValue() : VormValue(); }
  VormAttribute getAttribute() const override;
  RelationPath getPath() const override { return held_ ? held_->getPath() : RelationPath(); }
  VormString getSourceName() const override { return held_ ? held_->getSourceName() : VormString("Error"); }
  VormClass getClass() const override { return held_ ? held_->getClass() : VormClass::undefinedClass(); }
  void setValue(const VormValue& value) override;
  void setAttribute(const VormAttribute& attribute) override;
  void setPath(const RelationPath& path) override;
  void setSource(const VormClass& cls, const VormString* sourceName) override;
  VormValue evaluate(VormStatus& status, const BindingStack& bindings) const override;
  VormValue evaluateOn(VormStatus& status, const VormObject& object, const BindingStack& bindings) const override;
  VormString writeImage(VormStatus& status) const override;
  VormString writeText(VormStatus& status) const override;

 private:
  std::unique_ptr<Primary> held_;
};

// The rename pair: while a renamed source's commands are read again, an
// attribute image naming the old source is read with the new name.
VormString& SourceRenameFrom();
VormString& SourceRenameTo();
