// An operation's signature in the styles of Ada, C++ and UML: the texts
// built from a signature, and the images an operation of the tool answers.
#include <gtest/gtest.h>

#include <string>

#include "rtdomain/COperation.h"
#include "rtdomain/domainsettings.h"
#include "rtdomain/messages.h"
#include "rtdomain/tests/classes_fixture.h"

namespace vorm::rt {
namespace {

using Parameter = OperationSignature::Parameter;

OperationSignature Signature(const std::string& name, const std::string& returnType,
                             std::vector<Parameter> parameters = {}) {
  OperationSignature signature;
  signature.name = name;
  signature.returnType = returnType;
  signature.parameters = std::move(parameters);
  return signature;
}

TEST(OperationImages, AdaUmlAndCppOfTheSameSignatures) {
  OperationSignature abstractConst = Signature("Area", "double");
  abstractConst.isAbstract = true;
  abstractConst.isConst = true;
  OperationSignature virtualAndStatic = Signature("Reset", "void");
  virtualAndStatic.isVirtual = true;
  virtualAndStatic.isStatic = true;
  OperationSignature onlyStatic = Signature("Count", "int");
  onlyStatic.isStatic = true;
  struct Case {
    OperationSignature signature;
    std::string ada;
    std::string uml;
    std::string cpp;
    // Under the legacy setting, where they differ: deliberately, the images
    // no longer follow those older rules by default.
    std::string legacyAda = "";
    std::string legacyCpp = "";
  };
  const Case cases[] = {
      {Signature("Area", "double", {{"scale", "double", "1.0"}}),
       "function Area (scale : double := 1.0) return double;", "Area (scale : double = 1.0) : double",
       "double Area(double scale = 1.0);"},
      // An empty return type: once a lone blank in C++.
      {Signature("Stop", ""), "procedure Stop ();", "Stop () : void", "Stop();", "", " Stop();"},
      {Signature("Stop", "void"), "procedure Stop ();", "Stop () : void", "void Stop();"},
      // void in any letter case is no return value in Ada (once only in lower case).
      {Signature("Stop", "VOID"), "procedure Stop ();", "Stop () : VOID", "VOID Stop();",
       "function Stop () return VOID;"},
      // A parameter without type; two parameters separated by a comma.
      {Signature("Move", "", {{"x", "", ""}, {"y", "int", "0"}}), "procedure Move (x : , y : int := 0);",
       "Move (x, y : int = 0) : void", "Move(x, int y = 0);", "", " Move(x, int y = 0);"},
      // A return type holding the name is still written (once it was not);
      // one equal to it (a constructor) is not.
      {Signature("Id", "Identifier"), "function Id () return Identifier;", "Id () : Identifier", "Identifier Id();", "",
       "Id();"},
      {Signature("Pump", "Pump"), "function Pump () return Pump;", "Pump () : Pump", "Pump();"},
      // Once two blanks between const and "= 0".
      {abstractConst, "function Area () return double;", "Area () : double", "virtual double Area() const = 0;", "",
       "virtual double Area() const  = 0;"},
      {virtualAndStatic, "procedure Reset ();", "Reset () : void", "virtual void Reset();"},
      {onlyStatic, "function Count () return int;", "Count () : int", "static int Count();"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cpp);
    EXPECT_EQ(AdaImage(c.signature), c.ada);
    EXPECT_EQ(UmlImage(c.signature), c.uml);
    EXPECT_EQ(CppImage(c.signature), c.cpp);
    EXPECT_EQ(AdaImage(c.signature, ImageRules::Legacy), c.legacyAda.empty() ? c.ada : c.legacyAda);
    EXPECT_EQ(CppImage(c.signature, ImageRules::Legacy), c.legacyCpp.empty() ? c.cpp : c.legacyCpp);
  }
}

}  // namespace

namespace modeltesting {
namespace {

using OperationImagesOfTheTool = ClassesTest;

TEST_F(OperationImagesOfTheTool, ImagesReadTheOperationItsParametersAndCodeGeneratorProperties) {
  struct Case {
    const char* uniqueId;
    const char* attribute;
    const char* image;
  };
  // Area's parameters: scale (double, 1.0), a missing item, unit (no
  // type), scale (float); its code generator makes it abstract and const.
  const Case cases[] = {
      {"OP-1", "AdaImage", "function Area (scale : double := 1.0, unit : , scale : float) return double;"},
      {"OP-1", "UMLImage", "Area (scale : double = 1.0, unit, scale : float) : double"},
      {"OP-1", "CppImage", "virtual double Area(double scale = 1.0, unit, float scale) const = 0;"},
      {"OP-2", "AdaImage", "procedure Draw ();"},
      {"OP-2", "UMLImage", "Draw () : void"},
      {"OP-2", "CppImage", "Draw();"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uniqueId) + " " + c.attribute);
    const Answer answer = Attribute(c.attribute, Make("COperation", c.uniqueId));
    EXPECT_TRUE(answer.ok) << answer.text;
    EXPECT_EQ(answer.text, c.image);
  }
  // The legacy setting gives the images of older versions.
  WriteSettings("[Halvern Vorm]\nZeltRTDomainLegacyAnswers=TRUE\n");
  ForgetDomainSettings();
  EXPECT_EQ(Attribute("CppImage", Make("COperation", "OP-1")).text,
            "virtual double Area(double scale = 1.0, unit, float scale) const  = 0;");
  EXPECT_EQ(Attribute("CppImage", Make("COperation", "OP-2")).text, " Draw();");
}

}  // namespace
}  // namespace modeltesting
}  // namespace vorm::rt
