// The status codes and message numbers of the base library's failures, as
// the contract with the installation's resource library numbers them: the
// user-data folders and the start-up's domains, the help, the command
// runner, the linked-file copy, the picture image texts and the pickers.
// The code names them (base/messageids.h); this table holds the numbers the
// names must have.
#include <gtest/gtest.h>

#include "base/messageids.h"

namespace {

struct Numbered {
  const char* name;
  long long value;
  long long contract;
};

#define NUMBERED(name, contract) \
  Numbered { #name, static_cast<long long>(name), contract }

TEST(BaseFailureTables, StatusCodesAndMessagesHaveTheirContractNumbers) {
  const Numbered table[] = {
      // Status codes of the system utilities.
      NUMBERED(kStatusCommandFailed, 62),
      NUMBERED(kStatusNotAvailable, 63),
      NUMBERED(kStatusUnreadableForm, 35),
      NUMBERED(kStatusNotImplemented, 61),
      // User-data folders and the start-up's domains.
      NUMBERED(kMsgFoldersNotSet, 40185),
      NUMBERED(kMsgFolderNotCreated, 40170),
      NUMBERED(kMsgSettingsFileMissing, 40188),
      NUMBERED(kMsgDomainNotLoaded, 40168),
      NUMBERED(kMsgExtensionsNotLoaded, 40167),
      // Help topics.
      NUMBERED(kMsgNoHelpForTopic, 58001),
      NUMBERED(kMsgHelpFileNotFound, 58002),
      // Command runner.
      NUMBERED(kMsgNoCommandShell, 40272),
      NUMBERED(kMsgCommandExitStatus, 40274),
      NUMBERED(kMsgCommandWaitFailed, 40275),
      NUMBERED(kMsgCommandNotStarted, 40278),
      NUMBERED(kMsgOutputFileNotOpened, 40279),
      NUMBERED(kMsgOutputFileNotRead, 40280),
      NUMBERED(kMsgCommandFailed, 40281),
      NUMBERED(kMsgCommandCompleted, 40430),
      NUMBERED(kMsgNoTemporaryFile, 40435),
      NUMBERED(kMsgProgramNotStarted, 40536),
      // Linked-file copy.
      NUMBERED(kMsgCopyTargetExists, 40276),
      NUMBERED(kMsgCopySourceMissing, 40277),
      // Picture image texts.
      NUMBERED(kMsgPictureFormatUnknown, 40297),
      NUMBERED(kMsgPictureSizeMissing, 40424),
      NUMBERED(kMsgPictureUnitMissing, 40425),
      NUMBERED(kMsgPictureNameMissing, 40426),
      // Status boxes, message boxes and pickers.
      NUMBERED(kMsgInBrackets, 40007),
      NUMBERED(kMsgBoxCaption, 58144),
      NUMBERED(kMsgCannotLoad, 101),
      NUMBERED(kMsgChooseFileOrFolder, 54601),
      NUMBERED(kMsgChooseFolder, 54602),
      // Names and files the library reads by number.
      NUMBERED(kResProductName, 100),
      NUMBERED(kResHomeVariable, 57000),
      NUMBERED(kResResourceVariable, 57001),
      NUMBERED(kResUserDataVariable, 57002),
      NUMBERED(kResRegistryKey, 57003),
      NUMBERED(kResSettingsFileName, 57100),
      NUMBERED(kResResourceFileName, 57103),
      NUMBERED(kResLogFileName, 57104),
      NUMBERED(kResHelpFolder, 57105),
      NUMBERED(kResHelpIndexFileName, 57106),
      NUMBERED(kResHelpIndexSection, 57107),
      NUMBERED(kResTopicContents, 60000),
  };
  for (const Numbered& entry : table) EXPECT_EQ(entry.value, entry.contract) << entry.name;
}

}  // namespace
