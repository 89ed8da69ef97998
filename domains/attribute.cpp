/*
 * Builds, copies and compares attributes. Each constructor settles the kind through the type
 * number, the flags and at most one evaluator, and leaves the parts of other kinds at their
 * defaults. Copying and assigning give the target its own base attribute and its own argument
 * collection, so it can outlive the attribute it came from. The getters for those two parts answer
 * a shared static object when there is none, which spares callers a null check.
 */
#include "domains/attribute.h"

#include "base/stringfunctions.h"

// Counts as an argument, so a comparison with this one as receiver goes by name and type 12 and
// ignores the class.
VormAttribute::VormAttribute()
    : name_("Undefined"), argumentFlag_(true), startKeyword_("undefined"), endKeyword_("undefined") {}

VormAttribute::VormAttribute(const VormString& name, int type, const VormClass& cls, VormAttributeEvaluator evaluator)
    : name_(name),
      type_(type),
      class_(cls),
      evaluator_(evaluator),
      startKeyword_("undefined"),
      endKeyword_("undefined") {}

VormAttribute::VormAttribute(const VormString& name, const VormClass& cls, VormGraphicEvaluator evaluator)
    : name_(name), type_(4), class_(cls), graphicEvaluator_(evaluator) {}

VormAttribute::VormAttribute(const VormString& name, int type, const VormClass& cls)
    : name_(name), type_(type), class_(cls), argumentFlag_(true) {}

// The base is cloned, so a later change to the original does not show here. The class is taken
// from the base and cannot be chosen separately.
VormAttribute::VormAttribute(const VormString& name, const VormAttribute& base, const VormString& startKeyword,
                             const VormString& endKeyword)
    : name_(name),
      type_(2),
      class_(base.getClass()),
      keywordFlag_(true),
      base_(std::make_unique<VormAttribute>(base)),
      startKeyword_(startKeyword),
      endKeyword_(endKeyword) {}

VormAttribute::VormAttribute(const VormString& name, const VormClass& cls, const VormString& scriptName,
                             const KQ_TCollection<VormAttribute>& arguments)
    : name_(name),
      type_(2),
      class_(cls),
      scriptFlag_(true),
      scriptName_(scriptName),
      scriptArguments_(std::make_unique<KQ_TUnboundedCollection<VormAttribute>>()) {
  for (std::uint32_t i = 0; i < arguments.Length(); ++i) scriptArguments_->Append(*arguments.ItemAt(i));
}

// Member by member rather than through assignment: attributes are copied
// with every value read, and assignment first builds the undefined one.
VormAttribute::VormAttribute(const VormAttribute& other)
    : name_(other.name_),
      alias_(other.alias_),
      aka_(other.aka_),
      type_(other.type_),
      valueKind_(other.valueKind_),
      class_(other.class_),
      argumentFlag_(other.argumentFlag_),
      evaluator_(other.evaluator_),
      graphicEvaluator_(other.graphicEvaluator_),
      keywordFlag_(other.keywordFlag_),
      base_(other.keywordFlag_ && other.base_ ? std::make_unique<VormAttribute>(*other.base_) : nullptr),
      startKeyword_(other.startKeyword_),
      endKeyword_(other.endKeyword_),
      scriptFlag_(other.scriptFlag_),
      scriptName_(other.scriptName_),
      scriptArguments_(other.scriptFlag_ && other.scriptArguments_
                           ? std::make_unique<KQ_TUnboundedCollection<VormAttribute>>(*other.scriptArguments_)
                           : nullptr) {}

VormAttribute::~VormAttribute() = default;

VormAttribute& VormAttribute::operator=(const VormAttribute& other) {
  if (this == &other) return *this;
  name_ = other.name_;
  alias_ = other.alias_;
  aka_ = other.aka_;
  type_ = other.type_;
  valueKind_ = other.valueKind_;
  class_ = other.class_;
  argumentFlag_ = other.argumentFlag_;
  evaluator_ = other.evaluator_;
  graphicEvaluator_ = other.graphicEvaluator_;
  keywordFlag_ = other.keywordFlag_;
  // The new clone is complete before the old base is released. When the other attribute is no
  // keyword attribute, a base left from the earlier value is dropped.
  base_ = other.keywordFlag_ && other.base_ ? std::make_unique<VormAttribute>(*other.base_) : nullptr;
  startKeyword_ = other.startKeyword_;
  endKeyword_ = other.endKeyword_;
  scriptFlag_ = other.scriptFlag_;
  scriptName_ = other.scriptName_;
  scriptArguments_ = other.scriptFlag_ && other.scriptArguments_
                         ? std::make_unique<KQ_TUnboundedCollection<VormAttribute>>(*other.scriptArguments_)
                         : nullptr;
  return *this;
}

const VormAttribute& VormAttribute::undefinedAttribute() {
  static const VormAttribute undefined;
  return undefined;
}

// The type counts even where a value kind overrides it: type 3 with value kind 5 gives true here,
// while getValueKind answers 5.
bool VormAttribute::isFileNameKind() const { return type_ == 3 || valueKind_ == 7 || valueKind_ == 9; }

const VormAttribute& VormAttribute::getBaseAttribute() const { return base_ ? *base_ : undefinedAttribute(); }

const KQ_TUnboundedCollection<VormAttribute>& VormAttribute::getScriptArguments() const {
  static const KQ_TUnboundedCollection<VormAttribute> none;
  return scriptArguments_ ? *scriptArguments_ : none;
}

// The receiver alone chooses the rule, so the order of the operands can matter. An argument "Path"
// of type 2 equals a plain "PATH" of type 2 from another class; with the plain one as receiver the
// classes are compared and the two differ. Alias, AKA name and value kind play no part.
bool VormAttribute::operator==(const VormAttribute& other) const {
  if (ToUpper(name_) != ToUpper(other.name_)) return false;
  if (argumentFlag_) return type_ == other.type_;
  return class_ == other.class_;
}
