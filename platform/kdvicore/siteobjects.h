// The core's side of the adapter contract: the registrar and log an
// adapter is handed (SetCore), the locator and artifact sinks, the argument
// lists of locators and the filter passed with related-artifact requests.
#pragma once

#include <memory>
#include <vector>

#include "platform/kdvicore/domain.h"
#include "platform/kdvicore/filterexpression.h"

namespace vorm::kdvi {

// The registrar and log of one domain; answers E_UNEXPECTED once the
// domain is gone.
IUnknownPtr MakeRegistrarSite(std::weak_ptr<Domain> domain);

// The arguments of one locator call: those of the segment by name, the
// others at their registered defaults.
IUnknownPtr MakeArgumentList(const LocatorDef& locator, const LocatorSegment& given);

// What GetRelatedArtifacts hands the adapter beside the ids: the request's
// value (FilterValue), the client's filter (FilterObjectA) and the sort
// order as an IArtifactSortOrder (FilterObjectB).
IUnknownPtr MakeRelatedFilter(long value, IArtifactFilter* filter, const std::vector<SortKey>& keys);

// The core's handle on an artifact it holds.
IUnknownPtr MakeArtifactSink(IArtifactAdapterPtr adapter);

}  // namespace vorm::kdvi
