// CExternalDocument: one external document the modelling tool attaches to
// an element, a diagram or the model: a file by its path or a web address
// by its URL. It answers where the document is, with the tool's "$"
// symbols translated through the tool's path map, whether it is a URL, and
// its package. Its identifier is the path or URL as the tool keeps it, so
// two documents of one path are one element.
#pragma once

#include <string>

#include "rtdomain/CBase.h"

namespace vorm::rt {

class CExternalDocument : public CBase {
  VORM_RT_CLASS_UNIT(CExternalDocument)

 public:
  CExternalDocument() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The URL or path, untranslated; a failure is written into `result`.
  std::string GetId(QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(document_); }
  // Arguments: the model, the owner's unique id, the position (from 1).
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;

  const ToolObject& DocumentObject() const { return document_; }

 private:
  ToolObject document_;
};

// The path or URL with each "$" symbol that the path map knows replaced by
// its value. A symbol runs from its "$" up to the next separator; one that
// no separator ends, or that the map answers with nothing, stays as it is.
// `separators` are the characters that end a symbol. Without a path map
// the text is answered as it is.
std::string TranslatePathSymbols(const std::string& text, const std::string& separators, const ToolObject& pathMap);

}  // namespace vorm::rt
