// CGeneralization: see CGeneralization.h.
#include "rtdomain/CGeneralization.h"

#include "rtdomain/classesmembers.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// A named array because a string literal cannot be a template argument, and RelationshipKindRow
// takes the word as one.
constexpr char kKindWord[] = "Generalization";

constexpr AttributeRow kOwnRows[] = {
    RelationshipKindRow<kKindWord>(),
    {"FriendshipRequired", k::inheritrelation::FriendshipRequired, AnswerForm::Boolean, nullptr,
     ToolFailure::EndRequest},
    {"Visibility", k::inheritrelation::Visibility, AnswerForm::EnumLiteral, nullptr, ToolFailure::EndRequest},
    ByKindRow<k::relationship::GetClient>("From", "CClassifier"),
    ByKindRow<k::relationship::GetSupplier>("To", "CClassifier"),
};

}  // namespace

// OwnLevel serves both the inherit relation's properties and the general GetClient and
// GetSupplier, so the object it yields must answer the members of both.
VORM_RT_DEFINE_CLASS_UNIT(CGeneralization, CreateElementInstance, &CRelationship::ClassAttributes(),
                          MakeAttributeTable(&CKindOfRelationship::OwnLevel, kOwnRows))

}  // namespace vorm::rt
