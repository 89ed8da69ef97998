// What a run changes in the word processor and must give back however it
// ends, an error or an exception included: the cut-and-paste option the run
// switches off, screen updating, the application window's visibility.
// (The user's clipboard goes back when the run's Word operation bracket
// closes.)
#pragma once

namespace vorm::generator {

class WordStateKeeper {
 public:
  // Reads the three values now.
  WordStateKeeper();
  // Puts back whatever differs; never raises.
  ~WordStateKeeper();
  WordStateKeeper(const WordStateKeeper&) = delete;
  WordStateKeeper& operator=(const WordStateKeeper&) = delete;

 private:
  bool read_ = false;
  bool option_ = false;
  bool screenUpdating_ = true;
  bool visible_ = true;
};

}  // namespace vorm::generator
