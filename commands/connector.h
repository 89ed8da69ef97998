// OPEN commands: `Connector` makes one object of its class from argument
// values, each an `Assignment` of a primary to one of the class's argument
// attributes. Stored form: "C:" (or "N:", the nested form) source ":" domain
// ":" class ":" then the arguments "[Class.]Attribute=^<primary>" joined by
// ",". String arguments may hold one setting reference "${Name}", replaced
// when the command is evaluated.
//
// A password argument's value (every argument whose name holds the word
// "password", any case) is never written into a stored command: it is
// written empty and asked for when the report is generated. A value that is
// one setting reference ("${DbPassword}") names where the password is kept
// and is written as it stands.
#pragma once

#include <memory>
#include <optional>

#include "base/kq/collection.h"
#include "commands/primary.h"
#include "commands/source.h"
#include "domains/attribute.h"

class Assignment {
 public:
  Assignment() = default;
  Assignment(const VormAttribute& attribute, const Primary& value);
  // Reads one argument from the front of `text` (which keeps what follows
  // its ",") against the class's argument list.
  Assignment(VormStatus& status, VormString& text, const KQ_TCollection<VormAttribute>& arguments);
  Assignment(const Assignment& other);
  Assignment& operator=(const Assignment& other);

  bool isValid() const { return hasAttribute() && hasValue(); }
  bool hasAttribute() const { return attribute_.has_value(); }
  bool hasValue() const { return value_ != nullptr; }
  VormAttribute getAttribute() const { return attribute_ ? *attribute_ : VormAttribute::undefinedAttribute(); }
  GeneralPrimary getValue() const { return value_ ? *value_ : GeneralPrimary(); }
  void setAttribute(const VormAttribute& attribute) { attribute_ = attribute; }
  void setValue(const Primary& value) { value_ = std::make_unique<GeneralPrimary>(value); }

  VormString writeImage(VormStatus& status) const;
  VormAttributeValue evaluate(VormStatus& status, const BindingStack& bindings) const;

  bool operator==(const Assignment& other) const;
  bool operator!=(const Assignment& other) const { return !(*this == other); }

 private:
  std::optional<VormAttribute> attribute_;
  std::unique_ptr<GeneralPrimary> value_;
};

class Connector : public Source {
 public:
  Connector() = default;
  Connector(const VormString& sourceName, const VormClass& cls, const KQ_TCollection<Assignment>& assignments,
            bool nested);
  Connector(VormStatus& status, const VormString& text);
  Connector(const Connector& other);
  Connector& operator=(const Connector& other);
  ~Connector() override;

  Source* clone() const override { return new Connector(*this); }
  VormString writeImage(VormStatus& status) const override;
  // The one object the command opens (an empty set on failure).
  VormObjectSet evaluate(VormStatus& status, const BindingStack& bindings, bool sort) const override;
  bool isNested() const { return kind_ == 'N'; }
  // Hands the constant argument values to the schema loader of the class's
  // domain; nothing is loaded while an argument is computed.
  void resolveArguments(VormStatus& status) const;

  KQ_TUnboundedCollection<Assignment>& getAssignments();
  void setAssignments(const KQ_TCollection<Assignment>& assignments);
  Assignment findAssignment(VormStatus& status, const VormAttribute& attribute) const;
  int countEmptyTextArguments() const;
  bool hasComputedArguments() const;
  // The connector arguments of the class, else its constructor arguments.
  KQ_TUnboundedCollection<VormAttribute> getArgumentList() const;
  int getArgumentMode() const { return argumentMode_; }
  // The first constant file-name argument made absolute against the
  // current document's folder; "" without one.
  VormString getArgumentPath() const;

 private:
  Connector(VormStatus& status, VormString body, int);

  std::unique_ptr<KQ_TUnboundedCollection<Assignment>> assignments_;
  int argumentMode_ = 1;
};

// Replaces the first "${Name}" of the text by the setting's value; a
// setting that is not defined gives kStatusInvalidRelation "Connector args".
VormString ExpandSettingReference(VormStatus& status, const VormString& text);
// Makes the class of an OPEN command on a data-services or bridge domain
// known from the first argument of the body.
bool ResolveDataServicesOpenClass(const VormDomainHandle& domain, const VormString& body);
