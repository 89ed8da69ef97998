// CLogicalPackageDependency: see CLogicalPackageDependency.h.
#include "rtdomain/CLogicalPackageDependency.h"

#include "rtdomain/classesmembers.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// A named array because a string literal cannot itself be a template argument, which is how the
// kind row takes the word.
constexpr char kKindWord[] = "PackageDependency";

// The client is the package that depends, the supplier the one depended on, so "From" and "To"
// follow the dependency's direction.
constexpr AttributeRow kOwnRows[] = {
    RelationshipKindRow<kKindWord>(),
    {"From", k::packagedependency::GetClient, AnswerForm::Element, "CLogicalPackage"},
    {"To", k::packagedependency::GetSupplier, AnswerForm::Element, "CLogicalPackage"},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CLogicalPackageDependency, CreateElementInstance, &CRelationship::ClassAttributes(),
                          MakeAttributeTable(&CKindOfRelationship::OwnLevel, kOwnRows))

}  // namespace vorm::rt
