// A recorded registration compared with its listing file, line by line,
// with the first difference named. VORM_UPDATE_LISTINGS=1 writes the
// listing anew instead, after a deliberate change (read the difference).
#pragma once

#include <string>
#include <vector>

namespace adaptertest {

void ExpectMatchesListing(const std::vector<std::string>& lines, const std::string& listing);

}  // namespace adaptertest
