// The two types without a tool object of their own: "Step", one step of a
// test case's, configured test case's or script's list, and "Variant", one
// entry of a value list of a script, test case, configured test case or
// log event. Each is known by its owner and its 1-based position and is
// filled once, when it is made; it answers from its own members.
#pragma once

#include <string>

#include "adapters/testing/element.h"

namespace wrenmark {

class CValueElement : public CElement {
 public:
  void GetContext(FRWInternalObjectReference& reference) override;
  CProject* Project() const override;
  CElement* Owner() const { return owner_; }
  long CollIndex() const { return collIndex_; }

 protected:
  FRWObjectReference<CElement> owner_;
  long collIndex_ = 0;
};

class CStep : public CValueElement, public Registered<CStep> {
 public:
  static const TypeDescriptor& Descriptor();
  const TypeDescriptor& GetTypeDescriptor() const override { return Descriptor(); }

  void SetCollIndex(const VARIANT& position);
  // Reads the step's texts from its owner, the fact's context.
  void SetFromContext(const cBusArtifactFact& fact);
  // Type, Description, Note, ExpectedResult, ExpectedResultFile.
  const std::u16string& Text(int index) const { return texts_[index]; }

  static bool Make(const VARIANT& position, cBusArtifactFact& fact);

 private:
  std::u16string texts_[5];
};

class CVariant : public CValueElement, public Registered<CVariant> {
 public:
  static const TypeDescriptor& Descriptor();
  const TypeDescriptor& GetTypeDescriptor() const override { return Descriptor(); }

  const _variant_t& Value() const { return value_; }
  const std::u16string& RelName() const { return relName_; }

  // Makes a Variant of an owner's list entry: the fact's context is the
  // owner, `relName` the relationship that read it.
  static bool Make(const _variant_t& value, long position, const std::u16string& relName, cBusArtifactFact& fact);

 private:
  _variant_t value_;
  std::u16string relName_;
};

// The list behind a Variant relationship of an owner, read into the result.
bool ReadVariants(CElement& owner, IUnknown* list, const std::u16string& relName, FRWArtifactAdapterCollection* result);

}  // namespace wrenmark
