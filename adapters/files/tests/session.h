// The file-system adapter driven as the data-services core drives it: a
// session that creates the adapter by ProgID, hands it the tests' stand-in
// core (adapters/testcore), asks for its types and their members, turns
// locator texts into locator calls and reads properties, related
// artifacts, pictures and details the way the core does.
//
// Locator texts: segments "Type(Key='text')" or "Type(Key=123)" joined by
// "|"; the first is located absolutely, each further one relative to the
// artifact before it, through the locator whose key is the named property.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "adapters/testcore/core.h"
#include "platform/com/comdef.h"
#include "platform/kdvicore/adapter_interfaces.h"

namespace folvantest {

using adaptertest::Failure;
using adaptertest::FailureOf;
using adaptertest::FormatRecord;
using adaptertest::LocatorRecord;
using adaptertest::MakeArguments;
using adaptertest::PropertyRecord;
using adaptertest::RelationshipRecord;
using adaptertest::Schema;
using adaptertest::TypeRecord;

class Session {
 public:
  // Registers the adapter's and the runtime's libraries (once per process),
  // creates the adapter by ProgID and hands it a new core.
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // RegisterTypes, then RegisterTypeMembers for every type.
  void RegisterAll();
  const Schema& GetSchema() const { return core_->schema; }
  // Every registrar call so far, one line each, as the core was told it.
  const std::vector<std::string>& RegistrarLines() const { return core_->lines; }
  short TypeId(const std::string& name) const;
  IUnknownPtr Adapter() const { return adapter_; }

  // The artifact a locator text names; null with `failure` set when a call
  // fails or the adapter finds nothing.
  IArtifactAdapterPtr Locate(const std::string& locator, Failure* failure = nullptr);
  // One locator call: the type, the locator number and the arguments, on
  // `container` (the adapter instance when null).
  IArtifactAdapterPtr LocateWith(short typeId, long locatorId, std::vector<_variant_t> arguments,
                                 Failure* failure, IArtifactAdapter* container = nullptr);

  // A property by name, as the core asks it: by the id of the type that
  // declared it. VT_ERROR with `failure` set when the call fails.
  _variant_t Property(IArtifactAdapter* artifact, const std::string& name, Failure* failure = nullptr);
  std::string Text(IArtifactAdapter* artifact, const std::string& name, Failure* failure = nullptr);
  std::vector<IArtifactAdapterPtr> Related(IArtifactAdapter* artifact, const std::string& name,
                                           Failure* failure = nullptr);
  // The same items handed to `each` one at a time, each let go before the
  // next is asked for; how many there were.
  long EachRelated(IArtifactAdapter* artifact, const std::string& name,
                   const std::function<void(IArtifactAdapter*)>& each);
  // The picture of a File in a format ("WMF", ...): the result text.
  std::string Picture(IArtifactAdapter* artifact, const std::string& format, const std::string& target,
                      const std::string& arguments, Failure* failure = nullptr);
  // The name of the artifact's type.
  std::string TypeOf(IArtifactAdapter* artifact);

 private:
  const TypeRecord& TypeOfArtifact(IArtifactAdapter* artifact);
  // The items of a relationship by name, each handed to `each` and let go
  // before the next is asked for; how many there were. `failure` is set
  // when the collection cannot be had.
  long ForEachRelated(IArtifactAdapter* artifact, const std::string& name, Failure* failure,
                      const std::function<void(IArtifactAdapter*)>& each);
  // The type in the chain of `typeId` that declared a member for which
  // `has` answers an id.
  template <class Has>
  std::pair<short, short> Declared(short typeId, Has has);

  // COM for the session's thread, up before the objects and down after them.
  struct Apartment {
    Apartment();
    ~Apartment();
  } apartment_;
  adaptertest::Core* core_ = nullptr;  // held by `registrar_`
  IUnknownPtr registrar_;
  IUnknownPtr adapter_;
};

// The sample folder of the source tree (examples/files), never written to.
std::string Samples(const std::string& relative = {});
// A copy of the sample folder that a test may change.
std::string CopyOfSamples();

}  // namespace folvantest
