// The status codes and message numbers of the add-in by name, so that no
// code passes a bare number: one place that says what each number means.
//
// Style: `inline constexpr` constants, `int` for status codes (what
// VormStatus takes and `getCode` returns) and `unsigned` for message numbers
// (what the resource functions take), so they pass and compare without casts.
// - kStatus<Meaning>: a VormStatus code. The values are fixed: callers test
//   them and the standard-message table is indexed by them.
// - kMsgStatus<Meaning>: the standard message of the code kStatus<Meaning>.
// - kMsg<What it says>: a message text of the resource library.
// - kRes<What it is>: a resource string that is a name rather than a message:
//   a setting, variable, key or file name, a command name, a help topic.
// Every kMsg and kRes number has its text in home/domains/vorm.rsc; the base
// library's tests check that, and that no call passes a bare number instead
// of a name (base/tests/shippedmessages_test.cpp).
#pragma once

// Status codes. Where the name is short for what a code has come to cover,
// the comment says what it stands for.
inline constexpr int kStatusOk = 0;  // success
inline constexpr int kStatusNothingFurther = 1;  // no further item (comment, command mark) was found
inline constexpr int kStatusInvalidInput = 2;
inline constexpr int kStatusFileRefused = 3;  // a file could not be opened, or saving it was refused
inline constexpr int kStatusDocumentNotOpened = 4;  // the document could not be opened or is not among the open ones
inline constexpr int kStatusNoActiveDocument = 5;  // no active document, or the document is not open
inline constexpr int kStatusSelectionRequired = 6;  // a bare cursor where a selection is needed
inline constexpr int kStatusSelectionNotAllowed = 7;
inline constexpr int kStatusUnreadableFile = 8;  // a file in a form that cannot be read
inline constexpr int kStatusCancelled = 9;
inline constexpr int kStatusInvalidList = 10;
inline constexpr int kStatusOutOfRange = 11;
inline constexpr int kStatusNothingFound = 12;  // nothing found: no element, no command at the cursor, no document
inline constexpr int kStatusEmpty = 13;  // an empty element or handle; a document window that cannot be shown
inline constexpr int kStatusDataNotRead = 14;
inline constexpr int kStatusDataNotWritten = 15;
// Not available in this view or place (print preview, a command mark without its partner).
inline constexpr int kStatusNotAvailableHere = 16;
inline constexpr int kStatusElementNotChanged = 17;
inline constexpr int kStatusInvalidCommand = 18;
inline constexpr int kStatusCommandNotBuilt = 19;
inline constexpr int kStatusTemplateNotRead = 20;
inline constexpr int kStatusInvalidDomainEntry = 21;
inline constexpr int kStatusInvalidCommandContext = 22;
inline constexpr int kStatusDocumentNotGenerated = 23;
inline constexpr int kStatusInvalidRepeatedSection = 24;
inline constexpr int kStatusInvalidMasterSection = 25;
inline constexpr int kStatusError = 26;  // an error without a kind of its own
inline constexpr int kStatusEditorError = 27;
inline constexpr int kStatusItemNotRead = 28;
inline constexpr int kStatusInvalidField = 29;
inline constexpr int kStatusInvalidRow = 30;
inline constexpr int kStatusInvalidKey = 31;
inline constexpr int kStatusInvalidTable = 32;
inline constexpr int kStatusLineNotRead = 33;
inline constexpr int kStatusValueNotConverted = 34;
// A stored form (a command's, a value's or a picture's text) that cannot be read.
inline constexpr int kStatusUnreadableForm = 35;
inline constexpr int kStatusUnwritableValue = 36;  // a value that cannot be written so that it reads back
inline constexpr int kStatusUnknownAttribute = 37;  // an attribute that the class does not have
// An argument that cannot be used (a folder, an attribute reference, a connector's assignment).
inline constexpr int kStatusUnusableArgument = 38;
inline constexpr int kStatusInvalidCommandPart = 39;  // a part of a command that is missing or not valid there
inline constexpr int kStatusEvaluationFailed = 40;
inline constexpr int kStatusInvalidClass = 41;
inline constexpr int kStatusSourceNotFound = 42;
inline constexpr int kStatusInvalidAttribute = 43;
inline constexpr int kStatusModifierMismatch = 44;  // a modifier that does not fit the value's type
inline constexpr int kStatusInvalidRelation = 45;
inline constexpr int kStatusInvalidObject = 46;
inline constexpr int kStatusInvalidSet = 47;
inline constexpr int kStatusDomainNotCreated = 48;
inline constexpr int kStatusNoArguments = 49;  // a connector without arguments
inline constexpr int kStatusObjectNotBuilt = 50;  // an object text that fits no constructor of its class
inline constexpr int kStatusNotOfClass = 51;
inline constexpr int kStatusInvalidRequest = 52;
inline constexpr int kStatusUnknownClass = 53;
inline constexpr int kStatusRegionUnavailable = 54;
inline constexpr int kStatusValueNotBound = 55;
inline constexpr int kStatusInvalidLimit = 56;
inline constexpr int kStatusNoContext = 57;
// An outside server (a data service, the word processor's object model) reported an error.
inline constexpr int kStatusServerError = 58;
// The word processor reported an error, or gave an element of another class.
inline constexpr int kStatusWordProcessorError = 59;
inline constexpr int kStatusOperationFailed = 60;
inline constexpr int kStatusNotImplemented = 61;
inline constexpr int kStatusCommandFailed = 62;  // a command or a file operation failed
inline constexpr int kStatusNotAvailable = 63;  // a program, help topic, file or named thing is not available
inline constexpr int kStatusRemoteReportNotPrepared = 64;
inline constexpr int kStatusUnsupportedValueType = 65;
inline constexpr int kStatusExchangeFailed = 66;

// The standard message of each code (StatusCodeMessage); kStatusError's is
// shared by the codes without one of their own and by those outside 0 to 66.
inline constexpr unsigned kMsgStatusOk = 40518;
inline constexpr unsigned kMsgStatusNothingFurther = 40498;
inline constexpr unsigned kMsgStatusInvalidInput = 40514;
inline constexpr unsigned kMsgStatusFileRefused = 40515;
inline constexpr unsigned kMsgStatusDocumentNotOpened = 40485;
inline constexpr unsigned kMsgStatusNoActiveDocument = 40497;
inline constexpr unsigned kMsgStatusSelectionRequired = 40502;
inline constexpr unsigned kMsgStatusSelectionNotAllowed = 40500;
inline constexpr unsigned kMsgStatusUnreadableFile = 40513;
inline constexpr unsigned kMsgStatusCancelled = 40517;
inline constexpr unsigned kMsgStatusInvalidList = 40464;
inline constexpr unsigned kMsgStatusOutOfRange = 40482;
inline constexpr unsigned kMsgStatusNothingFound = 40507;
inline constexpr unsigned kMsgStatusEmpty = 40506;
inline constexpr unsigned kMsgStatusDataNotRead = 40510;
inline constexpr unsigned kMsgStatusDataNotWritten = 40486;
inline constexpr unsigned kMsgStatusNotAvailableHere = 40478;
inline constexpr unsigned kMsgStatusElementNotChanged = 40465;
inline constexpr unsigned kMsgStatusInvalidCommand = 40512;
inline constexpr unsigned kMsgStatusCommandNotBuilt = 40508;
inline constexpr unsigned kMsgStatusTemplateNotRead = 40494;
inline constexpr unsigned kMsgStatusInvalidDomainEntry = 40467;
inline constexpr unsigned kMsgStatusInvalidCommandContext = 40468;
inline constexpr unsigned kMsgStatusDocumentNotGenerated = 40520;
inline constexpr unsigned kMsgStatusInvalidRepeatedSection = 40516;
inline constexpr unsigned kMsgStatusInvalidMasterSection = 40495;
inline constexpr unsigned kMsgStatusError = 40524;
inline constexpr unsigned kMsgStatusEditorError = 40501;
inline constexpr unsigned kMsgStatusItemNotRead = 40477;
inline constexpr unsigned kMsgStatusInvalidField = 40474;
inline constexpr unsigned kMsgStatusInvalidRow = 40475;
inline constexpr unsigned kMsgStatusInvalidKey = 40473;
inline constexpr unsigned kMsgStatusInvalidTable = 40472;
inline constexpr unsigned kMsgStatusLineNotRead = 40469;
inline constexpr unsigned kMsgStatusValueNotConverted = 40492;
inline constexpr unsigned kMsgStatusUnreadableForm = 40471;
inline constexpr unsigned kMsgStatusUnwritableValue = 40525;
inline constexpr unsigned kMsgStatusUnknownAttribute = 40491;
inline constexpr unsigned kMsgStatusUnusableArgument = 40490;
inline constexpr unsigned kMsgStatusInvalidCommandPart = 40488;
inline constexpr unsigned kMsgStatusEvaluationFailed = 40476;
inline constexpr unsigned kMsgStatusInvalidClass = 40487;
inline constexpr unsigned kMsgStatusSourceNotFound = 40483;
inline constexpr unsigned kMsgStatusInvalidAttribute = 40499;
inline constexpr unsigned kMsgStatusModifierMismatch = 40496;
inline constexpr unsigned kMsgStatusInvalidRelation = 40521;
inline constexpr unsigned kMsgStatusInvalidObject = 40504;
inline constexpr unsigned kMsgStatusInvalidSet = 40470;
inline constexpr unsigned kMsgStatusDomainNotCreated = 40484;
inline constexpr unsigned kMsgStatusNotOfClass = 40511;
inline constexpr unsigned kMsgStatusInvalidRequest = 40466;
inline constexpr unsigned kMsgStatusUnknownClass = 40522;
inline constexpr unsigned kMsgStatusRegionUnavailable = 40503;
inline constexpr unsigned kMsgStatusValueNotBound = 40505;
inline constexpr unsigned kMsgStatusInvalidLimit = 40519;
inline constexpr unsigned kMsgStatusNoContext = 40493;
inline constexpr unsigned kMsgStatusServerError = 40481;
inline constexpr unsigned kMsgStatusWordProcessorError = 40479;
inline constexpr unsigned kMsgStatusOperationFailed = 40480;
inline constexpr unsigned kMsgStatusNotImplemented = 40509;
inline constexpr unsigned kMsgStatusCommandFailed = 40523;
inline constexpr unsigned kMsgStatusNotAvailable = 40489;
inline constexpr unsigned kMsgStatusRemoteReportNotPrepared = 40624;
inline constexpr unsigned kMsgStatusUnsupportedValueType = 57649;
inline constexpr unsigned kMsgStatusExchangeFailed = 57650;

// Messages.
inline constexpr unsigned kMsgCannotLoad = 101;
inline constexpr unsigned kMsgInBrackets = 40007;
inline constexpr unsigned kMsgAddACommand = 40147;
inline constexpr unsigned kMsgCommentsNotCommands = 40148;
inline constexpr unsigned kMsgNoCommentsToGenerate = 40149;
inline constexpr unsigned kMsgDocumentReadOnlySaveAs = 40151;
inline constexpr unsigned kMsgDocumentNeverSaved = 40152;
inline constexpr unsigned kMsgNoCommandAtCursor = 40153;
inline constexpr unsigned kMsgNothingToDelete = 40154;
inline constexpr unsigned kMsgDeleteTheCommand = 40155;
inline constexpr unsigned kMsgOverwriteQuestion = 40156;
inline constexpr unsigned kMsgNoCommandMarks = 40157;
inline constexpr unsigned kMsgCommandOfNoKnownKind = 40158;
inline constexpr unsigned kMsgExtendedHelpFailed = 40160;
inline constexpr unsigned kMsgNoExtendedHelp = 40161;
inline constexpr unsigned kMsgCommandNotRemoved = 40162;
inline constexpr unsigned kMsgExtensionsNotLoaded = 40167;
inline constexpr unsigned kMsgDomainNotLoaded = 40168;
inline constexpr unsigned kMsgFolderNotCreated = 40170;
inline constexpr unsigned kMsgNothingToModify = 40176;
inline constexpr unsigned kMsgModifyTheCommand = 40177;
inline constexpr unsigned kMsgNoCommandInsideDisplay = 40178;
inline constexpr unsigned kMsgNoCommandAroundSelection = 40179;
inline constexpr unsigned kMsgGenerateWithoutCommand = 40180;
inline constexpr unsigned kMsgFoldersNotSet = 40185;
inline constexpr unsigned kMsgSettingsFileMissing = 40188;
inline constexpr unsigned kMsgUseEditLink = 40193;
inline constexpr unsigned kMsgWordRefusedCommand = 40194;
inline constexpr unsigned kMsgErrorInLine = 40198;
inline constexpr unsigned kMsgBoundObjectOfOtherClass = 40209;
inline constexpr unsigned kMsgAttributeDefinedTwice = 40211;
inline constexpr unsigned kMsgRelationWithoutAttribute = 40212;
inline constexpr unsigned kMsgNoDocumentWithId = 40218;
inline constexpr unsigned kMsgNoNameForId = 40219;
inline constexpr unsigned kMsgNoDocumentId = 40220;
inline constexpr unsigned kMsgNoDocumentName = 40221;
inline constexpr unsigned kMsgNoWindowForDocument = 40223;
inline constexpr unsigned kMsgNotAReference = 40227;
inline constexpr unsigned kMsgQueryOfOtherKind = 40231;
inline constexpr unsigned kMsgSaveRefused = 40234;
inline constexpr unsigned kMsgPrintPreview = 40235;
inline constexpr unsigned kMsgDocumentNotActivated = 40236;
inline constexpr unsigned kMsgClassNotInDomain = 40240;
inline constexpr unsigned kMsgNoConnectorElement = 40243;
inline constexpr unsigned kMsgNotAnObjectText = 40246;
inline constexpr unsigned kMsgNoHighestElement = 40252;
inline constexpr unsigned kMsgNoWindowShowsDocument = 40253;
inline constexpr unsigned kMsgNotRegistered = 40256;
inline constexpr unsigned kMsgReadOnly = 40257;
inline constexpr unsigned kMsgNoDocumentToRefresh = 40259;
inline constexpr unsigned kMsgNoElement = 40263;
inline constexpr unsigned kMsgMissingEnd = 40264;
inline constexpr unsigned kMsgMissingStart = 40265;
inline constexpr unsigned kMsgBatchWithoutDocument = 40268;
inline constexpr unsigned kMsgNoRelationPath = 40271;
inline constexpr unsigned kMsgNoCommandShell = 40272;
inline constexpr unsigned kMsgCommandExitStatus = 40274;
inline constexpr unsigned kMsgCommandWaitFailed = 40275;
inline constexpr unsigned kMsgCopyTargetExists = 40276;
inline constexpr unsigned kMsgCopySourceMissing = 40277;
// The copy of a linked file failed: source, destination, the system's reason.
inline constexpr unsigned kMsgCopyFailed = 62901;
inline constexpr unsigned kMsgCommandNotStarted = 40278;
inline constexpr unsigned kMsgOutputFileNotOpened = 40279;
inline constexpr unsigned kMsgOutputFileNotRead = 40280;
inline constexpr unsigned kMsgCommandFailed = 40281;
inline constexpr unsigned kMsgExtensionFileNotRead = 40282;
inline constexpr unsigned kMsgNoFieldElement = 40285;
inline constexpr unsigned kMsgNotAConnectorHandle = 40288;
inline constexpr unsigned kMsgNotAFieldHandle = 40289;
inline constexpr unsigned kMsgNotANodeHandle = 40290;
inline constexpr unsigned kMsgEmptyFileName = 40293;
inline constexpr unsigned kMsgNotAField = 40294;
inline constexpr unsigned kMsgNotANode = 40295;
inline constexpr unsigned kMsgPictureFormatUnknown = 40297;
inline constexpr unsigned kMsgNoAttributeNamed = 40302;
inline constexpr unsigned kMsgNotASelection = 40323;
inline constexpr unsigned kMsgKeywordAlreadyAttribute = 40331;
inline constexpr unsigned kMsgDomainsDiffer = 40332;
inline constexpr unsigned kMsgOtherQueryKind = 40333;
inline constexpr unsigned kMsgKeywordNeedsString = 40334;
inline constexpr unsigned kMsgNoMatchingMarker = 40338;
inline constexpr unsigned kMsgNStepNotLast = 40352;
inline constexpr unsigned kMsgNothingToHold = 40354;
inline constexpr unsigned kMsgNoDocumentGiven = 40360;
inline constexpr unsigned kMsgDocumentNotOpen = 40362;
inline constexpr unsigned kMsgNoMarkAtCursor = 40364;
inline constexpr unsigned kMsgNoElementFound = 40365;
inline constexpr unsigned kMsgNoFurtherComment = 40366;
inline constexpr unsigned kMsgSelectionNotAllowed = 40367;
inline constexpr unsigned kMsgMarkerWithoutSide = 40368;
inline constexpr unsigned kMsgSelectionRequired = 40374;
inline constexpr unsigned kMsgNotAWordDocument = 40383;
inline constexpr unsigned kMsgNoNodeElement = 40384;
inline constexpr unsigned kMsgNotAConnector = 40385;
inline constexpr unsigned kMsgConnectorSiblingOfOther = 40387;
inline constexpr unsigned kMsgFieldSiblingOfOther = 40388;
inline constexpr unsigned kMsgNoEnclosingCommand = 40390;
inline constexpr unsigned kMsgNotACommandElement = 40392;
inline constexpr unsigned kMsgNotFound = 40394;
// %1: a relation a path names on a class that only a base class of it has;
// %2: the path that names it through the base classes.
inline constexpr unsigned kMsgRelationOfBaseClass = 40446;
inline constexpr unsigned kMsgNotAFileSystemClass = 40398;
inline constexpr unsigned kMsgNotAFileSystemDomain = 40399;
inline constexpr unsigned kMsgNotAClassToken = 40400;
inline constexpr unsigned kMsgEmptyArgument = 40402;
inline constexpr unsigned kMsgNoArgumentsToDisplay = 40404;
inline constexpr unsigned kMsgObjectWithoutArguments = 40405;
inline constexpr unsigned kMsgUndefinedObject = 40407;
inline constexpr unsigned kMsgRepeatAcrossRows = 40412;
inline constexpr unsigned kMsgFirstArgumentNotAFile = 40417;
inline constexpr unsigned kMsgSaveFailed = 40418;
inline constexpr unsigned kMsgNoConstructorFits = 40419;
inline constexpr unsigned kMsgSelectionAtEndMark = 40420;
inline constexpr unsigned kMsgNoActiveDocument = 40421;
inline constexpr unsigned kMsgNotSupported = 40423;
inline constexpr unsigned kMsgPictureSizeMissing = 40424;
inline constexpr unsigned kMsgPictureUnitMissing = 40425;
inline constexpr unsigned kMsgPictureNameMissing = 40426;
inline constexpr unsigned kMsgCommandCompleted = 40430;
inline constexpr unsigned kMsgTableTooLong = 40432;
inline constexpr unsigned kMsgNoTemporaryFile = 40435;
inline constexpr unsigned kMsgFileNotOpened = 40443;
inline constexpr unsigned kMsgPathLeadsNowhere = 40448;
inline constexpr unsigned kMsgOperatorNotValid = 40449;
inline constexpr unsigned kMsgTestedValueUndefined = 40450;
inline constexpr unsigned kMsgNoCommandText = 40454;
inline constexpr unsigned kMsgWrongClass = 40455;
inline constexpr unsigned kMsgMasterSectionCaption = 40047;
inline constexpr unsigned kMsgMasterNotGenerated = 40459;
// The report document: an open document that the new report would replace
// holds unsaved changes (the question, and the run's status after a No).
inline constexpr unsigned kMsgDiscardOpenReport = 40640;
inline constexpr unsigned kMsgOpenReportKept = 40641;
// Another open document has the template's name in another folder: windows
// are found by name, so the run stops.
inline constexpr unsigned kMsgSameNameOpenElsewhere = 62800;
// A run whose result is not kept: a report that failed (%1 why; or %2 why,
// the earlier one %1 kept), and a run in the document that was cancelled
// (%2 where) or failed (%2 why), %1 the document, left as it was.
inline constexpr unsigned kMsgNoReportMade = 62810;
inline constexpr unsigned kMsgEarlierReportKept = 62811;
inline constexpr unsigned kMsgCancelledDocumentKept = 62812;
inline constexpr unsigned kMsgFailedDocumentKept = 62813;
// A cancelled report (%2 where it stopped) is kept beside the report under a
// name of its own: with the earlier report %1 kept and what was written in
// %3; with no earlier report and what was written in %1. Cancelled before
// the report was made (%1 where). Why a run made nothing when neither a
// marker nor its status says.
inline constexpr unsigned kMsgCancelledEarlierReportKept = 62814;
inline constexpr unsigned kMsgCancelledNoReport = 62815;
inline constexpr unsigned kMsgCancelledNothingMade = 62816;
inline constexpr unsigned kMsgRunStoppedEarly = 62817;
// A report whose run failed once it had written some of it (%2 why) is kept
// beside the report under a name of its own, as a cancelled one is: with
// the earlier report %1 kept and what was written in %3; with no earlier
// report and what was written in %1 (%1 why, %2 where).
inline constexpr unsigned kMsgFailedEarlierReportKept = 62820;
inline constexpr unsigned kMsgFailedNoReport = 62821;
// A web page that was not put in place (%2 why, or %1 why with nothing
// kept) leaves the earlier page %1 as it was; what the run wrote is kept
// beside it (%3, or %2 with no earlier page). Cancelled: the same without
// the reason. Where the page's errors are listed (%1).
inline constexpr unsigned kMsgFailedEarlierPageKept = 62822;
inline constexpr unsigned kMsgFailedNoPage = 62823;
inline constexpr unsigned kMsgCancelledEarlierPageKept = 62824;
inline constexpr unsigned kMsgCancelledNoPage = 62825;
inline constexpr unsigned kMsgNoPageMade = 62826;
inline constexpr unsigned kMsgPageErrorsListed = 62827;
// A run that ended early (process %1) left the copy of the document %2 as
// it was before that run: it is now %3. A previous copy that could not
// take its name (%1 the name, %2 why): the document as it was is in %3.
inline constexpr unsigned kMsgLeftCopyKept = 62828;
inline constexpr unsigned kMsgCopyNotInPlace = 62829;
// An OPEN's stored text does not read before a run: no domain of its name
// (%1) is registered, or the reader's reason (%1).
inline constexpr unsigned kMsgOpenDomainUnknown = 62818;
inline constexpr unsigned kMsgOpenDoesNotRead = 62819;
// A picture of a report could not be copied into the folder beside it
// (%1: the copy's name, %2: the folder, %3: the system's reason).
inline constexpr unsigned kMsgPictureNotKept = 62900;
// The parts of a condition, in the template writer's words, for the
// reader's statuses that name the grammar's classes.
inline constexpr unsigned kMsgWordsComparisonOperator = 62930;
inline constexpr unsigned kMsgWordsComparedTypes = 62931;
inline constexpr unsigned kMsgWordsLogical = 62932;
inline constexpr unsigned kMsgWordsIsTest = 62933;
inline constexpr unsigned kMsgWordsInList = 62934;
inline constexpr unsigned kMsgWordsParenthesis = 62935;
inline constexpr unsigned kMsgWordsNot = 62936;
inline constexpr unsigned kMsgWordsCondition = 62937;
inline constexpr unsigned kMsgWordsNoAttribute = 62940;
// A command's relation or domain that is not there, named with its place.
inline constexpr unsigned kMsgClassHasNoRelation = 62938;
// A step that must lead to one object names a list (n-ary) relation.
inline constexpr unsigned kMsgListRelationWhereOneObject = 62941;
inline constexpr unsigned kMsgNoDomainNamed = 62939;
inline constexpr unsigned kMsgProgressTitle = 40462;
inline constexpr unsigned kMsgValueEndsOtherwise = 40460;
inline constexpr unsigned kMsgNoArgumentsToWrite = 40461;
inline constexpr unsigned kMsgNoWebPageGenerator = 40534;
inline constexpr unsigned kMsgProgramNotStarted = 40536;
inline constexpr unsigned kMsgFileStatusFailed = 40537;
// The legacy domain libraries and their schema files (40213 and 40433 serve
// the data-services domains too).
inline constexpr unsigned kMsgSurplusDecomposeLine = 40196;
inline constexpr unsigned kMsgNotExternalObject = 40213;
inline constexpr unsigned kMsgDomainExists = 40215;
inline constexpr unsigned kMsgArgumentNameMismatch = 40239;
inline constexpr unsigned kMsgDomainLibraryNotFound = 40249;
inline constexpr unsigned kMsgDomainLibraryNotLoaded = 40250;
inline constexpr unsigned kMsgDomainFileNotRead = 40260;
inline constexpr unsigned kMsgArgumentSectionTwice = 40262;
inline constexpr unsigned kMsgNoObjectGiven = 40319;
inline constexpr unsigned kMsgDomainLibraryWithoutQuery = 40355;
inline constexpr unsigned kMsgNoKeyReturned = 40356;
inline constexpr unsigned kMsgNoPictureReturned = 40357;
inline constexpr unsigned kMsgAttributeTypeNotServed = 40389;
inline constexpr unsigned kMsgPersistentIdType = 40406;
inline constexpr unsigned kMsgSchemaSyntaxError = 40431;
inline constexpr unsigned kMsgTooManyDomainLibraries = 40444;
inline constexpr unsigned kMsgUnknownConstructionKind = 40453;
inline constexpr unsigned kMsgHomeFolderNotSet = 62950;
inline constexpr unsigned kMsgDeleteOpenTitle = 54000;
inline constexpr unsigned kMsgDeleteDisplayTitle = 54001;
inline constexpr unsigned kMsgDeleteRepeatTitle = 54002;
inline constexpr unsigned kMsgDeleteLimitTitle = 54003;
inline constexpr unsigned kMsgChooseFileOrFolder = 54601;
inline constexpr unsigned kMsgChooseFolder = 54602;
// The labels of the generator's four options, in the order of their boxes.
inline constexpr unsigned kMsgGeneratorOptionProcess = 54606;
inline constexpr unsigned kMsgGeneratorOptionSecond = 54607;
inline constexpr unsigned kMsgGeneratorOptionThird = 54608;
inline constexpr unsigned kMsgGeneratorOptionFourth = 54609;
inline constexpr unsigned kMsgAddCommandCaption = 54623;
inline constexpr unsigned kMsgOpenText = 54800;
inline constexpr unsigned kMsgDisplayText = 54801;
inline constexpr unsigned kMsgRepeatOver = 54802;
inline constexpr unsigned kMsgChained = 54803;
inline constexpr unsigned kMsgAlongPath = 54804;
inline constexpr unsigned kMsgRepeatCondition = 54805;
inline constexpr unsigned kMsgRepeatSortKeys = 54806;
inline constexpr unsigned kMsgLimitText = 54807;
inline constexpr unsigned kMsgLimitWrapper = 54808;
inline constexpr unsigned kMsgOmitText = 54809;
inline constexpr unsigned kMsgOtherwiseText = 54810;
inline constexpr unsigned kMsgLimitCondition = 54811;
inline constexpr unsigned kMsgDataServiceError = 55400;
inline constexpr unsigned kMsgBridgeNotAvailable = 55401;
inline constexpr unsigned kMsgBridgeRelatedObject = 55406;
inline constexpr unsigned kMsgBridgeRelatedObjects = 55407;
inline constexpr unsigned kMsgBridgeShowingObject = 55408;
inline constexpr unsigned kMsgBridgeToolDeclined = 55409;
inline constexpr unsigned kMsgBridgeObjectArguments = 55404;
inline constexpr unsigned kMsgBridgeFindingRoot = 55410;
inline constexpr unsigned kMsgBridgeRefreshingDomain = 55411;
inline constexpr unsigned kMsgBridgeCleaningDomain = 55412;
inline constexpr unsigned kMsgUnexpectedError = 55402;
// "while opening an object of the remote data bridge.": a failure of an OPEN
// outside the bridge's resolving of its locator, a cancelled log-in among them.
inline constexpr unsigned kMsgBridgeOpeningObject = 55403;
inline constexpr unsigned kMsgBridgeReadingValue = 55405;
inline constexpr unsigned kMsgBridgeRenderingPicture = 55413;
inline constexpr unsigned kMsgBridgeMakingClass = 55418;
inline constexpr unsigned kMsgBridgeDefiningAttribute = 55420;
inline constexpr unsigned kMsgBridgeDefiningRelation = 55421;
inline constexpr unsigned kMsgBridgeReadingArguments = 55422;
inline constexpr unsigned kMsgBridgeCollectingMembers = 55424;
inline constexpr unsigned kMsgBridgeWalkingTypes = 55425;
inline constexpr unsigned kMsgBridgeResolvingLocator = 55415;
inline constexpr unsigned kMsgBridgeLoadingDomains = 55416;
inline constexpr unsigned kMsgBridgeLoadingSchema = 55427;
inline constexpr unsigned kMsgBridgeNoArtifact = 55428;
inline constexpr unsigned kMsgBridgeAnswerLacks = 55429;
inline constexpr unsigned kMsgBridgeReadingId = 55430;
inline constexpr unsigned kMsgBridgeMonikerFailed = 55432;
inline constexpr unsigned kMsgBridgePictureOutsideFolder = 55436;
inline constexpr unsigned kMsgBridgeNoUnitsPerInch = 55437;
inline constexpr unsigned kMsgInConditionFilter = 55431;
inline constexpr unsigned kMsgPlaceholdersBeforeGenerating = 55433;
inline constexpr unsigned kMsgPlaceholdersBeforeVisiting = 55434;
inline constexpr unsigned kMsgNoWebPageFromWoa = 55435;
inline constexpr unsigned kMsgUnexpectedWordError = 56020;
inline constexpr unsigned kMsgUpgradeQuestion = 57648;
inline constexpr unsigned kMsgNoHelpForTopic = 58001;
inline constexpr unsigned kMsgHelpFileNotFound = 58002;
inline constexpr unsigned kMsgLoginCaption = 58122;
inline constexpr unsigned kMsgLoginRefused = 58129;
// The OPEN editor's extra row for the domain whose first argument takes the
// form "A::B": the domain's alias, that argument's alias, the row's name,
// and what the row refuses. The first three are an installation's to name
// in its vorm.rsc; the shipped one names no such domain, and no shipped
// domain takes that form, so they have no text there.
inline constexpr unsigned kMsgExtraRowDomain = 60035;
inline constexpr unsigned kMsgExtraRowArgument = 58124;
inline constexpr unsigned kMsgExtraArgumentRow = 58123;
inline constexpr unsigned kMsgExtraRowTakesNoReference = 40539;
inline constexpr unsigned kMsgExtraRowNeedsLiteralArgument = 40540;
inline constexpr unsigned kMsgCommandsAreComments = 58143;
inline constexpr unsigned kMsgBoxCaption = 58144;
// The caption of the web-page generator's message boxes.
inline constexpr unsigned kMsgWebPageCaption = 54630;

// The document generator: its questions, progress texts and the markers of
// the template's commands that cannot be generated.
inline constexpr unsigned kMsgSaveBeforeReportQuestion = 40026;
inline constexpr unsigned kMsgSaveBeforeGenerateQuestion = 40027;
inline constexpr unsigned kMsgArgumentPathMissing = 40046;
inline constexpr unsigned kMsgGeneratingDocument = 40065;
inline constexpr unsigned kMsgLinkImageNotWritten = 40069;
inline constexpr unsigned kMsgContextNotEstablished = 40075;
inline constexpr unsigned kMsgEvaluatingRepeat = 40089;
inline constexpr unsigned kMsgFieldNotEvaluated = 40090;
inline constexpr unsigned kMsgGenerateProgressDocument = 40093;
inline constexpr unsigned kMsgGenerateProgressReport = 40094;
inline constexpr unsigned kMsgGenerateProgressStart = 40095;
inline constexpr unsigned kMsgGeneratingReport = 40113;
inline constexpr unsigned kMsgOmitMasterNotFound = 40134;
inline constexpr unsigned kMsgLimitNotEvaluated = 40142;
inline constexpr unsigned kMsgGeneratedReportRefused = 40150;
inline constexpr unsigned kMsgOpenNotReadAt = 40191;
inline constexpr unsigned kMsgRememberedOpenNotRead = 40192;
inline constexpr unsigned kMsgLinksInReportMaster = 40199;
inline constexpr unsigned kMsgLimitNotRead = 40206;
inline constexpr unsigned kMsgImageNamesNoObject = 40207;
inline constexpr unsigned kMsgOpenInLinkNotRead = 40208;
inline constexpr unsigned kMsgRepeatNotRead = 40210;
inline constexpr unsigned kMsgLinkTextMissing = 40224;
inline constexpr unsigned kMsgLimitExcludesElement = 40283;
inline constexpr unsigned kMsgElementInsideRepeat = 40326;
inline constexpr unsigned kMsgNoActiveSection = 40335;
inline constexpr unsigned kMsgLinkOutsideMaster = 40336;
inline constexpr unsigned kMsgMasterBeforeMasterEnd = 40339;
inline constexpr unsigned kMsgLimitEndMissing = 40344;
inline constexpr unsigned kMsgRepeatInsideLink = 40345;
inline constexpr unsigned kMsgMasterEndMissing = 40346;
inline constexpr unsigned kMsgRegionEndMissing = 40347;
inline constexpr unsigned kMsgEndLimitWithoutLimit = 40348;
inline constexpr unsigned kMsgEndLinkWithoutLink = 40349;
inline constexpr unsigned kMsgUserTableChanged = 40351;
inline constexpr unsigned kMsgMasterWithoutRepeat = 40372;
inline constexpr unsigned kMsgOpenNotBound = 40386;
inline constexpr unsigned kMsgRepeatWithoutLink = 40408;
inline constexpr unsigned kMsgRepeatOutsideMaster = 40415;
inline constexpr unsigned kMsgLimitNotEvaluatedHere = 40439;
inline constexpr unsigned kMsgRepeatNotEvaluated = 40441;
inline constexpr unsigned kMsgLimitEndNotFound = 40445;
inline constexpr unsigned kMsgCommandOutOfPlace = 40458;
inline constexpr unsigned kMsgGenerationEnded = 40535;
inline constexpr unsigned kMsgLoadingSchemas = 52007;
inline constexpr unsigned kMsgPictureNotEvaluated = 40076;
inline constexpr unsigned kMsgFieldNotReadable = 40205;
inline constexpr unsigned kMsgStrayDisplayEnd = 40342;
inline constexpr unsigned kMsgDisplayWithoutEnd = 40343;
inline constexpr unsigned kMsgDisplayEndsAnother = 40457;
// The editors' scope at the cursor while a command is changed.
inline constexpr unsigned kMsgNoCommandToChange = 40204;
inline constexpr unsigned kMsgRepeatWithoutMaster = 40411;
// The data-services domains.
inline constexpr unsigned kMsgNotExactlyOneRelated = 40433;
inline constexpr unsigned kMsgOpenNotEvaluated = 40440;
inline constexpr unsigned kMsgDataServicesComError = 55300;
inline constexpr unsigned kMsgDataServicesNotCreated = 55301;
inline constexpr unsigned kMsgDataServicesUnexpected = 55302;
inline constexpr unsigned kMsgLoginCancelled = 55303;
inline constexpr unsigned kMsgWhileListingArguments = 55304;
inline constexpr unsigned kMsgWhileFindingRelated = 55306;
inline constexpr unsigned kMsgWhileShowingArtifact = 55308;
inline constexpr unsigned kMsgArtifactNotShown = 55309;
inline constexpr unsigned kMsgWhileLoadingDomains = 55316;
inline constexpr unsigned kMsgArtifactNotFound = 55328;
inline constexpr unsigned kMsgMissingInRenderResult = 55329;
inline constexpr unsigned kMsgUserDataNotSet = 55340;
inline constexpr unsigned kMsgPictureOutsideFolder = 55341;
inline constexpr unsigned kMsgSilentLoginRefused = 55342;
inline constexpr unsigned kMsgTempFolderNotMade = 55343;
inline constexpr unsigned kMsgKdviDomainNotLoaded = 58131;
inline constexpr unsigned kMsgDomainNotInitialised = 58133;
inline constexpr unsigned kMsgAttributeNotRead = 58134;
inline constexpr unsigned kMsgRelatedNotRead = 58135;
inline constexpr unsigned kMsgIdentifierNotRead = 58136;
inline constexpr unsigned kMsgDomainNotCleaned = 58137;
inline constexpr unsigned kMsgRenderResultUnreadable = 58138;

// The generator's message documents and reports, its table formats and the
// values asked at generation time.
inline constexpr unsigned kMsgAddErrorSummary = 40001;
inline constexpr unsigned kMsgGenerationMessagesTitle = 40033;
inline constexpr unsigned kMsgUpgradeMessagesTitle = 40034;
inline constexpr unsigned kMsgLinkConversionMessagesTitle = 40035;
inline constexpr unsigned kMsgValueChangesTitle = 40048;
inline constexpr unsigned kMsgTableFormatsRecorded = 40106;
inline constexpr unsigned kMsgTableFormatsRestored = 40107;
inline constexpr unsigned kMsgConvertedLinksTitle = 40144;
inline constexpr unsigned kMsgMessageDocumentNotOpened = 40255;
inline constexpr unsigned kMsgUpdateChangesTitle = 52000;
inline constexpr unsigned kMsgUpdateMessagesTitle = 52001;
inline constexpr unsigned kMsgValueChanged = 52002;
inline constexpr unsigned kMsgSourceEntered = 52003;
inline constexpr unsigned kMsgSourceLeft = 52004;
inline constexpr unsigned kMsgErrorLinkNotMade = 52005;
inline constexpr unsigned kMsgReportLinePrefix = 52006;
inline constexpr unsigned kMsgPromptAttributeHeader = 54615;
inline constexpr unsigned kMsgPromptOperatorHeader = 54616;
inline constexpr unsigned kMsgPromptValueHeader = 54617;
inline constexpr unsigned kMsgPromptCaption = 54627;
inline constexpr unsigned kMsgPromptInstructions = 54628;
inline constexpr unsigned kMsgPromptValueMissing = 54629;
inline constexpr unsigned kMsgRepeatCommandKind = 56002;
inline constexpr unsigned kMsgLimitCommandKind = 56003;

// Names rather than messages.
inline constexpr unsigned kResProductName = 100;
// The word processor's command names of the add-in's exports.
inline constexpr unsigned kResCommandAboutVorm = 566;
inline constexpr unsigned kResCommandVormHelp = 567;
inline constexpr unsigned kResCommandVormOptions = 568;
inline constexpr unsigned kResCommandGettingStarted = 569;
inline constexpr unsigned kResCommandGenerateDoc = 570;
inline constexpr unsigned kResCommandGenerateReport = 571;
inline constexpr unsigned kResCommandGenerateSection = 572;
inline constexpr unsigned kResCommandGenerateBatch = 573;
inline constexpr unsigned kResCommandUpgradeDocument = 574;
inline constexpr unsigned kResCommandRefreshDomains = 575;
inline constexpr unsigned kResCommandSectionWizard = 576;
inline constexpr unsigned kResCommandAddVormCommand = 577;
inline constexpr unsigned kResCommandModifyVormCommand = 578;
inline constexpr unsigned kResCommandDeleteVormCommand = 579;
inline constexpr unsigned kResCommandEditVormLink = 580;
inline constexpr unsigned kResCommandVisitSource = 581;
inline constexpr unsigned kResCommandAdjustVormLinks = 582;
inline constexpr unsigned kResCommandSelElement = 583;
inline constexpr unsigned kResCommandShowCommands = 584;
inline constexpr unsigned kResCommandOnExtHelp = 585;
inline constexpr unsigned kResCommandCommandsVisible = 586;
inline constexpr unsigned kResCommandSetShowCommands = 588;
inline constexpr unsigned kResCommandQYXHelp = 589;
inline constexpr unsigned kResCommandRemoteReportWizard = 590;
// Settings, document properties, environment variables, keys and files.
inline constexpr unsigned kResSuffixSettingName = 54664;
inline constexpr unsigned kResReportPropertyName = 56021;
inline constexpr unsigned kResBatchReportPropertyValue = 56022;
inline constexpr unsigned kResReportPropertyValue = 56023;
inline constexpr unsigned kResHomeVariable = 57000;
inline constexpr unsigned kResResourceVariable = 57001;
inline constexpr unsigned kResUserDataVariable = 57002;
inline constexpr unsigned kResRegistryKey = 57003;
inline constexpr unsigned kResSettingsSection = 57004;
inline constexpr unsigned kResBridgeProgId = 57005;
inline constexpr unsigned kResSettingsFileName = 57100;
inline constexpr unsigned kResResourceFileName = 57103;
inline constexpr unsigned kResLogFileName = 57104;
inline constexpr unsigned kResHelpFolder = 57105;
inline constexpr unsigned kResHelpIndexFileName = 57106;
inline constexpr unsigned kResHelpIndexSection = 57107;
// The command builder: its pairing report, its tree and its schema list.
inline constexpr unsigned kMsgBuilderAttributeNotOnPath = 40036;
inline constexpr unsigned kMsgBuilderRelationNotOnPath = 40037;
inline constexpr unsigned kMsgBuilderEditPaneFailed = 40042;
inline constexpr unsigned kMsgBuilderListPaneFailed = 40043;
inline constexpr unsigned kMsgBuilderPanesFailed = 40044;
inline constexpr unsigned kMsgBuilderTreePaneFailed = 40045;
inline constexpr unsigned kMsgBuilderEndFirst = 40159;
inline constexpr unsigned kMsgBuilderPairingProblems = 40184;
inline constexpr unsigned kMsgBuilderStartNotFound = 40189;
inline constexpr unsigned kMsgBuilderPairingFine = 40190;
inline constexpr unsigned kMsgBuilderClassNotFound = 40305;
inline constexpr unsigned kMsgBuilderDomainNotFound = 40306;
inline constexpr unsigned kMsgBuilderNotATemplate = 40463;
inline constexpr unsigned kMsgBuilderSaveBeforeExport = 40527;
inline constexpr unsigned kMsgBuilderTitle = 55100;
inline constexpr unsigned kMsgBuilderAllClassesHeading = 55101;
inline constexpr unsigned kMsgBuilderSourceHeading = 55102;
inline constexpr unsigned kMsgBuilderExportTitle = 55103;
inline constexpr unsigned kMsgBuilderSubclassTitle = 55104;
inline constexpr unsigned kMsgBuilderSubclassPrompt = 55106;
inline constexpr unsigned kMsgBuilderMasterProblems = 55200;
inline constexpr unsigned kMsgBuilderMasterAfterOpenEnd = 55201;
inline constexpr unsigned kMsgBuilderMasterRepeatUnclosed = 55202;
inline constexpr unsigned kMsgBuilderMasterWithoutRepeat = 55203;
inline constexpr unsigned kMsgBuilderRepeatBeforeOpenEnd = 55204;
inline constexpr unsigned kMsgBuilderRepeatMasterUnclosed = 55205;
inline constexpr unsigned kMsgBuilderRepeatWithoutMaster = 55206;
inline constexpr unsigned kMsgBuilderUnmatchedEnds = 55207;
inline constexpr unsigned kMsgBuilderUnclosedStart = 55208;
inline constexpr unsigned kMsgBuilderEditorsMissing = 55209;
inline constexpr unsigned kMsgBuilderPathNameUnknown = 55210;
inline constexpr unsigned kMsgOpenCommandKind = 56000;
inline constexpr unsigned kMsgDisplayCommandKind = 56001;
inline constexpr unsigned kMsgMasterCommandKind = 56004;
inline constexpr unsigned kMsgOtherCommandKind = 56005;
// The keys of the help topics.
inline constexpr unsigned kResTopicContents = 60000;
inline constexpr unsigned kResTopicPromptValues = 60018;
inline constexpr unsigned kResTopicGeneratorOptions = 60006;
inline constexpr unsigned kResTopicEditLink = 60007;
inline constexpr unsigned kResTopicAdjustLinks = 60008;
inline constexpr unsigned kResTopicAddCommand = 60009;
inline constexpr unsigned kResTopicDeleteCommand = 60010;
inline constexpr unsigned kResTopicMasterSection = 60011;
inline constexpr unsigned kResTopicCommandBuilder = 60012;
inline constexpr unsigned kResTopicBuilderOpen = 60013;
inline constexpr unsigned kResTopicBuilderDisplay = 60014;
inline constexpr unsigned kResTopicBuilderRepeat = 60015;
inline constexpr unsigned kResTopicBuilderLimit = 60016;
inline constexpr unsigned kResTopicBuilderOmit = 60017;
inline constexpr unsigned kResTopicGettingStarted = 60021;
inline constexpr unsigned kResTopicWritingTemplates = 60022;
inline constexpr unsigned kResTopicCommands = 60023;
inline constexpr unsigned kResTopicOpenCommand = 60024;
inline constexpr unsigned kResTopicDisplayCommand = 60025;
inline constexpr unsigned kResTopicRepeatCommand = 60026;
inline constexpr unsigned kResTopicLimitCommand = 60027;
inline constexpr unsigned kResTopicMasterCommand = 60028;
inline constexpr unsigned kResTopicLinkCommand = 60029;
inline constexpr unsigned kResTopicDomains = 60030;
inline constexpr unsigned kResTopicGeneratingReports = 60032;
inline constexpr unsigned kResTopicWebPages = 60033;
inline constexpr unsigned kResTopicSettings = 60034;
inline constexpr unsigned kResTopicRemoteReports = 60037;

// The command editors and their shared controls.
inline constexpr unsigned kMsgContinueWithNewCommand = 40020;
inline constexpr unsigned kMsgArgumentValueMissing = 40030;
inline constexpr unsigned kMsgEnterCommandName = 40032;
inline constexpr unsigned kMsgNoCurrentFolder = 40039;
inline constexpr unsigned kMsgChosenClassMissing = 40303;
inline constexpr unsigned kMsgArgumentNotInClass = 40304;
inline constexpr unsigned kMsgChosenDomainMissing = 40310;
inline constexpr unsigned kMsgOpenNotAllowedHere = 40312;
inline constexpr unsigned kMsgOpenNotRead = 40318;
inline constexpr unsigned kMsgCommandTextTooLong = 40337;
inline constexpr unsigned kMsgCommandNameEmpty = 40358;
inline constexpr unsigned kMsgCommandNameHasBlank = 40377;
// Every editor's store at a cursor on no command of its kind.
inline constexpr unsigned kMsgNoCommandOfKindAtCursor = 40393;
inline constexpr unsigned kMsgPromptCannotCancel = 54603;
inline constexpr unsigned kMsgPromptExplanation = 54604;
inline constexpr unsigned kMsgOpenPromptCaption = 54605;
inline constexpr unsigned kMsgArgumentColumn = 54618;
inline constexpr unsigned kMsgValueKindColumn = 54619;
inline constexpr unsigned kMsgValueColumn = 54620;
inline constexpr unsigned kMsgLiteralValue = 54621;
inline constexpr unsigned kMsgReferenceValue = 54622;
inline constexpr unsigned kMsgBrowseForWhat = 54670;
inline constexpr unsigned kMsgBrowseForFile = 54671;
inline constexpr unsigned kMsgBrowseForFolder = 54672;
inline constexpr unsigned kResPathSeparator = 56008;
inline constexpr unsigned kResTopicOpenPrompt = 60004;
inline constexpr unsigned kResTopicOpenEditor = 60005;
// The LIMIT and REPEAT editors, their condition and sort-key grids.
inline constexpr unsigned kMsgDisplayContinueWithNew = 40017;
inline constexpr unsigned kMsgLimitContinueWithNew = 40019;
inline constexpr unsigned kMsgRepeatContinueWithNew = 40021;
inline constexpr unsigned kMsgEnterObjectsName = 40031;
inline constexpr unsigned kMsgConditionRowIncomplete = 40053;
inline constexpr unsigned kMsgSortKeyRowInvalid = 40054;
inline constexpr unsigned kMsgComparisonTypesDiffer = 40202;
inline constexpr unsigned kMsgRepeatTextNotParsed = 40203;
inline constexpr unsigned kMsgOmitNotEditable = 40216;
inline constexpr unsigned kMsgConditionPathNotResolved = 40245;
inline constexpr unsigned kMsgOfSourceInScope = 40247;
inline constexpr unsigned kMsgStoredClassDiffers = 40291;
inline constexpr unsigned kMsgSortKeyNotResolved = 40307;
inline constexpr unsigned kMsgConditionAttributeMissing = 40311;
inline constexpr unsigned kMsgSelfNotResolved = 40315;
inline constexpr unsigned kMsgConditionRowInvalid = 40320;
inline constexpr unsigned kMsgNoClassChosen = 40322;
inline constexpr unsigned kMsgPathNotResolved = 40325;
inline constexpr unsigned kMsgIsSourceUnknown = 40327;
inline constexpr unsigned kMsgNoSourceChosen = 40328;
inline constexpr unsigned kMsgStoredRegionNotRead = 40329;
inline constexpr unsigned kMsgOmitWithoutRepeat = 40359;
inline constexpr unsigned kMsgClassNotOnPath = 40363;
inline constexpr unsigned kMsgOtherwiseWithoutRepeat = 40369;
inline constexpr unsigned kMsgRepeatTextNotRead = 40370;
inline constexpr unsigned kMsgRepeatNameEmpty = 40373;
inline constexpr unsigned kMsgNoSourceInScope = 40376;
inline constexpr unsigned kMsgRepeatNameHasBlank = 40378;
inline constexpr unsigned kMsgLimitNameHasBlank = 40379;
inline constexpr unsigned kMsgLimitNameEmpty = 40380;
inline constexpr unsigned kMsgSourceNotInScope = 40428;
inline constexpr unsigned kMsgRepeatEditorTitle = 54006;
inline constexpr unsigned kMsgSortAttributeColumn = 54610;
inline constexpr unsigned kMsgNumericOrder = 54611;
inline constexpr unsigned kMsgTextOrder = 54612;
inline constexpr unsigned kMsgReverseColumn = 54613;
inline constexpr unsigned kMsgFoldCaseColumn = 54614;
inline constexpr unsigned kMsgPromptColumn = 54626;
inline constexpr unsigned kMsgPromptedValueFixed = 54632;
inline constexpr unsigned kMsgIsCannotBePrompted = 54633;
inline constexpr unsigned kMsgToggleOn = 56006;
inline constexpr unsigned kMsgToggleOff = 56007;
inline constexpr unsigned kMsgConditionNotInRows = 61100;
inline constexpr unsigned kMsgPromptNeedsText = 61101;
inline constexpr unsigned kMsgDropHiddenParts = 61103;
inline constexpr unsigned kResTopicRepeatEditor = 60001;
inline constexpr unsigned kResTopicLimitEditor = 60002;
// The DISPLAY-command editor (with kMsgStoredClassDiffers, kMsgOfSourceInScope
// and kMsgSourceNotInScope of the region editors).
inline constexpr unsigned kMsgNoFieldSource = 40284;
inline constexpr unsigned kMsgFieldHasNoAttribute = 40301;
inline constexpr unsigned kMsgFieldTextEmpty = 40313;
inline constexpr unsigned kMsgFieldPathMissing = 40314;
inline constexpr unsigned kMsgPictureHeightInvalid = 40316;
inline constexpr unsigned kMsgChosenAttributeMissing = 40321;
inline constexpr unsigned kMsgPictureWidthInvalid = 40330;
inline constexpr unsigned kMsgFormatNotForType = 40350;
inline constexpr unsigned kMsgDisplayKindUnknown = 40447;
inline constexpr unsigned kMsgDisplayEditorTitle = 54005;
inline constexpr unsigned kResTopicDisplayEditor = 60003;
inline constexpr unsigned kMsgDisplayNotRead = 61200;
// The LINK dialogs and the generation road of the editors.
inline constexpr unsigned kMsgProcessFinished = 40002;
inline constexpr unsigned kMsgProcessStopped = 40003;
inline constexpr unsigned kMsgLinksAdjusted = 40010;
inline constexpr unsigned kMsgNoLinkObjectNamed = 40011;
inline constexpr unsigned kMsgLinksNotAdjusted = 40013;
inline constexpr unsigned kMsgChooseLinkObject = 40014;
inline constexpr unsigned kMsgNoDocumentForLinks = 40015;
inline constexpr unsigned kMsgEditLinkTitle = 54008;
inline constexpr unsigned kMsgAdjustingLinks = 54010;
inline constexpr unsigned kMsgAdjustLinksTitle = 54011;
inline constexpr unsigned kMsgNotBuiltYet = 61202;
// The About and options dialogs, the getting-started wizard and the report
// template chooser.
inline constexpr unsigned kMsgFolderSettingMissing = 40041;
inline constexpr unsigned kMsgWizardWelcomeTitle = 40049;
inline constexpr unsigned kMsgWizardTemplateTitle = 40050;
inline constexpr unsigned kMsgWizardSaveTitle = 40051;
inline constexpr unsigned kMsgWizardGenerateTitle = 40052;
inline constexpr unsigned kMsgReportDomainUnknown = 40538;
inline constexpr unsigned kMsgAboutCaption = 54624;
inline constexpr unsigned kMsgAboutNotice = 54625;
inline constexpr unsigned kMsgAboutBuild = 54634;
inline constexpr unsigned kMsgAboutFileHeading = 54635;
inline constexpr unsigned kMsgAboutVersionHeading = 54636;
inline constexpr unsigned kMsgOptionsCaption = 54640;
inline constexpr unsigned kMsgOptionsFoldersTab = 54641;
inline constexpr unsigned kMsgOptionsGeneralTab = 54643;
inline constexpr unsigned kMsgFolderNameInvalid = 54644;
inline constexpr unsigned kMsgFileNameInvalid = 54645;
inline constexpr unsigned kMsgOptionsNotWritten = 54646;
inline constexpr unsigned kMsgChooserHint = 55000;
inline constexpr unsigned kMsgChooserHideHint = 55001;
inline constexpr unsigned kMsgChooserHideButton = 55002;
inline constexpr unsigned kMsgChooserDoneButton = 55003;
inline constexpr unsigned kMsgChooserTitleHeading = 55004;
inline constexpr unsigned kMsgChooserHiddenHeading = 55005;
inline constexpr unsigned kMsgChooserCaption = 55006;
inline constexpr unsigned kMsgWizardGenerateText = 55007;
inline constexpr unsigned kMsgWizardWelcomeText = 55008;
inline constexpr unsigned kMsgSuiteAboutFailed = 57600;
inline constexpr unsigned kMsgAboutCopyright = 60036;
// The options of vorm.ini that the options dialog edits: its section and the
// settings it writes there (the setting store reads the same section).
inline constexpr unsigned kResOptionsSection = 54661;
inline constexpr unsigned kResOptimizeSettingName = 54662;
inline constexpr unsigned kResReportSuffixSettingName = 54663;
inline constexpr unsigned kResSaveGraphicsSettingName = 54665;
inline constexpr unsigned kResReportFolderSettingName = 54666;
inline constexpr unsigned kResTemplatePathSettingName = 54668;
inline constexpr unsigned kResMaxRepeatSettingName = 54669;
inline constexpr unsigned kResTopicOptions = 60019;
inline constexpr unsigned kResTopicReportTemplates = 60020;
// The last line of a report whose generation the user cancelled.
inline constexpr unsigned kMsgReportCancelled = 61001;
// Where a cancelled run stood, the insert of kMsgReportCancelled.
inline constexpr unsigned kMsgCancelledBeforeCommands = 61002;
inline constexpr unsigned kMsgCancelledAtCommand = 61003;
inline constexpr unsigned kMsgCancelledAtCommandInBlock = 61004;
inline constexpr unsigned kMsgCancelledAfterCommands = 61005;
// The last line of a report whose run failed (%1 why).
inline constexpr unsigned kMsgReportFailed = 61006;
// A save of a run that failed (%1 the file, %2 the word processor's reason,
// or kMsgSaveGaveNoReason): the report, the template a document generated
// within itself is, the previous copy. A web page's is kMsgWebPageNotSaved.
inline constexpr unsigned kMsgReportNotSaved = 61007;
inline constexpr unsigned kMsgTemplateNotSaved = 61008;
inline constexpr unsigned kMsgPreviousCopyNotSaved = 61009;
inline constexpr unsigned kMsgSaveGaveNoReason = 61010;
// Master tables of optimised report generation: the setting that needs a
// paragraph replacement, a table section whose table stays a table (%1: the
// MASTER's text, %2: one of the reasons after it), and a table whose text
// could not be turned back.
inline constexpr unsigned kMsgMasterTablesNeedReplacement = 62700;
inline constexpr unsigned kMsgMasterTableNotPrepared = 62701;
inline constexpr unsigned kMsgMasterTableNotRestored = 62702;
inline constexpr unsigned kMsgMasterTableRowsDiffer = 62703;
inline constexpr unsigned kMsgMasterTableHoldsSeparator = 62704;
inline constexpr unsigned kMsgMasterTableHoldsReplacement = 62705;
inline constexpr unsigned kMsgMasterTableNotTurned = 62706;
inline constexpr unsigned kMsgMasterTableRepeatNotInRows = 62707;
inline constexpr unsigned kMsgMasterTableMarksInside = 62708;
inline constexpr unsigned kMsgMasterTableInsideBlock = 62709;
inline constexpr unsigned kMsgMasterTableHoldsTable = 62710;
inline constexpr unsigned kMsgTableSectionInTableSection = 62711;

// The document process, the upgrade pass, the link converter and source
// visiting.
inline constexpr unsigned kMsgProcessObjectAdded = 40055;
inline constexpr unsigned kMsgLinkImageTooLong = 40056;
inline constexpr unsigned kMsgOpenPathConverted = 40057;
inline constexpr unsigned kMsgLinkPathConverted = 40058;
inline constexpr unsigned kMsgProcessSectionRemoved = 40062;
inline constexpr unsigned kMsgProcessDone = 40063;
inline constexpr unsigned kMsgOpenWithoutArguments = 40066;
inline constexpr unsigned kMsgLinkWithoutArguments = 40067;
inline constexpr unsigned kMsgProcessFieldNotEvaluated = 40077;
inline constexpr unsigned kMsgProcessChildrenNotListed = 40079;
inline constexpr unsigned kMsgLinkDocumentNameNotRead = 40080;
inline constexpr unsigned kMsgProcessLinkTextNotRead = 40082;
inline constexpr unsigned kMsgProcessSiblingNotReached = 40084;
inline constexpr unsigned kMsgConvertingOpen = 40091;
inline constexpr unsigned kMsgConvertingLink = 40092;
inline constexpr unsigned kMsgProcessStarting = 40096;
inline constexpr unsigned kMsgProcessOpenBeforeRepeat = 40097;
inline constexpr unsigned kMsgProcessNamedRepeatNotRead = 40098;
inline constexpr unsigned kMsgProcessFieldNotRead = 40099;
inline constexpr unsigned kMsgProcessRepeatNotRead = 40100;
inline constexpr unsigned kMsgProcessLimitNotRead = 40101;
inline constexpr unsigned kMsgLinkConversionDone = 40102;
inline constexpr unsigned kMsgConversionNotReported = 40103;
inline constexpr unsigned kMsgProcessCheckingCommands = 40108;
inline constexpr unsigned kMsgWalkingLinks = 40110;
inline constexpr unsigned kMsgProcessRepeatStarted = 40112;
inline constexpr unsigned kMsgLinkConversionStarting = 40118;
inline constexpr unsigned kMsgUpgradeOpenNotRead = 40121;
inline constexpr unsigned kMsgUpgradeDisplayNotRead = 40122;
inline constexpr unsigned kMsgUpgradeLinkNotRead = 40123;
inline constexpr unsigned kMsgUpgradeMasterNotRead = 40124;
inline constexpr unsigned kMsgUpgradeRepeatNotRead = 40125;
inline constexpr unsigned kMsgUpgradeLimitNotRead = 40126;
inline constexpr unsigned kMsgProcessNamedRepeatNotEvaluated = 40127;
inline constexpr unsigned kMsgProcessRepeatNotEvaluated = 40128;
inline constexpr unsigned kMsgProcessLimitNotEvaluated = 40129;
inline constexpr unsigned kMsgProcessFieldTextNotRead = 40130;
inline constexpr unsigned kMsgProcessNamedRepeatTextNotRead = 40131;
inline constexpr unsigned kMsgProcessRepeatTextNotRead = 40132;
inline constexpr unsigned kMsgProcessLimitTextNotRead = 40133;
inline constexpr unsigned kMsgProcessNamedRepeatNotFound = 40135;
inline constexpr unsigned kMsgProcessPictureOnText = 40136;
inline constexpr unsigned kMsgOpenNotWritten = 40137;
inline constexpr unsigned kMsgLinkNotRead = 40139;
inline constexpr unsigned kMsgOpenNotReplaced = 40140;
inline constexpr unsigned kMsgLinkNotReplaced = 40141;
inline constexpr unsigned kMsgUpgradingCommands = 40143;
inline constexpr unsigned kMsgSourceNotShown = 40181;
inline constexpr unsigned kMsgRelinkNotALink = 40201;
inline constexpr unsigned kMsgFieldSourceNotBound = 40222;
inline constexpr unsigned kMsgNoSourceOfLimit = 40238;
inline constexpr unsigned kMsgPrefixListsDiffer = 40266;
inline constexpr unsigned kMsgPrefixFileNotRead = 40299;
inline constexpr unsigned kMsgProcessNotOnRepeatOrOpen = 40317;
inline constexpr unsigned kMsgNoSourceOfRepeat = 40340;
inline constexpr unsigned kMsgProcessNoElement = 40375;
inline constexpr unsigned kMsgRelinkNoLinkAtCursor = 40413;
inline constexpr unsigned kMsgRelinkNoRepeat = 40414;
inline constexpr unsigned kMsgProcessSelectElement = 40422;
inline constexpr unsigned kMsgPrefixLineInvalid = 40429;
inline constexpr unsigned kMsgNoSourceOfElement = 40451;
inline constexpr unsigned kMsgNoSourceAtCursor = 61204;
inline constexpr unsigned kMsgUpgradeProgressTitle = 52008;
// The web-page generator's page passes: a MASTER span without its REPEAT
// span, a comment that command discovery could not handle, a DISPLAY mark
// outside any comment reference (%1: the mark), a date or time field that
// could not be written.
inline constexpr unsigned kMsgMasterSpanWithoutRepeat = 40528;
inline constexpr unsigned kMsgCommentNotHandled = 40530;
inline constexpr unsigned kMsgDisplayOutsideReference = 40625;
inline constexpr unsigned kMsgDateFieldNotWritten = 40700;
// A DISPLAY of formatted text whose file reads neither as XML nor after
// the conversion of Word's HTML.
inline constexpr unsigned kMsgFormattedTextNotLoaded = 62101;
// Numbers of this range are the generator passes' own.
inline constexpr unsigned kMsgEmptyFieldText = 61400;
// The web-page generator's shell (Lindel): its requests, error page and start-up.
inline constexpr unsigned kMsgWebPageNotLoaded = 40529;
inline constexpr unsigned kMsgXmlDocumentNotCreated = 40531;
inline constexpr unsigned kMsgErrorPageHeading = 40532;
inline constexpr unsigned kMsgWebPageProgress = 40533;
// Whether to open the error page: 40001 of the same library asks whether
// to add an error summary to a report (the add-in's question).
inline constexpr unsigned kMsgOpenErrorPage = 62005;
// The same question after a run that made no page: %1 what it wrote, kept
// beside the page; and where it wrote nothing that was kept.
inline constexpr unsigned kMsgOpenErrorPageOrKept = 62011;
inline constexpr unsigned kMsgOpenErrorPageNoPage = 62012;
inline constexpr unsigned kMsgWebPageStepNotAvailable = 62006;
// %1 the page's file, %2 why (on every road that makes a page).
inline constexpr unsigned kMsgWebPageNotSaved = 62007;
inline constexpr unsigned kMsgOpenArgumentsNotAsked = 62008;
inline constexpr unsigned kMsgTooManySchemaDomains = 62009;
// The same bound of the generator's schema loads: %1 the first domain left out.
inline constexpr unsigned kMsgTemplateSchemaDomainsCut = 62034;
inline constexpr unsigned kMsgConditionNotAsked = 62010;
// The add-in's Generate Web Page on a document that holds generated blocks.
inline constexpr unsigned kMsgWebPageFromGeneratedBlocks = 62020;
// What the add-in's generating commands tell the program that ran them.
inline constexpr unsigned kMsgNothingGenerated = 62021;
inline constexpr unsigned kMsgErrorsMarked = 62022;
inline constexpr unsigned kMsgWebPageGeneratorNotStarted = 62023;
inline constexpr unsigned kMsgNothingGeneratedBecause = 62024;
inline constexpr unsigned kMsgNoReportTemplateChosen = 62025;
// A template refused because a command stands where no road generates it
// (%1: the command, %2: where it stands, one of the places below).
inline constexpr unsigned kMsgCommandOutsideText = 62026;
inline constexpr unsigned kResPlaceTextBox = 62027;
inline constexpr unsigned kResPlaceFootnote = 62028;
inline constexpr unsigned kResPlaceEndnote = 62029;
inline constexpr unsigned kResPlaceHeader = 62030;
inline constexpr unsigned kResPlaceFooter = 62031;
inline constexpr unsigned kResPlaceKeptObject = 62032;
// A template refused because a section written as text has its REPEAT
// across table cells (%1: the REPEAT and where it stands).
inline constexpr unsigned kMsgRepeatAcrossCells = 62033;
