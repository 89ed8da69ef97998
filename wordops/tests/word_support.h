// Shared by the add-in's Word tests: a word processor to drive (a fresh
// application connected as the add-in's Word application, which must give
// back every object it made), documents built for the test, and a recording
// stand-in for the add-in call interface.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wordops/commandblock.h"
#include "platform/testsupport/test_errors.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_text.h"
#include "platform/word/om/impl/interfaces.h"

namespace vorm::word {
class Document;
}

namespace addintest {

using namespace Word;
using vorm::testing::Catch;
using vorm::testing::Raised;
using vorm::testing::ShowText;
using vorm::testing::TextOf;

// A selection's start and end, as Selected() gives them.
inline std::pair<LONG, LONG> At(LONG start, LONG end) { return {start, end}; }

// A fresh word processor, connected through AttachWordApplication.
class WordTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new document holding `text` ("\r" for paragraphs); the active one.
  _DocumentPtr NewDocument(const std::string& text = "");
  // A document built through the document model, saved and opened.
  _DocumentPtr OpenBuilt(const std::function<void(vorm::word::Document&)>& build, const std::string& name = "built.docx");
  std::string MainText();
  SelectionPtr Sel() { return app->GetSelection(); }
  void Select(int start, int end) { Sel()->SetRange(start, end); }
  std::pair<LONG, LONG> Selected() { return {Sel()->GetStart(), Sel()->GetEnd()}; }
  // Adds a comment on [start, end) of the active document with these initials.
  CommentPtr AddComment(int start, int end, const char* text, const char* initials = "X");

  _ApplicationPtr app;
};

// The word processor as its host program runs it (add-ins, WordBasic, the
// numbered commands), connected through AttachWordApplication.
class HostedWordTest : public WordTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// One call the stand-in dispatcher received.
struct DispatchCall {
  int command;  // as the 16 unsigned bits
  short dialogOptions;
  short count;
  bool argumentsGiven, resultGiven;
  short resultKind;
  std::uint16_t resultSize;
  // "S:5", "L:7", "D:1.5", "T:text", named as "#236=T:text/10 set"
  std::vector<std::string> arguments;
  std::string Describe() const;
};

// Answers the calls: may write into the argument and result operands;
// returns the result code.
using DispatchAnswer = std::function<short(const DispatchCall& call, WordOperand* arguments, WordOperand* result)>;

// The stand-in dispatcher, loaded (the entry point then exists) for as
// long as this lives; it records what it receives and answers as told, or
// hands the calls to the word processor's own dispatcher.
class DispatchStub {
 public:
  DispatchStub();
  ~DispatchStub();
  bool loaded() const;
  void Answer(DispatchAnswer answer);
  void UseWordsDispatcher();
  const std::vector<DispatchCall>& Calls() const;
  std::string CallsText() const;  // the calls described, separated by "; "
  void ClearCalls();
};

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(stub_->loaded()); }
  void Answer(DispatchAnswer answer) { stub_->Answer(std::move(answer)); }
  const std::vector<DispatchCall>& Calls() const { return stub_->Calls(); }
  std::string CallsText() const { return stub_->CallsText(); }
  void ClearCalls() { stub_->ClearCalls(); }

 private:
  std::unique_ptr<DispatchStub> stub_ = std::make_unique<DispatchStub>();
};

}  // namespace addintest
