// DISPLAY commands: one attribute reached from the object bound to a
// source name, formatted by a modifier. Stored form: "F:" (or "X:" for a
// modifier of kind 1) source ":" domain ":" class ":" path ":" attribute ":"
// modifier ":" trailing text.
#pragma once

#include <memory>
#include <optional>

#include "commands/modifier.h"
#include "commands/path.h"
#include "commands/source.h"
#include "domains/attribute.h"

class Field {
 public:
  Field() = default;
  Field(const VormString& sourceName, const VormClass& cls, const VormAttribute& attribute, const RelationPath& path,
        const Modifier& modifier, const VormString* trailingText);
  // Reads a stored DISPLAY text. A modifier image that cannot be read fails
  // the reading (kStatusUnreadableForm) and leaves the field without a
  // modifier.
  Field(VormStatus& status, const VormString& text);
  Field(const Field& other);
  Field& operator=(const Field& other);
  virtual ~Field();

  bool isValid() const;
  VormString getSourceName() const { return sourceName_ ? *sourceName_ : VormString(); }
  VormClass getClass() const { return class_ ? *class_ : VormClass::undefinedClass(); }
  const VormAttribute& getAttribute() const { return attribute_ ? *attribute_ : VormAttribute::undefinedAttribute(); }
  RelationPath getPath() const { return path_ ? *path_ : RelationPath(); }
  GeneralModifier getModifier() const { return modifier_ ? *modifier_ : GeneralModifier(); }
  VormString getTrailingText() const { return trailing_ ? *trailing_ : VormString(); }
  bool hasTrailingText() const { return trailing_.has_value(); }

  void setSource(const VormString& sourceName, const VormClass& cls);
  void setSourceName(const VormString& sourceName) { sourceName_ = sourceName; }
  void setAttribute(const VormAttribute& attribute) { attribute_ = attribute; }
  void setPath(const RelationPath& path) { path_ = path; }
  void setModifier(const Modifier& modifier);
  void setTrailingText(const VormString* text);

  virtual VormString writeImage(VormStatus& status) const;
  // "<source.relation.attribute>" with aliases.
  virtual VormString writeText(VormStatus& status) const;
  // The formatted value of the attribute on the object reached; `graphic`
  // is the picture to fill for a graphic attribute. For a modifier of a
  // kind other than 0, `objectImage` receives the reached object's image.
  // With `formatted` false the value comes as the attribute has it, the
  // modifier left out (the web page reads a formatted text's file so).
  VormValue evaluate(VormStatus& status, const BindingStack& bindings, const VormGraphic* graphic,
                     VormString& objectImage, bool formatted = true) const;

 private:
  std::optional<VormString> sourceName_;
  std::optional<VormClass> class_;
  std::optional<VormAttribute> attribute_;
  std::optional<RelationPath> path_;
  std::unique_ptr<GeneralModifier> modifier_;
  std::optional<VormString> trailing_;
};

// The readable name of a stored DISPLAY text, found without any look-up:
// source, the unary relations and the attribute joined by ".".
VormString FieldImageText(VormStatus& status, const VormString& text);
