// Shared by the tests of the document process and the passes: message
// texts for every number of the generator's ranges ("M<number>", with its
// inserts after a blank where the message has them), and a progress window
// that records its lines and presses Cancel when told to.
#pragma once

#include <string>
#include <vector>

#include "generator/core/generatorseams.h"

namespace gentest {

void LoadGeneratorMessageTexts();

class RecordingWindow : public vorm::generator::ProgressWindow {
 public:
  // Cancel is pressed once `cancelAfter` lines were shown (never when negative).
  explicit RecordingWindow(int cancelAfter = -1) : cancelAfter_(cancelAfter) {}
  void open() override { ++opened; }
  void close() override { ++closed; }
  void setText(const VormString&) override {}
  VormStatus report(const VormString& text, int position) override {
    lines.push_back(text.str());
    positions.push_back(position);
    return answer;
  }
  bool cancelRequested() const override { return cancelAfter_ >= 0 && static_cast<int>(lines.size()) >= cancelAfter_; }

  std::vector<std::string> lines;
  std::vector<int> positions;
  // What each report answers: a failing status is a line the window refused.
  VormStatus answer;
  int opened = 0;
  int closed = 0;

 private:
  int cancelAfter_;
};

}  // namespace gentest
