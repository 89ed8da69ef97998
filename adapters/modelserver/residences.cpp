// The element residences of a classifier, which the model server answers
// only to a search of the classifier's model: the criteria for element
// residences (what 5, any kind -1; restriction 324, then 58/0/0) with the
// classifier as the subject. Of what the search finds, only element
// residences are kept; nothing is kept between reads.
#include "adapters/modelserver/classtree.h"
#include "adapters/modelserver/serverids.h"

namespace zeltpask {
namespace {

constexpr long kSearchWhat = 5;
constexpr long kSearchAnyKind = -1;
constexpr long kRestrictToResidences = 324;
constexpr long kResidenceOfSubject = 58;

}  // namespace

bool CClassifier::GetElementResidenceRelationships(FRWArtifactAdapterCollection* result) {
  IUnknown* classifier = Level<CClassifier>();
  const IUnknownPtr model = InvokeForObject(AsUmlElement(classifier), IID_UMLElement, slot::kElementModel);
  const IUnknownPtr search = QueryOptional(model, IID_ModelLookup);
  if (!search) _com_issue_error(E_POINTER);
  const IUnknownPtr criteria = QueryOptional(
      InvokeForObject(search, IID_ModelLookup, slot::kLookupNewCriteria, kSearchWhat, kSearchAnyKind),
      IID_SearchCriteria);
  if (!criteria) _com_issue_error(E_POINTER);
  Invoke(criteria, IID_SearchCriteria, slot::kCriteriaRestrict, kRestrictToResidences);
  Invoke(criteria, IID_SearchCriteria, slot::kCriteriaRestrictFurther, kResidenceOfSubject, 0L, 0L);
  const IUnknownPtr subject = QueryOptional(classifier, IID_ModelObject);
  const IUnknownPtr found = InvokeForObject(search, IID_ModelLookup, slot::kLookupSearch, subject.GetInterfacePtr(),
                                            criteria.GetInterfacePtr());
  WalkElements(found, &IID_ElementResidence, result);
  return true;
}

}  // namespace zeltpask
