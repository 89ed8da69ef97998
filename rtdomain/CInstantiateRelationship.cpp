// CInstantiateRelationship: see CInstantiateRelationship.h.
#include "rtdomain/CInstantiateRelationship.h"

#include "rtdomain/classesmembers.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

constexpr char kKindWord[] = "InstantiateRelationship";

// The ends are read from the instantiate relation's own Client and Supplier, not through the
// general GetClient and GetSupplier that a generalization uses. From is the client and To the
// supplier; swapping them would reverse the relationship.
constexpr AttributeRow kOwnRows[] = {
    RelationshipKindRow<kKindWord>(),
    ByKindRow<k::instantiaterelation::Client>("From", "CClass"),
    ByKindRow<k::instantiaterelation::Supplier>("To", "CClass"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CInstantiateRelationship, CreateElementInstance, &CRelationship::ClassAttributes(),
                          MakeAttributeTable(&CKindOfRelationship::OwnLevel, kOwnRows))

}  // namespace vorm::rt
