// The twenty types that wrap one object of the test manager, each a CItem
// whose behaviour lies in its descriptor (its member and locator tables,
// defined in the type's own source), and the two value types.
#pragma once

#include <string_view>

#include "adapters/testing/element.h"

namespace wrenmark {

#define WRENMARK_ITEM_TAG(Class, Containers, Required)             \
  struct Class##Tag {                                              \
    static const TypeDescriptor& Descriptor();                     \
    static constexpr std::u16string_view kContainers = Containers; \
    static constexpr bool kContainerRequired = Required;           \
  };
#define WRENMARK_ITEM_TYPE(Class, Containers, Required) \
  WRENMARK_ITEM_TAG(Class, Containers, Required)        \
  using C##Class = CItemOf<Class##Tag>;

WRENMARK_ITEM_TYPE(Build, u"", false)
WRENMARK_ITEM_TYPE(Computer, u"", false)
// A configured test case is always made from its project, also when it is
// reached through a test case.
WRENMARK_ITEM_TYPE(ConfiguredTestCase, u"Project", true)
WRENMARK_ITEM_TYPE(Group, u"", false)
WRENMARK_ITEM_TYPE(Iteration, u"", false)
WRENMARK_ITEM_TAG(Log, u"LogFolder", true)
WRENMARK_ITEM_TYPE(LogEvent, u"Log", true)
WRENMARK_ITEM_TYPE(LogFolder, u"Build LogFolder", true)
WRENMARK_ITEM_TAG(Requirement, u"", false)
WRENMARK_ITEM_TYPE(Script, u"", false)
WRENMARK_ITEM_TYPE(Session, u"", false)
WRENMARK_ITEM_TYPE(Suite, u"", false)
WRENMARK_ITEM_TYPE(TestCase, u"TestCaseFolder", false)
WRENMARK_ITEM_TYPE(TestCaseFolder, u"TestPlan TestCaseFolder", true)
WRENMARK_ITEM_TYPE(TestCaseResult, u"Log", true)
WRENMARK_ITEM_TAG(TestInput, u"TestCase ConfiguredTestCase", true)
WRENMARK_ITEM_TYPE(TestPlan, u"", false)
WRENMARK_ITEM_TAG(UseCase, u"", false)
WRENMARK_ITEM_TYPE(User, u"", false)
WRENMARK_ITEM_TYPE(VerificationPoint, u"Script", true)

#undef WRENMARK_ITEM_TYPE
#undef WRENMARK_ITEM_TAG

// A log holds the tool's log open from the moment it is given its tool
// object until it is given another or ends.
class CLog : public CItemOf<LogTag> {
 public:
  ~CLog() override;
  HRESULT SetNativeObject(IUnknown* object) override;

 private:
  void CloseToolLog() noexcept;
};

// The elements of linked tools compute their texts once, when they are made.
class CRequirement : public CItemOf<RequirementTag> {
 public:
  void SetProjectFromContext(const cBusArtifactFact& fact) override;
  // Source UID, connection text, tag, requirement text, node id.
  std::u16string texts[5];
};

class CUseCase : public CItemOf<UseCaseTag> {
 public:
  void SetProjectFromContext(const cBusArtifactFact& fact) override;
  std::u16string sourceUid;
  std::u16string qualifiedName;
};

class CTestInput : public CItemOf<TestInputTag> {
 public:
  void SetProjectFromContext(const cBusArtifactFact& fact) override;
  long collIndex = 0;
  std::u16string kind;
  std::u16string type;
  std::u16string args[5];
};

// Interfaces of the test manager's objects the adapter asks for.
namespace iid {
inline constexpr IID Collection = VORM_GUID("{9FDC7833-0DB7-4BB2-B653-15643992F4E0}");
inline constexpr IID List = VORM_GUID("{BEEB27EE-B8EF-496A-BF23-C075B1A3ACD6}");
inline constexpr IID TestInputCollection = VORM_GUID("{01595BDD-0B71-466D-A48C-DDB007894605}");
inline constexpr IID VerificationPointCollection = VORM_GUID("{E2507310-AE48-469D-BBAE-25BEEA615F01}");
inline constexpr IID Item = VORM_GUID("{F6880F18-552C-4D99-8789-077E8C0DBC65}");
inline constexpr IID Automation = VORM_GUID("{4BF4359E-3C86-46F5-B7B4-8158BF17DE95}");
inline constexpr IID Build = VORM_GUID("{B563A9C5-FEF0-4031-AE5D-7E2F0EBB5E84}");
inline constexpr IID Computer = VORM_GUID("{9031E1A6-C463-4BAB-8751-9A86B64991D0}");
inline constexpr IID ConfiguredTestCase = VORM_GUID("{7157C688-AD97-4E69-B5BD-83D1460B3411}");
inline constexpr IID Group = VORM_GUID("{E51B4A4D-C729-4700-924D-3D37801D1F43}");
inline constexpr IID Iteration = VORM_GUID("{3A3B0637-3BD5-4DC7-9CE5-F417F0402642}");
inline constexpr IID Log = VORM_GUID("{6B4C7EEC-3D8D-4E4E-BBD8-FE8FCAE9FC2C}");
inline constexpr IID LogEvent = VORM_GUID("{C4D891C5-0CE5-427F-9995-502F9F4F0F1E}");
inline constexpr IID TestInput = VORM_GUID("{0607BC61-65C2-4281-AFAF-41F21712B5E3}");
inline constexpr IID Script = VORM_GUID("{7BDC98BB-2D98-4FD4-8E86-FFA785D38AE4}");
inline constexpr IID Session = VORM_GUID("{71AF58E5-BDF5-4D33-9FF0-E18D00AC66A8}");
inline constexpr IID Suite = VORM_GUID("{8A9EB2CC-8A43-4AE1-818A-6F0983563484}");
inline constexpr IID TestCase = VORM_GUID("{8BA79924-9004-4D6C-9AD5-0118804140A1}");
inline constexpr IID TestCaseFolder = VORM_GUID("{A185065A-F140-44FA-A108-752E45F5F460}");
inline constexpr IID TestCaseResult = VORM_GUID("{B925C3FC-78BA-48C0-B5D3-58530C42E730}");
inline constexpr IID TestPlan = VORM_GUID("{8676542B-1ED1-49E4-A8C9-E797F6466BEB}");
inline constexpr IID User = VORM_GUID("{5E2E5666-CA7F-4874-B697-374FA4DCFE86}");
inline constexpr IID VerificationPoint = VORM_GUID("{F5E82973-7E69-4803-A5DE-DF8262508E98}");
inline constexpr IID Repository = VORM_GUID("{477982A2-AB1B-4ABF-88DC-D2AED0BD0E40}");
inline constexpr IID ToolLink = VORM_GUID("{4A012B24-688F-46CC-9B9D-B3C0F9B446EB}");
}  // namespace iid

// The test manager's class.
inline constexpr CLSID CLSID_TestManager = VORM_GUID("{A2C92DCE-E277-4626-81E9-97A1D95C9250}");

}  // namespace wrenmark
