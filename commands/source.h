// Sources: the commands that bind a name to domain objects (OPEN,
// REPEAT, LIMIT), their common stored header "tag:name:domain:class:", the
// holder `GeneralSource`, and the bindings the generator keeps while it is
// inside a command's region.
#pragma once

#include <memory>
#include <optional>

#include "base/kq/stack.h"
#include "base/messageids.h"
#include "base/vormstring.h"
#include "domains/class.h"
#include "domains/object.h"

class SourceBinding;
using BindingStack = KQ_TUnboundedStack<SourceBinding>;

class Source {
 public:
  Source() = default;
  explicit Source(char kind) : kind_(kind) {}
  Source(char kind, const VormString& name, const VormClass& cls) : kind_(kind), name_(name), class_(cls) {}
  // Reads the header "kind:name:domain:class:" from the front of `text`,
  // which keeps the body.
  Source(VormStatus& status, char kind, VormString& text);
  Source(const Source&) = default;
  Source& operator=(const Source&) = default;

  virtual Source* clone() const = 0;
  virtual ~Source();
  virtual bool isValid() const;
  virtual char getKind() const { return kind_; }
  virtual VormString getName() const { return name_ ? *name_ : VormString(); }
  virtual VormClass getClass() const { return class_ ? *class_ : VormClass::undefinedClass(); }
  virtual void setKind(char kind) { kind_ = kind; }
  virtual void setName(const VormString& name) { name_ = name; }
  virtual void setClass(const VormClass& cls) { class_ = cls; }
  virtual VormString writeImage(VormStatus& status) const = 0;
  virtual VormObjectSet evaluate(VormStatus& status, const BindingStack& bindings, bool sort) const = 0;

  VormString writeHeader(VormStatus& status) const;
  // Both valid, the same kind, name and class.
  bool operator==(const Source& other) const;
  bool operator!=(const Source& other) const { return !(*this == other); }

 protected:
  char kind_ = 0;
  std::optional<VormString> name_;
  std::optional<VormClass> class_;
};

// Holds a clone of any source and forwards to it.
class GeneralSource : public Source {
 public:
  GeneralSource() = default;
  explicit GeneralSource(const Source& source);
  GeneralSource(const GeneralSource& other);
  GeneralSource& operator=(const GeneralSource& other);
  ~GeneralSource() override;

  Source* clone() const override { return new GeneralSource(*this); }
  bool isValid() const override;
  char getKind() const override;
  VormString getName() const override;
  VormClass getClass() const override;
  void setKind(char kind) override;
  void setName(const VormString& name) override;
  void setClass(const VormClass& cls) override;
  VormString writeImage(VormStatus& status) const override;
  VormObjectSet evaluate(VormStatus& status, const BindingStack& bindings, bool sort) const override;

  // The held command, or null.
  const Source* held() const { return source_.get(); }
  bool operator==(const GeneralSource& other) const;

 private:
  std::unique_ptr<Source> source_;
};

// A command whose region encloses the current position, with its current
// object and a number the generator keeps with them.
class SourceBinding {
 public:
  SourceBinding() = default;
  SourceBinding(const Source& source, const VormObject& object, int flag = 0)
      : source_(source), object_(object), flag_(flag) {}

  const GeneralSource& getSource() const { return source_; }
  const VormObject& getObject() const { return object_; }
  int getFlag() const { return flag_; }
  void setObject(const VormObject& object) { object_ = object; }

  bool operator==(const SourceBinding& other) const;
  bool operator!=(const SourceBinding& other) const { return !(*this == other); }

 private:
  GeneralSource source_;
  VormObject object_;
  int flag_ = 0;
};

// The binding of the command named `name`, the one pushed last first; null
// when no binding carries the name.
const SourceBinding* FindBinding(const BindingStack& bindings, const VormString& name);

// The current object of the command named `name`, which must be of
// `startClass` or below: kStatusSourceNotFound (the name) without such a
// binding, kStatusEvaluationFailed ("Replicator: " and message
// `mismatchMessage`) for a command of another class.
bool FindBoundObject(const BindingStack& bindings, const VormString& name, const VormClass& startClass,
                     VormObject& object, VormStatus& status, unsigned mismatchMessage = kMsgBoundObjectOfOtherClass);
// The same object where the binding holds it (no copy), null on the same
// failures; it lives as long as the binding.
const VormObject* FindBoundObject(const BindingStack& bindings, const VormString& name, const VormClass& startClass,
                                  VormStatus& status, unsigned mismatchMessage = kMsgBoundObjectOfOtherClass);
