// Stand-ins for the element classes still to come: see notbuilt.h.
#include "rtdomain/notbuilt.h"

#include <array>
#include <memory>
#include <utility>

#include "rtdomain/CBase.h"
#include "rtdomain/messages.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

// A name's position here is also its slot in Registrations() and the template argument of its
// factory, so all three follow when the list changes.
constexpr const char* kNotBuiltClasses[] = {
    "CStateMachine",
    "CStateDiagram",
    "CAnalysisStateMachine",
};
constexpr std::size_t kNotBuiltCount = std::size(kNotBuiltClasses);

void SayNotBuilt(const std::string& className, QueryResult& result) {
  result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgRtNotBuiltYet, className));
}

class NotBuiltElement : public CBase {
 public:
  explicit NotBuiltElement(const ClassRegistration& registration) : registration_(registration) {}

  bool Attach(CDomainObject*, IDispatch*, QueryResult& result, int, CDomainObject*) override {
    SayNotBuilt(registration_.className, result);
    return false;
  }
  const ClassRegistration& GetRegistration() const override { return registration_; }

 private:
  const ClassRegistration& registration_;
};

std::array<ClassRegistration, kNotBuiltCount>& Registrations() {
  static std::array<ClassRegistration, kNotBuiltCount> registrations;
  return registrations;
}

// ElementFactory is a plain function pointer and cannot carry a class name, so each index gets its
// own instantiation. Without a request nothing is written yet; Attach reports the failure if the
// empty object is used.
template <std::size_t I>
std::unique_ptr<CDomainObject> CreateNotBuilt(const QueryRequest* request, QueryResult& result) {
  const ClassRegistration& registration = Registrations()[I];
  if (request) SayNotBuilt(registration.className, result);
  return std::make_unique<NotBuiltElement>(registration);
}

template <std::size_t... I>
void FillRegistrations(std::index_sequence<I...>) {
  ((Registrations()[I] = MakeRegistration(kNotBuiltClasses[I], &CreateNotBuilt<I>)), ...);
}

}  // namespace

void RegisterNotBuiltClasses() {
  FillRegistrations(std::make_index_sequence<kNotBuiltCount>());
  for (const ClassRegistration& registration : Registrations())
    if (FindRegistration(registration.registeredName) == nullptr) RegisterDomainClass(&registration);
}

}  // namespace vorm::rt
