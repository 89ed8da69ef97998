// The locators the core cannot reach through a locator text (their keys
// are properties of a base type), run in the test's process through the
// adapter's type containers: what each finds, and the message of what it
// does not.
#include <gtest/gtest.h>

#include "adapters/versioncontrol/tests/recordingregistrar.h"
#include "adapters/versioncontrol/tests/road.h"
#include "platform/com/errorinfo.h"

namespace kvtest {
namespace {

// The caller's arguments of one locator call.
class Arguments : public vorm::atl::ObjectRoot, public IArgumentList {
 public:
  VORM_BEGIN_INTERFACE_TABLE(Arguments)
  VORM_INTERFACE(IArgumentList)
  VORM_END_INTERFACE_TABLE()
  HRESULT GetArgument(long argumentId, VARIANT* value) override {
    if (argumentId < 1 || argumentId > static_cast<long>(values.size())) return DISP_E_PARAMNOTFOUND;
    return VariantCopy(value, &values[argumentId - 1].GetVARIANT());
  }
  HRESULT GetNamedArgument(BSTR, VARIANT*) override { return E_NOTIMPL; }
  std::vector<_variant_t> values;
};

struct Located {
  HRESULT hr;
  std::string message;
  IArtifactAdapterPtr artifact;
};

class Locate : public InProcessAdapter {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegisterLibrary(VORM_KESTROVE_TOOL), S_OK);
    UseFixture();
    InProcessAdapter::SetUp();
  }

  // Runs a locator of a type on a container (the adapter, or an artifact for
  // a relative locator) with text arguments.
  Located Run(ITypeContainer* container, const char* type, long locator, std::vector<_variant_t> values) {
    vorm::atl::ComObject<Arguments>* arguments = nullptr;
    EXPECT_EQ(vorm::atl::ComObject<Arguments>::CreateInstance(&arguments), S_OK);
    arguments->AddRef();
    arguments->values = std::move(values);
    IArtifactAdapter* artifact = nullptr;
    Located located;
    located.hr = container->LocateArtifact(registrar_->TypeId(type), locator, static_cast<IArgumentList*>(arguments),
                                           &artifact);
    located.artifact = IArtifactAdapterPtr(artifact, false);
    IErrorInfoPtr info;
    BSTR description = nullptr;
    if (FAILED(located.hr) && GetErrorInfo(0, &info) == S_OK && info) info->GetDescription(&description);
    located.message = NarrowText(description);
    SysFreeString(description);
    static_cast<IArgumentList*>(arguments)->Release();
    return located;
  }
  Located Absolute(const char* type, long locator, const char* key) {
    return Run(adapter_, type, locator, {_variant_t(key)});
  }
  Located Under(const IArtifactAdapterPtr& parent, const char* type, std::vector<_variant_t> values) {
    ITypeContainerPtr container(parent);
    EXPECT_TRUE(container);
    return Run(container, type, 1, std::move(values));
  }
  // The inherited Name of an artifact (DYXObject's third property).
  std::string Name(const IArtifactAdapterPtr& artifact) {
    _variant_t value;
    EXPECT_EQ(artifact->GetProperty(registrar_->TypeId("DYXObject"), 3, &value.GetVARIANT()), S_OK);
    return value.vt == VT_BSTR ? NarrowText(value.bstrVal) : "";
  }
  IArtifactAdapterPtr Repository() { return Absolute("ProjectDYX", 1111, "R").artifact; }
};

TEST_F(Locate, ObjectsInsideARepositoryAreFoundByNameOrSelector) {
  IArtifactAdapterPtr repository = Repository();
  ASSERT_TRUE(repository);
  const std::vector<std::tuple<const char*, const char*, std::string>> found = {
      {"Activity", "A1", "A1"},           {"AttributeType", "Status", "Status"},
      {"TriggerType", "no_rmelem", "no_rmelem"}, {"Project", "project:P1@R", "P1"},
      {"Stream", "stream:ann_dev@R", "ann_dev"}, {"Baseline", "baseline:BL0@R", "BL0"},
      {"Component", "component:core@R", "core"}};
  for (const auto& [type, key, name] : found) {
    Located located = Under(repository, type, {_variant_t(key)});
    ASSERT_EQ(located.hr, S_OK) << type << " " << located.message;
    EXPECT_EQ(Name(located.artifact), name) << type;
  }
  IArtifactAdapterPtr project = Under(repository, "Project", {_variant_t("project:P1@R")}).artifact;
  EXPECT_EQ(Under(project, "ProjectPolicy", {}).hr, S_OK);
  EXPECT_EQ(Absolute("Baseline", 2, "baseline:BL1@R").hr, S_OK);
}

TEST_F(Locate, WhatTheToolDoesNotKnowIsNamedInTheMessage) {
  IArtifactAdapterPtr repository = Repository();
  const std::vector<std::tuple<const char*, const char*, const char*>> missing = {
      {"Activity", "A9", "Activity not found: A9"},
      {"AttributeType", "Nope", "Type Nope not found in DYX R"},
      {"Project", "project:none@R", "Cannot locate artifact"},
      {"Stream", "stream:none@R", "Cannot locate artifact"}};
  for (const auto& [type, key, message] : missing) {
    Located located = Under(repository, type, {_variant_t(key)});
    EXPECT_TRUE(FAILED(located.hr)) << type;
    EXPECT_NE(located.message.find(message), std::string::npos) << type << ": " << located.message;
  }
  const std::vector<std::tuple<const char*, const char*, const char*>> absent = {
      {"Element", "\\src\\none.c@@", "Element not found: \\src\\none.c@@"},
      {"Version", "\\src\\parser.c@@\\main\\9", "Version not found: \\src\\parser.c@@\\main\\9"},
      {"CheckedOutFile", "\\src\\parser.c@@", "CheckOut Version not found: "},
      {"View", "nobody", "View not found: nobody"}};
  for (const auto& [type, key, message] : absent) {
    Located located = Absolute(type, 1, key);
    EXPECT_TRUE(FAILED(located.hr)) << type;
    EXPECT_NE(located.message.find(message), std::string::npos) << type << ": " << located.message;
  }
}

TEST_F(Locate, ABranchIsFoundFromAVersionOrFromItsOwnPath) {
  const std::vector<std::pair<const char*, const char*>> paths = {
      {"\\src\\parser.c@@\\main\\dev\\1", "\\src\\parser.c@@\\main\\dev"},
      {"\\src\\parser.c@@\\main\\dev", "\\src\\parser.c@@\\main\\dev"},
      {"\\src\\parser.c@@\\main\\dev\\", "\\src\\parser.c@@\\main\\dev"},
      {"\\src\\parser.c@@\\main\\1", "\\src\\parser.c@@\\main"}};
  for (const auto& [path, branch] : paths) {
    Located located = Absolute("Branch", 1, path);
    ASSERT_EQ(located.hr, S_OK) << path << " " << located.message;
    EXPECT_EQ(Name(located.artifact), branch) << path;
  }
  EXPECT_TRUE(FAILED(Absolute("Branch", 1, "\\src\\parser.c@@\\main\\nothing").hr));
}

TEST_F(Locate, InstancesAreFoundOnTheirParentAndLocksOnlyWhereTheyCanBe) {
  IArtifactAdapterPtr element = Absolute("Element", 1, "\\src\\parser.c@@").artifact;
  ASSERT_TRUE(element);
  EXPECT_EQ(Under(element, "Attribute", {_variant_t("Status")}).hr, S_OK);
  EXPECT_NE(Under(element, "Attribute", {_variant_t("Priority")}).message.find("Attribute not found: Priority"),
            std::string::npos);
  EXPECT_EQ(Under(element, "Trigger", {_variant_t("no_rmelem")}).hr, S_OK);
  EXPECT_NE(Under(element, "Trigger", {_variant_t("other")}).message.find("Trigger not found: other"),
            std::string::npos);
  IArtifactAdapterPtr version = Absolute("Version", 1, "\\src\\parser.c@@\\main\\2").artifact;
  EXPECT_EQ(Under(version, "Label", {_variant_t("REL1")}).hr, S_OK);
  EXPECT_NE(Under(version, "Label", {_variant_t("BETA")}).message.find(
                "No label of type BETA exists on version \\src\\parser.c."),
            std::string::npos);
  // An element is not a repository: it has no list of locks; an unlocked one no lock.
  Located locks = Under(element, "Lock", {_variant_t("Locks"), _variant_t(1L)});
  EXPECT_NE(locks.message.find("Invalid parent class \"Element\""), std::string::npos) << locks.message;
  EXPECT_TRUE(FAILED(Under(element, "Lock", {_variant_t("Lock"), _variant_t(0L)}).hr));
  // A version is of no kind that can be locked.
  EXPECT_NE(Under(version, "Lock", {_variant_t("Lock"), _variant_t(0L)}).message.find(
                "The object has no Lock relationship."),
            std::string::npos);
}

}  // namespace
}  // namespace kvtest
