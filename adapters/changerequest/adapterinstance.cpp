// The change-request adapter's instance (adapterinstance.h).
#include "adapters/changerequest/adapterinstance.h"

#include <memory>

#include "adapters/changerequest/database.h"
#include "adapters/changerequest/messages.h"
#include "adapters/changerequest/query.h"
#include "adapters/changerequest/record.h"

namespace murrel {
namespace {

template <class T>
std::unique_ptr<FRWInternalObjectFactory> Factory() {
  return std::make_unique<FRWInternalObjectFactoryImpl<T>>();
}

template <class T>
std::unique_ptr<FRWInternalObjectRegistrationMethod> Registration() {
  return std::make_unique<FRWInternalObjectRegistrationMethodImpl<T>>();
}

}  // namespace

CMurrelAdapterInstance::CMurrelAdapterInstance() : FRWAdapterInstance(OwnStrings()) {}

// The order of declaration is the order in which the core numbers the types.
HRESULT CMurrelAdapterInstance::RegisterTypes(FRWTypeDeclarationTable& table) {
  table.DeclareType(kDatabaseType, short{0}, nullptr, Registration<MurqDatabase>(), false);
  table.DeclareType(kQueryType, short{0}, Factory<MurqQuery>(), Registration<MurqQuery>(), false);
  table.DeclareType(kRecordType, short{0}, Factory<MurqRecord>(), Registration<MurqRecord>(), true);
  table.DeclareType(kAttachmentsType, kRecordType, Factory<MurqAttachment>(), Registration<MurqAttachment>(), false);
  table.DeclareType(kHistoryType, kRecordType, Factory<MurqHistory>(), Registration<MurqHistory>(), false);
  table.DeclareType(kUsersType, kRecordType, Factory<MurqUser>(), Registration<MurqUser>(), false);
  table.DeclareType(kGroupsType, kRecordType, Factory<MurqGroup>(), Registration<MurqGroup>(), false);
  return S_OK;
}

// Each database logs off when its last holder lets it go; there is no
// session of the instance's own to end here.
void CMurrelAdapterInstance::OnDisconnect() {
  try {
    if (IsTracing()) Trace(u"Murrel: the core disconnects the adapter");
  } catch (const _com_error&) {  // the core's log refused the line
  }
}

}  // namespace murrel
