// The element residences of a classifier, which the model server answers
// only to a search of the classifier's model: the criteria for element
// residences (what 5, any kind -1; restriction 324, then 58/0/0) with the
// classifier as the subject. Of what the search finds, only element
// residences are kept; nothing is kept between reads.
#include "adapters/modelserver/classtree.h"
#include "adapters/modelserver/resolve.h"
#include "adapters/modelserver/serverids.h"

namespace zeltpask {
namespace {

constexpr long kRestrictToResidences = 324;
constexpr long kResidenceOfSubject = 58;

void RestrictToResidences(IUnknown* criteria) {
  Invoke(criteria, IID_SearchCriteria, slot::kCriteriaRestrict, kRestrictToResidences);
  Invoke(criteria, IID_SearchCriteria, slot::kCriteriaRestrictFurther, kResidenceOfSubject, 0L, 0L);
}

}  // namespace

bool CClassifier::GetElementResidenceRelationships(FRWArtifactAdapterCollection* result) {
  IUnknown* classifier = Level<CClassifier>();
  const IUnknownPtr model = InvokeForObject(AsUmlElement(classifier), IID_UMLElement, slot::kElementModel);
  WalkElements(SearchAbout(model, classifier, &RestrictToResidences), &IID_ElementResidence, result);
  return true;
}

}  // namespace zeltpask
