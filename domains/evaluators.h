// The functions with which a standard domain computes what its schema
// promises: attribute values, pictures, related objects and new objects.
#pragma once

#include "base/kq/collection.h"

class VormAbstractObject;
class VormAttributeValue;
class VormClass;
class VormGraphic;
class VormObject;
class VormObjectSet;
class VormStatus;
class VormValue;

using VormAttributeEvaluator = VormValue (*)(VormAbstractObject& object, VormStatus& status);
// `graphic` carries the format and size the caller asks for.
using VormGraphicEvaluator = VormValue (*)(VormAbstractObject& object, const VormGraphic& graphic, VormStatus& status);
using VormUnaryEvaluator = VormObject (*)(VormAbstractObject& object, VormStatus& status);
// Appends the related objects to `result`.
using VormNaryEvaluator = void (*)(VormObjectSet& result, VormAbstractObject& object, VormStatus& status);
// Makes an object of the class from its constructor arguments.
using VormObjectFactory = VormObject (*)(VormStatus& status, const VormClass& cls,
                                         const KQ_TCollection<VormAttributeValue>& arguments);
