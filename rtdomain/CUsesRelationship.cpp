// CUsesRelationship: see CUsesRelationship.h.
#include "rtdomain/CUsesRelationship.h"

#include "rtdomain/classesmembers.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// A named array because RelationshipKindRow takes the word as a template argument, which a string
// literal cannot be.
constexpr char kKindWord[] = "UsesRelationship";

// From is the client, the end that depends, and To the supplier it depends on; swapping the
// members would reverse every dependency.
constexpr AttributeRow kOwnRows[] = {
    RelationshipKindRow<kKindWord>(),
    {"Visibility", k::usesrelation::Visibility, AnswerForm::EnumLiteral, nullptr, ToolFailure::EndRequest},
    {"FromCardinality", k::usesrelation::FromCardinality, AnswerForm::Text},
    {"ToCardinality", k::usesrelation::ToCardinality, AnswerForm::Text},
    ByKindRow<k::relationship::GetClient>("From", "CClassifier"),
    ByKindRow<k::relationship::GetSupplier>("To", "CClassifier"),
    {"InvolvesFriendship", k::usesrelation::InvolvesFriendship, AnswerForm::Boolean, nullptr, ToolFailure::EndRequest},
};

}  // namespace

// OwnLevel belongs to the shared relationship base, whose constructor receives this class's
// interface id; the rows above rely on that interface.
VORM_RT_DEFINE_CLASS_UNIT(CUsesRelationship, CreateElementInstance, &CRelationship::ClassAttributes(),
                          MakeAttributeTable(&CKindOfRelationship::OwnLevel, kOwnRows))

}  // namespace vorm::rt
