// Value formats of DISPLAY fields. Stored images: "B<case>", "N<form><case>",
// "G<size><case>", "S<case><punctuation><white space>", "L<link><value
// format>", then, for a kind other than 0, the kind as two lower-case hex
// digits and, when kind & 7 is 2, the modifier's text.
//
// Option letters: case A (unchanged) C (title) U (upper) L (lower); number
// form F I R W; size A S; punctuation A N (to blanks); white space A P
// (collapsed); link I S P.
#pragma once

#include <memory>

#include "base/system/uniqueid.h"
#include "base/vormstring.h"
#include "domains/value.h"

class GeneralModifier;

class Modifier {
 public:
  Modifier() = default;
  Modifier(const Modifier&) = default;
  Modifier& operator=(const Modifier&) = default;
  virtual ~Modifier();

  virtual Modifier* clone() const = 0;
  virtual UniqueId typeId() const = 0;
  virtual int getCase() const { return 0; }
  virtual int getNumberForm() const { return 0; }
  virtual int getPunctuation() const { return 0; }
  virtual int getWhiteSpace() const { return 0; }
  virtual int getSizeMode() const { return 0; }
  virtual int getLinkKind() const { return 0; }
  virtual GeneralModifier getValueModifier() const;
  virtual int getKind() const { return kind_; }
  virtual VormString getText() const { return text_; }
  virtual void setText(const VormString& text) { text_ = text; }
  virtual void setCase(int) {}
  virtual void setNumberForm(int) {}
  virtual void setPunctuation(int) {}
  virtual void setWhiteSpace(int) {}
  virtual void setSizeMode(int) {}
  virtual void setLinkKind(int) {}
  virtual void setValueModifier(const GeneralModifier&) {}
  virtual void setKind(int kind) { kind_ = kind; }
  virtual VormString writeImage(VormStatus& status) const = 0;
  // The formatted value; on failure a copy of the given one.
  virtual VormValue format(VormStatus& status, const VormValue& value) const = 0;

 protected:
  int kind_ = 0;
  VormString text_;
};

// Holds a clone of any modifier and forwards to it.
class GeneralModifier : public Modifier {
 public:
  GeneralModifier() = default;
  // Reads a modifier image for a value of that type; an "S" image becomes
  // the format of the type (boolean, number, string or graphic).
  GeneralModifier(VormStatus& status, VormString& text, int valueType);
  explicit GeneralModifier(const Modifier& modifier);
  GeneralModifier(const GeneralModifier& other);
  GeneralModifier& operator=(const GeneralModifier& other);
  ~GeneralModifier() override;

  bool isEmpty() const { return !held_; }
  const Modifier* held() const { return held_.get(); }

  Modifier* clone() const override { return new GeneralModifier(*this); }
  UniqueId typeId() const override;
  int getCase() const override { return held_ ? held_->getCase() : 0; }
  int getNumberForm() const override { return held_ ? held_->getNumberForm() : 0; }
  int getPunctuation() const override { return held_ ? held_->getPunctuation() : 0; }
  int getWhiteSpace() const override { return held_ ? held_->getWhiteSpace() : 0; }
  int getSizeMode() const override { return held_ ? held_->getSizeMode() : 0; }
  int getLinkKind() const override { return held_ ? held_->getLinkKind() : 0; }
  GeneralModifier getValueModifier() const override;
  int getKind() const override { return held_ ? held_->getKind() : 0; }
  VormString getText() const override { return held_ ? held_->getText() : VormString(); }
  void setText(const VormString& text) override;
  void setCase(int value) override;
  void setNumberForm(int value) override;
  void setPunctuation(int value) override;
  void setWhiteSpace(int value) override;
  void setSizeMode(int value) override;
  void setLinkKind(int value) override;
  void setValueModifier(const GeneralModifier& modifier) override;
  void setKind(int kind) override;
  // The held modifier's image and its kind suffix. A kind outside 0 to 255,
  // a stored text of one character or holding ":", or a kind on a link
  // format would not read back: kStatusUnwritableValue.
  VormString writeImage(VormStatus& status) const override;
  VormValue format(VormStatus& status, const VormValue& value) const override;

 private:
  std::unique_ptr<Modifier> held_;
};

class BooleanModifier : public Modifier {
 public:
  explicit BooleanModifier(int letterCase = 0) : case_(letterCase) {}
  BooleanModifier(VormStatus& status, VormString& text);
  static UniqueId classId();
  Modifier* clone() const override { return new BooleanModifier(*this); }
  UniqueId typeId() const override { return classId(); }
  int getCase() const override { return case_; }
  void setCase(int value) override { case_ = value; }
  VormString writeImage(VormStatus& status) const override;
  VormValue format(VormStatus& status, const VormValue& value) const override;

 private:
  int case_ = 0;
};

class NumberModifier : public Modifier {
 public:
  explicit NumberModifier(int form = 0, int letterCase = 0) : form_(form), case_(letterCase) {}
  NumberModifier(VormStatus& status, VormString& text);
  static UniqueId classId();
  Modifier* clone() const override { return new NumberModifier(*this); }
  UniqueId typeId() const override { return classId(); }
  int getCase() const override { return case_; }
  int getNumberForm() const override { return form_; }
  void setCase(int value) override { case_ = value; }
  void setNumberForm(int value) override { form_ = value; }
  VormString writeImage(VormStatus& status) const override;
  VormValue format(VormStatus& status, const VormValue& value) const override;

 private:
  int form_ = 0;
  int case_ = 0;
};

class GraphicModifier : public Modifier {
 public:
  explicit GraphicModifier(int sizeMode = 0, int letterCase = 0) : size_(sizeMode), case_(letterCase) {}
  GraphicModifier(VormStatus& status, VormString& text);
  static UniqueId classId();
  Modifier* clone() const override { return new GraphicModifier(*this); }
  UniqueId typeId() const override { return classId(); }
  int getCase() const override { return case_; }
  int getSizeMode() const override { return size_; }
  void setCase(int value) override { case_ = value; }
  void setSizeMode(int value) override { size_ = value; }
  VormString writeImage(VormStatus& status) const override;
  VormValue format(VormStatus& status, const VormValue& value) const override;

 private:
  int size_ = 0;
  int case_ = 0;
};

class StringModifier : public Modifier {
 public:
  explicit StringModifier(int letterCase = 0, int punctuation = 0, int whiteSpace = 0)
      : case_(letterCase), punctuation_(punctuation), whiteSpace_(whiteSpace) {}
  StringModifier(VormStatus& status, VormString& text);
  static UniqueId classId();
  Modifier* clone() const override { return new StringModifier(*this); }
  UniqueId typeId() const override { return classId(); }
  int getCase() const override { return case_; }
  int getPunctuation() const override { return punctuation_; }
  int getWhiteSpace() const override { return whiteSpace_; }
  void setCase(int value) override { case_ = value; }
  void setPunctuation(int value) override { punctuation_ = value; }
  void setWhiteSpace(int value) override { whiteSpace_ = value; }
  VormString writeImage(VormStatus& status) const override;
  VormValue format(VormStatus& status, const VormValue& value) const override;

 private:
  int case_ = 0;
  int punctuation_ = 0;
  int whiteSpace_ = 0;
};

class LinkModifier : public Modifier {
 public:
  LinkModifier(const Modifier& valueModifier, int linkKind);
  LinkModifier(VormStatus& status, VormString& text, int valueType);
  LinkModifier(const LinkModifier& other);
  LinkModifier& operator=(const LinkModifier& other);
  ~LinkModifier() override;
  static UniqueId classId();
  Modifier* clone() const override { return new LinkModifier(*this); }
  UniqueId typeId() const override { return classId(); }
  int getLinkKind() const override { return link_; }
  void setLinkKind(int value) override { link_ = value; }
  GeneralModifier getValueModifier() const override;
  void setValueModifier(const GeneralModifier& modifier) override;
  VormString writeImage(VormStatus& status) const override;
  VormValue format(VormStatus& status, const VormValue& value) const override;

 private:
  int link_ = 0;
  std::unique_ptr<GeneralModifier> value_;
};
