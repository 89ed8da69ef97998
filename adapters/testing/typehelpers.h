// The patterns the type files share: relationships that walk a collection
// of the element's tool object or take one object from it, and locators
// that ask the project (or the context element) for one object by a text
// argument. Each is a template over the numbers that make the difference.
#pragma once

#include "adapters/testing/project.h"
#include "adapters/testing/types.h"

namespace wrenmark {

// Whose tool object answers, and what the made elements' context is.
enum class From { kSelf, kAutomation, kRepository, kUserAdministration };
enum class Context { kSelf, kProject, kContainer };

inline IUnknown* Holder(CElement& element, From from) {
  CProject* project = element.Project();
  switch (from) {
    case From::kSelf: {
      IUnknown* tool = element.ToolInterface();
      if (!tool) _com_issue_error(E_POINTER);
      return tool;
    }
    case From::kAutomation:
      if (project && project->GetAutomationObject()) return project->GetAutomationObject();
      break;
    case From::kRepository:
      if (project && project->GetRepository()) return project->GetRepository();
      break;
    case From::kUserAdministration:
      if (project && project->GetUserAdministration()) return project->GetUserAdministration();
      break;
  }
  _com_issue_error(E_POINTER);
}

inline FRWInternalObject* ContextOf(CElement& element, Context context) {
  switch (context) {
    case Context::kProject:
      return element.Project();
    case Context::kContainer:
      if (auto* item = dynamic_cast<CItem*>(&element)) return item->Container();
      return nullptr;
    case Context::kSelf:
      break;
  }
  return &element;
}

// A collection of the tool object's into elements of T.
template <class T, DISPID Id, WORD Kind, const IID& ItemInterface, Context C = Context::kSelf,
          const IID& CollectionInterface = iid::Collection>
bool Collection(CElement& element, FRWArtifactAdapterCollection* result) {
  const CollectionForm form{&CollectionInterface, &ItemInterface, 1, 2};
  return WalkInto<T>(Holder(element, From::kSelf), Id, Kind, form, ContextOf(element, C), result);
}

// One object of the tool object's into an element of T; none when the tool
// answers none.
template <class T, DISPID Id, WORD Kind, Context C = Context::kSelf>
bool Single(CElement& element, FRWArtifactAdapterCollection* result) {
  IUnknownPtr object = ToolObject(Holder(element, From::kSelf), Id, Kind);
  return MakeOne<T>(object, ContextOf(element, C), nullptr, result);
}

// A locator from a project: the holder's member `Id` with the argument's text.
template <class T, From F, DISPID Id, const char16_t* Argument>
bool LocateInProject(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  auto* project = dynamic_cast<CProject*>(context);
  if (!project) return false;
  FRWObjectReference<CProject> hold(project);
  const _bstr_t key = ArgumentText(arguments, Argument);
  IUnknownPtr object = ToolObject(Holder(*project, F), Id, DISPATCH_METHOD, {_variant_t(key)});
  if (!object) return false;
  return MakeOne<T>(object, project, &result, nullptr);
}

// A locator from a context element of the type `ContextType`: its tool
// interface's member `Id` with the argument's text; the element found is
// made with the context element or (C) its project as its context.
template <class T, class ContextType, DISPID Id, const char16_t* Argument, Context C = Context::kSelf>
bool LocateInItem(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  CItem* item = AsItem(context, ContextType::Descriptor().typeName);
  if (!item) return false;
  FRWObjectReference<CItem> hold(item);
  const _bstr_t key = ArgumentText(arguments, Argument);
  IUnknownPtr object = ToolObject(item->Tool(), Id, DISPATCH_METHOD, {_variant_t(key)});
  if (!object) return false;
  return MakeOne<T>(object, ContextOf(*item, C), &result, nullptr);
}

inline constexpr char16_t kArgUID[] = u"UID";
inline constexpr char16_t kArgName[] = u"Name";

// A text, a number or a date of the tool object's own members, as the tool answers it.
template <DISPID Id>
HRESULT ToolValue(CElement& element, VARIANT* value) {
  _variant_t answer = ToolInvoke(Holder(element, From::kSelf), Id, DISPATCH_PROPERTYGET);
  *value = answer.Detach();
  return S_OK;
}

// The same as text (VT_BSTR).
template <DISPID Id>
HRESULT ToolTextValue(CElement& element, VARIANT* value) {
  _variant_t answer(ToolText(Holder(element, From::kSelf), Id, DISPATCH_PROPERTYGET));
  *value = answer.Detach();
  return S_OK;
}

// A descriptor over a type's tables.
template <size_t M, size_t L>
TypeDescriptor Describe(const OLECHAR* name, const TypeEntry (&members)[M], const LocatorEntry (&locators)[L],
                        const IID& toolInterface, DISPID namedProperty = 7) {
  return TypeDescriptor{name, members, M, locators, L, toolInterface, namedProperty};
}

// The properties most types read from the named property alike.
inline TypeEntry Named(const OLECHAR* name, VARTYPE type = VT_BSTR, long role = 0, bool writable = false,
                       const OLECHAR* toolProperty = nullptr) {
  return Property(name, type, role, toolProperty ? toolProperty : name, writable);
}

// The eight properties most types read alike, in their table order.
#define WRENMARK_COMMON_NAMED                                                            \
  Named(u"Name", VT_BSTR, 4, true), Named(u"UID"), Named(u"CreationDate", VT_DATE),       \
      Named(u"ModificationDate", VT_DATE), Named(u"CreatedBy"), Named(u"LastModifiedBy"), \
      Named(u"Description", VT_BSTR, 5, true), Named(u"Owner")

// A type's descriptor over its two tables.
#define WRENMARK_DESCRIPTOR(Tag, Name, Members, Locators, Interface, ...)                  \
  const TypeDescriptor& Tag::Descriptor() {                                              \
    static const TypeDescriptor d = Describe(Name, Members, Locators, Interface, ##__VA_ARGS__); \
    return d;                                                                            \
  }

}  // namespace wrenmark
