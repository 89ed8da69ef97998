// CSString: one text of a tool's string collection, answered as an element
// whose only attribute, Value, is the text itself.
#pragma once

#include <string>

#include "rtdomain/CBase.h"

namespace vorm::rt {

class CSString : public CBase {
  VORM_RT_CLASS_UNIT(CSString)

 public:
  CSString() = default;

  // A text element holds no tool object: attaching one is refused.
  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // Binds the element to its text and builds its key from it.
  bool AttachValue(CDomainObject* model, const std::string& value, QueryResult& result, int index,
                   CDomainObject* parent);
  std::string GetId(QueryResult& result) override { return value_; }
  // Takes argument 0 as the text; no key is built from it.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;

  const std::string& Value() const { return value_; }

 private:
  std::string value_;
};

}  // namespace vorm::rt
