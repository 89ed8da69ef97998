// Finding the REPEAT an OMIT or OTHERWISE names in a document's element
// tree: inside a region (depth first, forward) or before an element
// (backwards, LINK sections passed over).
//
// Failure: "not found" is a false result with the status of the step that
// ended the search; a REPEAT of another name gives kStatusSourceNotFound
// with the name as text; a REPEAT whose text does not read gives that status.
#pragma once

#include "base/status.h"
#include "document/elementhandle.h"

namespace vorm::generator {

// The first REPEAT among the element's children and their insides; an empty
// name takes the first REPEAT met.
bool FindReplicatorInside(const VormElement& element, VormElement& out, VormStatus& status, const VormString& name);
// The first REPEAT met from the element itself backwards over its previous
// siblings, looking inside every node but LINK sections from their last child.
bool FindReplicatorBefore(const VormElement& element, VormElement& out, VormStatus& status, const VormString& name);

}  // namespace vorm::generator
