// The report template over the example plant model (see plantreport.h).
#include "examples/rtmodel/template/plantreport.h"

#include <string>

#include "addin/templates/templatecontent.h"

namespace vorm::examples::rtmodel {

namespace {

using vorm::addin::templates::Display;
using vorm::addin::templates::Section;

// The commands in the form the command classes store, over the real-time
// model domain.
const std::string kModel = std::string("C:plant:ZeltRT:CModel:ModelFile=^Splant\\x2Ertm");
const std::string kPackages = "pkg:ZeltRT:CLogicalPackage:plant:ZeltRT:CModel:N=AllLogicalPackages:";
const std::string kDiagrams = "dg:ZeltRT:CClassDiagram:pkg:ZeltRT:CLogicalPackage:N=ClassDiagrams:";
const std::string kUseCases = "uc:ZeltRT:CUseCase:plant:ZeltRT:CModel:N=UseCases:";
const std::string kProperties =
    "prop:ZeltRT:CProperty:uc:ZeltRT:CUseCase:S=CModelElement.S=CElement.N=Properties:";

std::string Field(const std::string& variable, const std::string& className, const std::string& attribute,
                  const char* form = "SAAA") {
  return "F:" + variable + ":ZeltRT:" + className + "::" + attribute + ":" + form + ":";
}

std::string Layout() {
  const std::string package = Field("pkg", "CLogicalPackage", "Name");
  const std::string useCase = Field("uc", "CUseCase", "Name");
  return "The plant model<OPEN|" + kModel + "> " + Display(Field("plant", "CModel", "Name"), "name") + "\r" +
         Display(Field("plant", "CModel", "Documentation"), "documentation") + "\r" +
         "Packages:\r" +
         Section(kPackages,
                 "Package " + Display(package, "name") + ": " +
                     Display(Field("pkg", "CLogicalPackage", "Documentation"), "documentation") + "\r" +
                     Section(kDiagrams, "Diagram " + Display(Field("dg", "CClassDiagram", "Name"), "name") + ": " +
                                            Display(Field("dg", "CClassDiagram", "Diagram", "GAA"), "@") +
                                            "\r")) +
         "Use cases:\r" +
         Section(kUseCases, "Use case " + Display(useCase, "name") + " (rank " +
                                Display(Field("uc", "CUseCase", "Rank"), "rank") + "): " +
                                Display(Field("uc", "CUseCase", "Documentation"), "documentation") + "\r" +
                                Section(kProperties, "Tool property " +
                                                         Display(Field("prop", "CProperty", "ToolName"), "tool") +
                                                         " " + Display(Field("prop", "CProperty", "Name"), "name") +
                                                         ": " + Display(Field("prop", "CProperty", "Value"), "value") +
                                                         "\r")) +
         "End of the report\r";
}

}  // namespace

void WritePlantTemplate(const std::string& path, const std::string& macroTemplate, const std::string& placeholder) {
  // The diagram's DISPLAY shows a picture where the diagram will stand, so
  // that a web page made from the template has a picture to replace too.
  vorm::addin::templates::WriteMarkedDocument(path, Layout(), macroTemplate, placeholder);
}

}  // namespace vorm::examples::rtmodel
