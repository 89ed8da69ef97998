// CRealizeRelationship: see CRealizeRelationship.h.
#include "rtdomain/CRealizeRelationship.h"

#include "rtdomain/classesmembers.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// A named array, because RelationshipKindRow takes the word as a template argument and a string
// literal cannot be one.
constexpr char kKindWord[] = "RealizeRelationship";

constexpr AttributeRow kOwnRows[] = {
    RelationshipKindRow<kKindWord>(),
    ByKindRow<k::realizerelation::GetContextClass>("FromClass", "CClassifier"),
    {"FromCapsule", k::realizerelation::GetContextCapsule, AnswerForm::Element, "CCapsule"},
    {"FromProtocol", k::realizerelation::GetContextProtocol, AnswerForm::Element, "CProtocol"},
    ByKindRow<k::realizerelation::GetSupplierClass>("ToClass", "CClassifier"),
    {"ToUseCase", k::realizerelation::GetSupplierUseCase, AnswerForm::Element, "CUseCase"},
};

}  // namespace

// CKindOfRelationship has no attribute table of its own, so the base here is CRelationship's. The
// rows above read own_ through OwnLevel, while inherited rows such as ToName read relationship_.
VORM_RT_DEFINE_CLASS_UNIT(CRealizeRelationship, CreateElementInstance, &CRelationship::ClassAttributes(),
                          MakeAttributeTable(&CKindOfRelationship::OwnLevel, kOwnRows))

}  // namespace vorm::rt
