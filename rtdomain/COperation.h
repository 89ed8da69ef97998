// COperation: an operation (member function) of a class of the modelling
// tool: its texts (code, semantics, conditions, exceptions, time and size,
// protocol, qualification, return type), flags, concurrency, visibility,
// classifier and parameters, and its signature in the styles of Ada, C++
// and UML, built afresh from the tool on every request.
#pragma once

#include <string>
#include <vector>

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class COperation : public CModelElement {
  VORM_RT_CLASS_UNIT(COperation)

 public:
  COperation() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The operation of the tool element that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(operation_); }

  const ToolObject& OperationObject() const { return operation_; }

 private:
  ToolObject operation_;
};

// What the signature images are made of, as the tool holds it.
struct OperationSignature {
  struct Parameter {
    std::string name;
    std::string type;
    std::string defaultValue;
  };
  std::string name;
  std::string returnType;
  std::vector<Parameter> parameters;
  // The code generator's operation kind and const flag.
  bool isVirtual = false;
  bool isAbstract = false;
  bool isStatic = false;
  bool isConst = false;
};

// How the images are made: the rules below, or those of older versions of
// the library (the legacy setting): Ada takes a return type "void" in
// another letter case for a return value; C++ leaves the return type out
// whenever it holds the name (and always for an operation without a name),
// writes a lone blank for an empty one, and "const " with its blank before
// "= 0" or ";". The older rules write images that are no declarations a
// reader would write: "function F return VOID" for what a C-family model
// means as void, "Id()" for an operation "Id" that returns an "Identifier",
// a leading blank, "const ;" and "const  = 0". Reports made with them can
// have them back through the setting.
enum class ImageRules { Current, Legacy };

// "function Name (p : T := d, q : U) return R;", or "procedure Name (...);"
// when the return type is empty or void (in any letter case).
std::string AdaImage(const OperationSignature& signature, ImageRules rules = ImageRules::Current);
// "virtual R Name(T p = d, U q) const = 0;": the return type left out when
// it is empty or the name itself (a constructor), single blanks throughout.
std::string CppImage(const OperationSignature& signature, ImageRules rules = ImageRules::Current);
// "Name (p : T = d, q : U) : R", "void" for an empty return type.
std::string UmlImage(const OperationSignature& signature);

}  // namespace vorm::rt
