// A small adapter built on the framework, for its tests: a tree of folders
// and documents held in memory (the "tool"). Types: Item (abstract, Name),
// Folder (an Item: Children, located by Path (locator 1; locator 4 prefers
// the artifact the core holds); its callback writes the path; Listing, the
// children made with their types and added as they are, and BrokenListing,
// the same read failing at the last child, once the others are added)
// and Document (an Item: Text, writable; Size, answered by the object;
// Parent; a PNG picture; its context is its folder; located by Name inside
// a Folder (locator 2) or by a request text (locator 3)). Paths are "/"
// followed by names joined by "/"; a path with any other character is
// refused with the adapter's message 600.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "adapters/framework/framework.h"

namespace frwtest {

constexpr unsigned long kMsgBadPath = 600;  // "The path %1 is not valid"

struct Node {
  std::string name;
  bool folder = false;
  std::string text;
  Node* parent = nullptr;
  std::vector<Node*> children;
};

// The tool's tree: "/" holding "docs" (holding "a.txt" and "b.txt") and "empty".
Node* RootNode();
// The node of a path, or null.
Node* FindNode(const std::string& path);
std::string PathOf(const Node* node);

class CItem : public FRWInternalObject {
 public:
  CItem() { ++live; }
  ~CItem() override { --live; }
  // The items alive in the process.
  static inline std::atomic<int> live{0};

  Node* node = nullptr;
  HRESULT GetName(VARIANT* value);
  HRESULT GetBroken(VARIANT* value);  // fails as a tool can
  static void Register(FRWTypeRegistration& registration);
};

class CFolder : public CItem {
 public:
  bool GetChildren(FRWArtifactAdapterCollection* result);
  bool GetListing(FRWArtifactAdapterCollection* result);
  // Fails at the last child, as a tool whose connection drops, once the
  // children before it are added.
  bool GetBrokenListing(FRWArtifactAdapterCollection* result);
  static void Register(FRWTypeRegistration& registration);
  static long WriteLocator(FRWInternalObjectReference& reference, FRWLocatorSink& sink);
};

class CDocument : public CItem {
 public:
  HRESULT GetText(VARIANT* value);
  HRESULT PutText(const VARIANT& value);
  // The text as the tool keeps it, zero bytes and all; a null string when
  // there is none.
  HRESULT GetRaw(VARIANT* value);
  bool GetParent(FRWInternalObjectReference& result, FRWArguments& arguments);
  // Names only the type: the framework makes a new document for it.
  bool GetBlank(FRWInternalObjectReference& result, FRWArguments& arguments);
  _bstr_t RenderPicture(const _bstr_t& target, const _bstr_t& arguments);
  void GetContext(FRWInternalObjectReference& reference) override;
  bool GetProperty(const OLECHAR* name, short typeId, short propertyId, VARIANT* value) override;
  static void Register(FRWTypeRegistration& registration);
};

class CTestAdapter : public FRWAdapterInstance {
 public:
  CTestAdapter();
  HRESULT RegisterTypes(FRWTypeDeclarationTable& table) override;
  void OnDisconnect() override { ++disconnects; }
  void OnBeginAccess() override;
  void OnEndAccess() override;

  std::atomic<int> disconnects{0};
  std::atomic<int> begins{0};
  std::atomic<int> ends{0};
  // Set when a hook ran out of turn (a begin while open, an end while closed).
  std::atomic<bool> bracketBroken{false};

 private:
  std::atomic<bool> open_{false};
};

// A new test adapter with one reference, as the core creates it.
CTestAdapter* CreateTestAdapter();

}  // namespace frwtest
