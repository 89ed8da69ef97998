// WordSelectionRange: a remembered pair of positions of the active document
// that can be selected again, so an operation can put the user's selection
// back after it moved the cursor.
#pragma once

class VormStatus;

class WordSelectionRange {
 public:
  WordSelectionRange() = default;
  // The status is not used.
  WordSelectionRange(VormStatus& status, int start, int end);
  WordSelectionRange(const WordSelectionRange&) = default;
  WordSelectionRange& operator=(const WordSelectionRange&) = default;
  virtual ~WordSelectionRange();

  // The current selection, which is selected again exactly (reading it must
  // not leave a field half selected either).
  static WordSelectionRange current();

  bool operator==(const WordSelectionRange& other) const { return start_ == other.start_ && end_ == other.end_; }
  bool operator!=(const WordSelectionRange& other) const { return !(*this == other); }

  int start() const { return start_; }
  int end() const { return end_; }
  // Selects [start, end) again; the status is not used.
  void select(VormStatus& status) const;

 private:
  int start_ = 0;
  int end_ = 0;
};
