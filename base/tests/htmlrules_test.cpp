// The rules of what HTML from a data source keeps: attributes and style
// properties by lists of what is allowed, and no style value that names
// something to fetch, however it is written.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/htmlrules.h"

namespace vorm::base {
namespace {

TEST(HtmlRules, AttributesStayByNameAndStylesKeepOnlyWhatCannotFetch) {
  struct Case {
    const char* name;
    std::string value;
    std::optional<std::string> kept;
  } cases[] = {
      {"class", "MsoNormal", "MsoNormal"},
      {"COLSPAN", "2", "2"},
      {"href", "https://example.org/x", "https://example.org/x"},
      {"href", "java\tscript:alert(1)", std::nullopt},
      {"onclick", "steal()", std::nullopt},
      {"src", "http://example.org/p.png", std::nullopt},
      {"data-x", "1", std::nullopt},
      {"xmlns:v", "urn:schemas-microsoft-com:vml", std::nullopt},
      {"formaction", "http://example.org/", std::nullopt},
      // Styles: the declarations that may stay, the rest left out.
      {"style", "color:red", "color:red"},
      {"style", "font-family:\"Times New Roman\",serif; mso-bidi-font-size:11.0pt",
       "font-family:\"Times New Roman\",serif;mso-bidi-font-size:11.0pt"},
      {"style", "color:rgb(10, 20, 30);width:calc(100% - 2em)", "color:rgb(10, 20, 30);width:calc(100% - 2em)"},
      {"style", "background-image:image-set('http://example.org/p.png' 1x)", std::nullopt},
      {"style", "color:blue;background:-webkit-image-set(url(http://example.org/p.png) 1x)", "color:blue"},
      {"style", "color:red;background:url(http://x/y.png)", "color:red"},
      {"style", "background:src('http://example.org/p.png')", std::nullopt},
      {"style", "list-style-image:none;cursor:pointer", std::nullopt},
      {"style", "background:\\75 rl(http://example.org/p.png)", std::nullopt},
      {"style", "backgr\\6f und:red;color:green", "color:green"},
      {"style", "font-family:'http://example.org/font';color:blue", "color:blue"},
      {"style", "font-family:'//example.org/f'", std::nullopt},
      {"style", "width:expression(alert(1))", std::nullopt},
      {"style", "color:red;/* */background:red", "color:red"},
      {"style", "@import 'http://example.org/s.css'", std::nullopt},
      {"style", "behavior:url(x.htc);-moz-binding:url(x.xml)", std::nullopt},
      {"style", "mso-x\\:url(http://x)", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SafeHtmlAttributeValue(c.name, c.value), c.kept) << c.name << "=" << c.value;
    EXPECT_EQ(IsSafeHtmlAttribute(c.name, c.value), c.kept == c.value) << c.name << "=" << c.value;
  }
}

TEST(HtmlRules, ElementsThatRunOrEmbedAreDroppedAndOthersStay) {
  // Those a browser reads as raw text up to their end tag go too.
  for (const char* dropped : {"script", "IFRAME", "img", "svg", "style", "link", "xmp", "NoEmbed", "noframes", "title",
                              "textarea", "plaintext", "noscript", "isindex"})
    EXPECT_TRUE(IsUnsafeHtmlElement(dropped)) << dropped;
  for (const char* kept : {"p", "b", "table", "a", "o:p", "span"}) EXPECT_FALSE(IsUnsafeHtmlElement(kept)) << kept;
}

}  // namespace
}  // namespace vorm::base
