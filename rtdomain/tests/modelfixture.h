// What the model-layer tests share: an installation of their own (a home
// folder with the shipped message files, named in the test's registry), the
// modelling tool registered in the test's registry, the library's hooks as
// it binds them, a call of Query as a client sends it, and the tool let go
// after every test.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "rtdomain/tool.h"

namespace vorm::rt::modeltesting {

inline const std::string kModels = VORM_RTMODEL_TEST_MODELS;
inline const std::string kWalks = kModels + "/walks.rtm";
inline const std::string kOldPlant = kModels + "/old.models/Plant.base.rtm";
inline const std::string kOneLetter = kModels + "/old.models/P.rtm";

struct Answer {
  bool ok = false;
  std::string text;  // the reply without its last line end
};

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One call of Query in this process.
  static Answer Ask(const std::string& line);
  // "#Connect# CModel <path>": the model's key as the reply gives it.
  static std::string ConnectModel(const std::string& path);
  // A request naming a class and its arguments, each escaped as a client does.
  static Answer Request(const std::string& command, const std::string& className, const std::string& path,
                        const std::string& argument1 = "", const std::string& argument2 = "");
  // The attribute query of an element key as a reply gave it.
  static Answer Attribute(const std::string& name, const std::string& key);

  // A tool started by the test itself, as a user would have it running.
  static ToolObject StartToolByHand();
  // Writes vorm.ini into the installation's user-data folder.
  void WriteSettings(const std::string& text) const;

  std::string home_;
};

// A message of the shipped files with its inserts.
std::string Message(unsigned id, const std::optional<std::string>& insert1 = std::nullopt,
                    const std::optional<std::string>& insert2 = std::nullopt,
                    const std::optional<std::string>& insert3 = std::nullopt);

// The last ">" part of a key (the element's id), as a reply writes it.
std::string IdOf(const std::string& key);

// The lines of a list answer, one a line.
std::string Lines(std::initializer_list<std::string> lines);

}  // namespace vorm::rt::modeltesting
