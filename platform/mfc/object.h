// CObject and run-time class information: the class name, the base class,
// and dynamic creation (CreateObject) for classes declared with
// DECLARE_DYNCREATE, as frame panes are made from a CRuntimeClass.
#pragma once

#include "platform/win/wintypes.h"

class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  // A new object of the class, or null when it has no dynamic creation.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* cls) const;
  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
};

#define RUNTIME_CLASS(name) (const_cast<CRuntimeClass*>(&name::class##name))

#define DECLARE_DYNAMIC(name)                \
 public:                                     \
  static const CRuntimeClass class##name;    \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(name) \
  DECLARE_DYNAMIC(name)         \
  static CObject* CreateObject();

#define IMPLEMENT_DYNAMIC(name, base)                                                          \
  const CRuntimeClass name::class##name = {#name, sizeof(name), nullptr, RUNTIME_CLASS(base)}; \
  const CRuntimeClass* name::GetRuntimeClass() const { return RUNTIME_CLASS(name); }

#define IMPLEMENT_DYNCREATE(name, base)                                                              \
  CObject* name::CreateObject() { return new name; }                                                 \
  const CRuntimeClass name::class##name = {#name, sizeof(name), name::CreateObject, RUNTIME_CLASS(base)}; \
  const CRuntimeClass* name::GetRuntimeClass() const { return RUNTIME_CLASS(name); }
