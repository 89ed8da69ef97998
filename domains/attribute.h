// VormAttribute: a named value that the objects of a class deliver, or an
// argument that identifies or opens them. Kinds: plain (a domain evaluator),
// graphic, argument, keyword (cut from another attribute's text) and script
// (the output of a command); the last two come from domain-extension files.
#pragma once

#include <memory>

#include "base/kq/collection.h"
#include "base/vormstring.h"
#include "domains/class.h"
#include "domains/evaluators.h"

class VormAttribute {
 public:
  // The undefined attribute: "Undefined", type 12.
  VormAttribute();
  // Plain.
  VormAttribute(const VormString& name, int type, const VormClass& cls, VormAttributeEvaluator evaluator);
  // Graphic (type 4).
  VormAttribute(const VormString& name, const VormClass& cls, VormGraphicEvaluator evaluator);
  // Argument: no evaluator.
  VormAttribute(const VormString& name, int type, const VormClass& cls);
  // Keyword (type 2) over a base attribute.
  VormAttribute(const VormString& name, const VormAttribute& base, const VormString& startKeyword,
                const VormString& endKeyword);
  // Script (type 2).
  VormAttribute(const VormString& name, const VormClass& cls, const VormString& scriptName,
                const KQ_TCollection<VormAttribute>& arguments);
  VormAttribute(const VormAttribute& other);
  virtual ~VormAttribute();
  virtual VormAttribute& operator=(const VormAttribute& other);

  static const VormAttribute& undefinedAttribute();

  VormString getName() const { return name_; }
  VormString getAlias() const { return alias_.isEmpty() ? name_ : alias_; }
  VormString getAka() const { return aka_.isEmpty() ? name_ : aka_; }
  void setAlias(const VormString& alias) { alias_ = alias; }
  void setAka(const VormString& aka) { aka_ = aka; }
  int getType() const { return type_; }
  // The value kind when set (not 12), else the type.
  int getValueKind() const { return valueKind_ != 12 ? valueKind_ : type_; }
  void setValueKind(int kind) { valueKind_ = kind; }
  VormClass getClass() const { return class_; }
  VormAttributeEvaluator getEvaluator() const { return evaluator_; }
  VormGraphicEvaluator getGraphicEvaluator() const { return graphicEvaluator_; }
  bool isArgument() const { return argumentFlag_; }
  // Type 3 or value kind 7 or 9.
  bool isFileNameKind() const;

  bool isKeyword() const { return keywordFlag_; }
  const VormAttribute& getBaseAttribute() const;
  VormString getStartKeyword() const { return startKeyword_; }
  VormString getEndKeyword() const { return endKeyword_; }
  bool isScript() const { return scriptFlag_; }
  VormString getScriptName() const { return scriptName_; }
  // Empty for an attribute that is not a script attribute.
  const KQ_TUnboundedCollection<VormAttribute>& getScriptArguments() const;

  // Names equal ignoring case; then, by the receiver's argument flag, equal
  // types (argument) or equal classes (others).
  bool operator==(const VormAttribute& other) const;
  bool operator!=(const VormAttribute& other) const { return !(*this == other); }

 private:
  VormString name_;
  VormString alias_;
  VormString aka_;
  int type_ = 12;
  int valueKind_ = 12;
  VormClass class_;
  bool argumentFlag_ = false;
  VormAttributeEvaluator evaluator_ = nullptr;
  VormGraphicEvaluator graphicEvaluator_ = nullptr;
  bool keywordFlag_ = false;
  std::unique_ptr<VormAttribute> base_;
  VormString startKeyword_;
  VormString endKeyword_;
  bool scriptFlag_ = false;
  VormString scriptName_;
  std::unique_ptr<KQ_TUnboundedCollection<VormAttribute>> scriptArguments_;
};
