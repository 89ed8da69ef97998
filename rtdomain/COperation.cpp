// COperation: see COperation.h. The images read the tool without a handler
// of their own: a failed read ends the request, no part of the image is
// answered.
#include "rtdomain/COperation.h"

#include <string_view>

#include "rtdomain/classesmembers.h"
#include "rtdomain/domainsettings.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;
namespace ok = rtkinds::operation;

const ToolObject& OperationLevel(const CDomainObject& element) {
  return static_cast<const COperation&>(element).OperationObject();
}

// The code generator's properties of an operation: tool "cg".
constexpr char kCodeGenerator[] = "cg";

// The flags accumulate with |=, so a later property never clears one set earlier, and several
// OperationKind entries can set several flags. Names and values are compared exactly, including
// case: "True" sets isConst, "true" does not.
void ReadCodeGeneratorFlags(const ToolObject& operation, OperationSignature& signature) {
  ForEachItem(operation.Object(k::element::GetToolProperties, {_variant_t(kCodeGenerator)}),
              [&](const ToolObject& property, short) {
                const std::string name = property.Text(k::property::Name);
                const std::string value = property.Text(k::property::Value);
                if (name == "OperationKind") {
                  signature.isVirtual |= value == "Virtual";
                  signature.isAbstract |= value == "Abstract";
                  signature.isStatic |= value == "Static";
                } else if (name == "OperationIsConst") {
                  signature.isConst |= value == "True";
                }
                return true;
              });
}

// Parameters keep the order of the tool's collection, which is the order the images write them in.
// The code generator's properties cost further tool calls, so they are read only on demand.
OperationSignature ReadSignature(const ToolObject& operation, bool withCodeGenerator) {
  OperationSignature signature;
  if (withCodeGenerator) ReadCodeGeneratorFlags(operation, signature);
  signature.returnType = operation.Text(ok::ReturnType);
  signature.name = operation.Text(k::element::Name);
  ForEachItem(operation.Object(ok::Parameters), [&](const ToolObject& parameter, short) {
    signature.parameters.push_back({parameter.Text(k::element::Name), parameter.Text(k::parameter::Type),
                                    parameter.Text(k::parameter::InitValue)});
    return true;
  });
  return signature;
}

// One handler serves the three image rows: the template arguments choose the formatter and whether
// code generator flags are read. Only CppImage asks for them, since the Ada and UML formatters use
// none of those flags. The whole signature is read before anything is written, so a tool failure
// leaves no partial image.
template <std::string (*Image)(const OperationSignature&, ImageRules), bool WithCodeGenerator>
void AnswerImage(CDomainObject&, const ToolObject& level, QueryResult& result) {
  const ImageRules rules = LegacyAnswers() ? ImageRules::Legacy : ImageRules::Current;
  result.Write(kQuerySucceeded, Image(ReadSignature(level, WithCodeGenerator), rules));
}

// Gives UmlImage the parameter list AnswerImage expects. The rules are ignored, so the UML image
// is the same under both settings.
std::string UmlImageByRules(const OperationSignature& signature, ImageRules) { return UmlImage(signature); }

// The tool member is left empty because the handler reads several members itself instead of one
// named by the row.
constexpr AttributeRow Image(const char* name, CustomAnswer answer) {
  return {name, ToolMember{}, AnswerForm::Custom, nullptr, ToolFailure::EndRequest, ElementModel::Own, answer};
}

constexpr AttributeRow kOperationRows[] = {
    {"Size", ok::Size, AnswerForm::Text},
    {"ReturnType", ok::ReturnType, AnswerForm::Text},
    Describe(Image("AdaImage", &AnswerImage<&AdaImage, false>), Described::Text),
    ByKindRow<ok::ParentClassifier>("ParentClassifier", "CClassifier"),
    {"Parameters", ok::Parameters, AnswerForm::Elements, "CParameter"},
    {"Exceptions", ok::Exceptions, AnswerForm::Text},
    {"Query", ok::Query, AnswerForm::Boolean},
    Describe(Image("CppImage", &AnswerImage<&CppImage, true>), Described::Text),
    {"Concurrency", ok::Concurrency, AnswerForm::EnumLiteral, nullptr, ToolFailure::EndRequest},
    {"Preconditions", ok::Preconditions, AnswerForm::Text},
    Describe(Image("UMLImage", &AnswerImage<&UmlImageByRules, false>), Described::Text),
    {"Protocol", ok::Protocol, AnswerForm::Text},
    {"Virtual", ok::Virtual, AnswerForm::Boolean},
    {"Time", ok::Time, AnswerForm::Text},
    {"Semantics", ok::Semantics, AnswerForm::Text},
    {"Postconditions", ok::Postconditions, AnswerForm::Text},
    {"Visibility", ok::Visibility, AnswerForm::EnumLiteral, nullptr, ToolFailure::EndRequest},
    {"Qualification", ok::Qualification, AnswerForm::Text},
    {"Abstract", ok::Abstract, AnswerForm::Boolean},
    {"Code", ok::Code, AnswerForm::Text},
};

bool IsVoid(std::string_view type) {
  if (type.size() != 4) return false;
  // Setting bit 0x20 lowers ASCII letters, so "Void" and "VOID" match as well. The length test
  // before it keeps the indexing in range and rejects longer names such as "void*".
  for (std::size_t i = 0; i < 4; ++i)
    if ((type[i] | 0x20) != "void"[i]) return false;
  return true;
}

// The parameters, ", " between them, each written by `write`.
template <class Write>
void WriteParameters(const OperationSignature& signature, std::string& image, Write&& write) {
  bool first = true;
  for (const OperationSignature::Parameter& parameter : signature.parameters) {
    if (!first) image += ", ";
    first = false;
    write(parameter);
  }
}

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(COperation, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&OperationLevel, kOperationRows))

bool COperation::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                        CDomainObject* parent) {
  if (tool == nullptr) return false;
  // Kept apart from the object the CModelElement level holds, as the rows of this class are read
  // through OperationLevel. It is set before the base levels attach.
  if (operation_.get() != tool) operation_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

void COperation::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kOperationIid, false, result);
}

std::string AdaImage(const OperationSignature& signature, ImageRules rules) {
  // Legacy recognises only the exact spelling "void". For an operation Reset returning "Void",
  // Legacy gives "function Reset () return Void;" and Current gives "procedure Reset ();".
  const bool isVoid = rules == ImageRules::Legacy ? signature.returnType == "void" : IsVoid(signature.returnType);
  // An empty return type makes a procedure under both rules. The same flag selects the opening
  // word and the closing "return" part, so the two cannot disagree.
  const bool returns = !signature.returnType.empty() && !isVoid;
  std::string image = returns ? "function " : "procedure ";
  image += signature.name + " (";
  WriteParameters(signature, image, [&](const OperationSignature::Parameter& p) {
    image += p.name + " : " + p.type;
    if (!p.defaultValue.empty()) image += " := " + p.defaultValue;
  });
  image += ")";
  if (returns) image += " return " + signature.returnType;
  return image + ";";
}

namespace {

// Whether the C++ image writes the return type (and a blank after it).
bool WritesReturnType(const OperationSignature& signature, ImageRules rules) {
  // Legacy drops the return type whenever it contains the operation's name anywhere: an operation
  // Get returning "GetResult" loses its type. An empty return type does not contain a name, so it
  // is still written, as a lone blank in front of the name.
  if (rules == ImageRules::Legacy) return signature.returnType.find(signature.name) == std::string::npos;
  // Current leaves the type out only when it is empty or equals the name, as for a constructor
  // whose return type repeats the class name.
  return !signature.returnType.empty() && signature.returnType != signature.name;
}

}  // namespace

std::string CppImage(const OperationSignature& signature, ImageRules rules) {
  std::string image;
  // An abstract operation is written as virtual even without that flag, because "= 0" is valid
  // only on a virtual function. Both take precedence over static, which C++ does not allow
  // together with virtual.
  if (signature.isVirtual || signature.isAbstract) {
    image = "virtual ";
  } else if (signature.isStatic) {
    image = "static ";
  }
  if (WritesReturnType(signature, rules)) image += signature.returnType + " ";
  image += signature.name + "(";
  WriteParameters(signature, image, [&](const OperationSignature::Parameter& p) {
    // A parameter without a type is written as its bare name, with no leading blank.
    image += p.type.empty() ? p.name : p.type + " " + p.name;
    if (!p.defaultValue.empty()) image += " = " + p.defaultValue;
  });
  image += ")";
  // Legacy keeps a blank after const. An abstract const Area returning int ends in "const  = 0;"
  // with two blanks there, and in "const = 0;" under Current; without "= 0" Legacy gives "const
  // ;".
  if (signature.isConst) image += rules == ImageRules::Legacy ? " const " : " const";
  if (signature.isAbstract) image += " = 0";
  return image + ";";
}

// Unlike the other two images this one has no closing semicolon and always names a return type,
// with "void" standing in for an empty one. Move with a parameter dx of type Integer and default 0
// gives "Move (dx : Integer = 0) : void".
std::string UmlImage(const OperationSignature& signature) {
  std::string image = signature.name + " (";
  WriteParameters(signature, image, [&](const OperationSignature::Parameter& p) {
    image += p.name;
    if (!p.type.empty()) image += " : " + p.type;
    if (!p.defaultValue.empty()) image += " = " + p.defaultValue;
  });
  image += ") : ";
  return image + (signature.returnType.empty() ? "void" : signature.returnType);
}

}  // namespace vorm::rt
