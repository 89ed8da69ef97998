// What a model's containment decides about its elements: the element
// interfaces an element answers by its kind, an element's fully qualified
// name, and the member lists of packages and classifiers.
//
// A model file may leave these out: the server works them out from the
// containers. A file that gives one of them otherwise than its containment
// says is refused, naming the element, since a model cannot hold both.
#pragma once

#include <string>

#include "platform/tools/modelserver/fixture.h"

namespace vorm::modelserver {

// Whether the element answers the element interface `name` ("Class" for
// IUMLClass): that of its kind (IUMLElement for a kind without one), or
// those the fixture lists instead, and every interface they derive from.
bool AnswersInterface(const ElementEntry& entry, const std::string& name);

// Fills in the qualified names and member lists the model leaves out and
// checks those it gives; throws FixtureError naming the element whose value
// contradicts its containment. The containers must be checked already (no
// element contains itself).
void DeriveFromContainment(ModelFixture& model);

}  // namespace vorm::modelserver
