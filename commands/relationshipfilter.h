// The artifact filter of a data-services relationship, which a REPEAT fills
// with its condition before it asks the core for the related artifacts.
#pragma once

#include "base/vormstring.h"
#include "platform/kdvicore/client_interfaces.h"

// Looks the relationship up among those of the artifact's type (names
// compared exactly) and stores a new filter of the first one of that name in
// `filter`; none of that name leaves `filter` empty. A missing artifact and
// failing calls raise a _com_error.
inline void CreateRelationshipFilter(IArtifact* artifact, const VormString& name, IArtifactFilterPtr& filter) {
  filter = nullptr;
  if (artifact == nullptr) _com_issue_error(E_POINTER);
  IArtifactTypePtr type = artifact->GetType();
  if (!type) _com_issue_error(E_POINTER);
  IRelationshipCollectionPtr relationships = type->GetRelationships(0);
  if (!relationships) _com_issue_error(E_POINTER);
  long count = relationships->GetCount();
  _bstr_t wanted(name.c_str());
  for (long i = 0; i < count; ++i) {
    IRelationshipPtr relationship = relationships->GetItem(_variant_t(static_cast<int>(i)));
    if (relationship && relationship->GetName() == wanted) {
      filter.Attach(relationship->CreateFilter().Detach());
      return;
    }
  }
}
