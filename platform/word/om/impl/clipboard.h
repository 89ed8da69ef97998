// The clipboard as the object model uses it: a copied range goes there as
// text and as a rich fragment (its comments, fields, pictures and table rows);
// pasting takes the fragment when it is ours, else the text. Internal.
#pragma once

#include <optional>
#include <string>

#include "platform/word/model/document.h"

namespace vorm::word::om::clipboard {

void Put(const std::string& utf8Text, const FragmentPtr& fragment);

struct Content {
  FragmentPtr fragment;             // our rich fragment, when the clipboard holds it
  std::optional<std::string> text;  // plain text (UTF-8), when there is any and no fragment
};
// What a paste takes: our fragment when the clipboard holds it, else its
// text. The text beside our fragment is not read: a report pastes the same
// run of blocks thousands of times, and it would be converted for nothing.
Content Get();

}  // namespace vorm::word::om::clipboard
