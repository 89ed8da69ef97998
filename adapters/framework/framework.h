// The adapter framework, whole: what an adapter's sources include.
#pragma once

#include "adapters/framework/adapterinstance.h"
#include "adapters/framework/arguments.h"
#include "adapters/framework/artifactadapter.h"
#include "adapters/framework/collection.h"
#include "adapters/framework/errors.h"
#include "adapters/framework/frwexception.h"
#include "adapters/framework/frwlog.h"
#include "adapters/framework/messages.h"
#include "adapters/framework/references.h"
#include "adapters/framework/registration.h"
#include "adapters/framework/resources.h"
#include "adapters/framework/routers.h"
#include "adapters/framework/sinks.h"
#include "adapters/framework/stringparam.h"
#include "adapters/framework/type.h"
#include "adapters/framework/typecontainer.h"
