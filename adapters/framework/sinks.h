// The framework's wrappers of the core's locator sink and artifact sink.
//
// A type's callback writes an existing object's locator into a locator
// sink; the core then says through the sink whether it already holds that
// artifact (an artifact sink), so the framework hands out the artifact the
// core knows instead of a second one.
//
// A failed call into the core is raised as a _com_error carrying the
// core's HRESULT and error information, which the COM method that made the
// call turns into its own result: nothing the core reports is dropped.
#pragma once

#include "adapters/framework/baseobject.h"
#include "adapters/framework/interfaces.h"

class FRWArtifactAdapter;

class FRWLocatorSink : public FRWBaseObject {
 public:
  virtual long ReadValue() = 0;
  virtual void SetArgumentValue(const OLECHAR* name, const VARIANT& value) = 0;
  virtual void SetKeyValue(long keyId, const VARIANT& value) = 0;
  virtual long FindArgument(const OLECHAR* name) = 0;
  virtual _bstr_t ReadText() = 0;
};

class COM_FRWLocatorSink : public FRWLocatorSink {
 public:
  // Takes a reference on `sink` (may be null: every call then raises E_POINTER).
  explicit COM_FRWLocatorSink(ILocatorSink* sink) : sink_(sink) {}

  long ReadValue() override;
  void SetArgumentValue(const OLECHAR* name, const VARIANT& value) override;
  void SetKeyValue(long keyId, const VARIANT& value) override;
  long FindArgument(const OLECHAR* name) override;
  _bstr_t ReadText() override;
  // The core's artifact for the locator written so far, or null.
  IArtifactSinkPtr GetArtifactSink();
  ILocatorSink* GetSinkInterface() const { return sink_; }

 private:
  ILocatorSink* Sink();
  ILocatorSinkPtr sink_;
};

class FRWArtifactSink : public FRWBaseObject {
 public:
  // The artifact adapter of this library behind the sink, or null when the
  // core's object is not one.
  virtual FRWArtifactAdapter* GetArtifactAdapter() = 0;
  // The core's sink with a new reference; null for a sink of another kind.
  virtual IArtifactSinkPtr GetSinkInterface() { return nullptr; }
};

class COM_FRWArtifactSink : public FRWArtifactSink {
 public:
  explicit COM_FRWArtifactSink(IArtifactSink* sink) : sink_(sink) {}

  FRWArtifactAdapter* GetArtifactAdapter() override;
  IArtifactSinkPtr GetSinkInterface() override { return sink_; }
  // The core's object behind the sink (raises E_POINTER when there is none).
  IUnknownPtr GetArtifactUnknown();

 private:
  IArtifactSinkPtr sink_;
  FRWArtifactAdapter* adapter_ = nullptr;  // found once, not counted
};
