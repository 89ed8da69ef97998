// The schema request ("#GetSchema#") and the tool property attributes. The
// request reads the installed domain description, adds one string selector
// per tool property the model's default property store defines for each
// element kind, writes the description to the user-data folder's Temp
// folder and answers its path. It also records which tool property each
// added attribute stands for, so that an attribute query no class table
// knows can be answered from the element's tool properties.
#pragma once

#include <string>
#include <string_view>

#include "rtdomain/files/filestatus.h"

namespace vorm::rt {

struct DomainClass;
class QueryRequest;
class QueryResult;
class ToolObject;

// One element kind: the domain class (the registered name without its
// leading "C") and the tool type whose default properties it has.
struct ToolType {
  const char* domainClass;
  const char* toolType;
  bool noProperties;
};

// The kinds in the order the schema request walks them.
const ToolType* ToolTypesBegin();
const ToolType* ToolTypesEnd();

// The handler of "#GetSchema#".
void WriteDomainSchema(const QueryRequest& request, QueryResult& result);

// The tool properties of one element kind, recorded and added to `cls`
// (when there is one) as string selectors. A failed tool call ends this
// kind only; it is reported on standard error, not in the reply.
void AddToolPropertyAttributes(const ToolObject& toolModel, std::string_view domainClass, std::string_view toolType,
                               DomainClass* cls);

// The attribute name of a tool property: "tool|property" as an identifier.
std::string ToolPropertyAttributeName(std::string_view toolName, std::string_view propertyName);

// "Class|Attribute" to "tool|property", process-wide.
void RememberToolProperty(const std::string& key, const std::string& value);
std::string LookupToolProperty(const std::string& key);
void ForgetToolProperties();

// Writes the file unit's failure as the library's message, status 0.
void WriteFileFailure(const FileStatus& status, QueryResult& result);

}  // namespace vorm::rt
