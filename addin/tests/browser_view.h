// What a browser shows of a page, with what the page's tree does not hold:
// the labels of its list items, as headless Chromium numbers them. The
// page is shown in a Chromium of its own, driven over its debugging pipe,
// and its text is read from the layout the browser made of it (a snapshot
// of its layout tree), in page order; what the page hides has no layout.
#pragma once

#include <memory>
#include <string>

namespace shelltest {

// Whether the browser is installed; the tests that need it skip without.
bool BrowserInstalled();

// A page shown in a Chromium of its own, which ends with it.
class BrowserPage {
 public:
  // Shows the page at `path` and waits until it has loaded; `profile`: a
  // folder for the browser's profile.
  BrowserPage(const std::string& path, const std::string& profile);
  ~BrowserPage();
  BrowserPage(const BrowserPage&) = delete;
  BrowserPage& operator=(const BrowserPage&) = delete;

  // The text the browser shows of the page, its list labels ("1.",
  // "1.1.") included: the texts of each object of its layout joined, one
  // blank between objects and between words; "<why>" when the page could
  // not be shown.
  std::string shownText();
  // The value of a script's expression run on the page, which must give a
  // string; "<why>" when it gives none.
  std::string evaluate(const std::string& expression);

 private:
  struct Shown;
  std::unique_ptr<Shown> shown_;
  std::string failure_;
};

}  // namespace shelltest
