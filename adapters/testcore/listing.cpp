// Comparing a registration with its listing (listing.h).
#include "adapters/testcore/listing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace adaptertest {

// Counts the leading lines the two lists share, then reports the first one that differs. A listing
// that cannot be opened ends only this function; the calling test runs on.
void ExpectMatchesListing(const std::vector<std::string>& lines, const std::string& listing) {
  if (std::getenv("VORM_UPDATE_LISTINGS")) {
    // The enclosing block closes this stream, so the new text is on disk before the reading below
    // opens the file.
    std::ofstream out(listing);
    for (const std::string& line : lines) out << line << "\n";
  }
  std::ifstream in(listing);
  ASSERT_TRUE(in) << listing;
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  size_t same = 0;
  while (same < lines.size() && same < expected.size() && lines[same] == expected[same]) ++same;
  EXPECT_EQ(same, expected.size()) << "first difference at line " << same + 1 << ": "
                                   << (same < lines.size() ? lines[same] : "<end>") << " / listed: "
                                   << (same < expected.size() ? expected[same] : "<end>");
  // Catches surplus lines: with 3 lines listed and 5 registered, a full match of 3 satisfies the
  // check above.
  EXPECT_EQ(lines.size(), expected.size());
}

}  // namespace adaptertest
