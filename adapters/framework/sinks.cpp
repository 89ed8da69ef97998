// The sink wrappers. Failed calls into the core are raised (FRWCheck), so
// that the COM method that asked reports them to the core, where a sink that
// went on after a failure would leave a locator with a key unwritten, which
// finds another artifact than the one asked for, or none, with no word why.
#include "adapters/framework/sinks.h"

#include "adapters/framework/artifactadapter.h"
#include "adapters/framework/errors.h"

ILocatorSink* COM_FRWLocatorSink::Sink() {
  if (!sink_) _com_issue_error(E_POINTER);
  return sink_;
}

long COM_FRWLocatorSink::ReadValue() {
  long value = 0;
  FRWCheck(Sink()->ReadValue(&value), sink_.GetInterfacePtr());
  return value;
}

void COM_FRWLocatorSink::SetArgumentValue(const OLECHAR* name, const VARIANT& value) {
  ILocatorSink* sink = Sink();
  _variant_t copy(value);
  FRWCheck(sink->SetArgumentValue(_bstr_t(name), copy), sink);
}

void COM_FRWLocatorSink::SetKeyValue(long keyId, const VARIANT& value) {
  ILocatorSink* sink = Sink();
  _variant_t copy(value);
  FRWCheck(sink->SetKeyValue(keyId, copy), sink);
}

long COM_FRWLocatorSink::FindArgument(const OLECHAR* name) {
  ILocatorSink* sink = Sink();
  long value = 0;
  FRWCheck(sink->FindArgument(_bstr_t(name), &value), sink);
  return value;
}

_bstr_t COM_FRWLocatorSink::ReadText() {
  ILocatorSink* sink = Sink();
  BSTR text = nullptr;
  FRWCheck(sink->ReadText(&text), sink);
  return _bstr_t(text, false);
}

IArtifactSinkPtr COM_FRWLocatorSink::GetArtifactSink() {
  ILocatorSink* sink = Sink();
  IArtifactSink* found = nullptr;
  FRWCheck(sink->GetArtifactSink(&found), sink);
  return IArtifactSinkPtr(found, false);
}

IUnknownPtr COM_FRWArtifactSink::GetArtifactUnknown() {
  if (!sink_) _com_issue_error(E_POINTER);
  IUnknown* artifact = nullptr;
  FRWCheck(sink_->GetArtifactUnknown(&artifact), sink_.GetInterfacePtr());
  if (!artifact) _com_issue_error(E_POINTER);
  return IUnknownPtr(artifact, false);
}

FRWArtifactAdapter* COM_FRWArtifactSink::GetArtifactAdapter() {
  if (!adapter_) adapter_ = FRWArtifactAdapterFromUnknown(GetArtifactUnknown());
  return adapter_;
}
