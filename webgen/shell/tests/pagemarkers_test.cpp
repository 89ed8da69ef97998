// The page's markers resolved in a file a stretch at a time give the text
// the passes give over the whole page: markers just before and after the
// places a file could be cut, markers that a removal joins into new ones,
// markers packed too close for any cut, blanks after "</html>" longer than
// a stretch; and five hundred pages put together at random from those
// pieces, each resolved with small stretches.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "webgen/shell/pagemarkers.h"

namespace vorm::webgen {
namespace {

// A stretch of ordinary markup that ends in ">", as most of a page does.
std::string Filler(std::size_t size) {
  std::string text;
  while (text.size() < size) text += "<span class=x>word</span>";
  return text;
}

std::string Resolved(std::string text) {
  ResolvePageMarkers(text);
  return text;
}

// Resolves `text` in a file with `stretch` and answers what the file holds.
std::string ResolvedInFile(const std::string& folder, const std::string& text, std::size_t stretch) {
  const std::string file = vorm::testing::WriteFile(folder + "/page.htm", text);
  EXPECT_TRUE(ResolvePageMarkersInFile(file, stretch));
  return vorm::testing::ReadFile(file);
}

TEST(PageMarkers, AFileResolvedInStretchesHoldsTheTextOfTheWholePagePasses) {
  const std::string folder = vorm::testing::NewFolder("pagemarkers");
  const std::string comment = "<!-- nbsp=\"True\"-->";
  const std::string space = "<!--nbsp;-->";
  const std::string attribute = "<p nbsp=\"True\">a</p>";
  const std::string end = "</body></html>";
  const std::vector<std::string> pages = {
      // A marker on each side of where a stretch of 1,000 would be cut.
      Filler(700) + comment + Filler(20) + space + Filler(600) + attribute + Filler(900) + end + "\n\n",
      Filler(990) + space + Filler(10) + comment + Filler(3000) + end,
      // Removals that join text into a marker of the next pass.
      Filler(1200) + "<!-- nbsp=\"Tr" + comment + "ue\"-->" + Filler(1500) + "<!--nb" + space + "sp;-->" + Filler(800) + end,
      Filler(1500) + "<p n" + comment + "bsp=\"True\">x</p>" + Filler(2000) + end + "  ",
      // A tag whose ">" is far after its marker.
      Filler(900) + "<p nbsp=\"True\" " + std::string(2500, 'a') + ">b</p>" + Filler(1000) + end,
      // Markers packed too close for any cut, over several stretches.
      Filler(500) + [&] {
        std::string packed;
        for (int i = 0; i < 400; ++i) packed += space + "<i nbsp=\"True\">" + comment;
        return packed;
      }() + end + "\r\n",
      // Blanks after "</html>" longer than a stretch, and a marker at the end.
      Filler(2000) + space + end + std::string(5000, ' ') + "\n",
      Filler(2000) + end + std::string(3000, '\n') + "<!-- after -->" + std::string(3000, ' '),
      Filler(2500) + attribute + "no end",
      // No marker: only the blanks go, or nothing changes.
      Filler(4000) + end + std::string(2000, '\t'),
      Filler(4000) + end,
  };
  for (std::size_t i = 0; i < pages.size(); ++i)
    for (const std::size_t stretch : {600, 1000, 1777, 1 << 20})
      EXPECT_EQ(ResolvedInFile(folder, pages[i], stretch), Resolved(pages[i])) << "page " << i << ", stretch " << stretch;
}

TEST(PageMarkers, PagesPutTogetherAtRandomResolveInStretchesAsWhole) {
  const std::string folder = vorm::testing::NewFolder("pagemarkers-random");
  const std::vector<std::string> pieces = {
      "<span>w</span>", "<b>", ">", " ", "\n", "<!-- nbsp=\"True\"-->", "<!--nbsp;-->", " nbsp=\"True\"",
      "<!-- nbsp=\"Tr", "ue\"-->", "<!--nb", "sp;-->", "</html>", "</html>  ", "x", std::string(300, 'y'),
      "<p class=z>" + std::string(200, 'q') + "</p>"};
  std::mt19937 random(70);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(50, 400);
  for (int page = 0; page < 500; ++page) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
    const std::size_t stretch = 600 + static_cast<std::size_t>(page % 7) * 150;
    ASSERT_EQ(ResolvedInFile(folder, text, stretch), Resolved(text)) << "page " << page << ": " << text;
  }
}

}  // namespace
}  // namespace vorm::webgen
