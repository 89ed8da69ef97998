// Related objects of data-services artifacts (REPEAT and relation paths)
// and the upkeep of a domain's cached artifacts.
//
// Sort keys given with a REPEAT order the result: the core is asked to sort,
// and the add-in sorts the artifacts itself by the same keys, so the order
// holds whether or not the source can sort. Failures come back in the
// status with a log line.
#pragma once

#include <vector>

#include "base/status.h"
#include "domains/object.h"
#include "domains/relation.h"
#include "platform/kdvicore/client_interfaces.h"

namespace vorm::kdvi {

class VormKDVIObject;

IArtifactCollectionPtr GetRelatedArtifacts(IArtifact* artifact, const VormRelation& relation, const VormString& filter,
                                           const VormString& sortKeys);
void GetUnaryRelatedObject(IArtifact* artifact, const VormRelation& relation, VormKDVIObject& object,
                           VormStatus& status);
void GetNaryRelatedObjects(IArtifact* artifact, const VormRelation& relation, const VormString& filter,
                           const VormString& sortKeys, VormObjectSet& result, VormStatus& status);
// The filter a REPEAT fills for a relationship: commands/relationshipfilter.h.

// Orders artifacts by sort keys "Name [ASC|DESC], ..." (property values;
// numbers by value, dates by their time); a stable sort.
void SortArtifacts(std::vector<IArtifactPtr>& artifacts, const VormString& sortKeys);

void RefreshDomain(const VormString& domain, VormStatus& status);
void CleanDomain(const VormString& domain, VormStatus& status);
void ClearArtifactCache();

}  // namespace vorm::kdvi
