/*
 * Tests the summary property set at three levels: the bytes of sections and values, the
 * SummaryInformation object with its texts, numbers and dates, and the compound file that holds
 * the stream. The usual path is to set values, write them with writeToStorage, reopen the file and
 * read them into a fresh object. Other tests build or damage the stream by hand, so the reader
 * also meets bytes that the writer did not make. These rely on fixed offsets: section count at 24,
 * format identifier at 28, section offset at 44 and the section itself at 48.
 */
#include <gsf/gsf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "base/system/propertyset.h"
#include "base/system/rootstorage.h"
#include "base/system/summaryinformation.h"
#include "platform/testsupport/test_folders.h"

namespace {

using vorm::base::RootStorage;
namespace prop = vorm::base::prop;

// Asks for the folder on each call, so a test that needs the file again keeps the returned path
// and does not build it twice.
std::string NewPath(const std::string& name) { return vorm::testing::NewFolder("summary") + "/" + name; }

// Four bytes, lowest first: 7 becomes 07 00 00 00. Layouts built by hand below are joined from
// these.
std::string U32(std::uint32_t v) {
  PropertyStream s;
  s.writeU32(v);
  return s.bytes();
}

// Overwrites in place, so the length and the offsets stored elsewhere in the bytes stay as they
// were. This needs at least four bytes from `at` on; with fewer the string would grow.
void PutU32(std::string& bytes, size_t at, std::uint32_t v) { bytes.replace(at, 4, U32(v)); }

// A summary set written by our writer, as the bytes of its stream.
std::string SummaryBytes() {
  SummaryInformation summary;
  summary.setTitle("Title");
  std::string path = NewPath("bytes.doc");
  RootStorage storage;
  EXPECT_TRUE(storage.create(path));
  EXPECT_TRUE(summary.writeToStorage(storage));
  std::string bytes;
  EXPECT_TRUE(storage.readStream(SummaryInformationStreamName, bytes));
  return bytes;
}

std::uint32_t ReadU32(const std::string& bytes, size_t at) {
  PropertyStream s(bytes);
  s.seek(static_cast<std::uint32_t>(at));
  std::uint32_t v = 0;
  s.readU32(v);
  return v;
}

// The bytes of a GUID as a property set stores it (the first three parts
// little-endian).
std::string GuidBytes(std::uint32_t d1, std::uint16_t d2, std::uint16_t d3, const char (&d4)[9]) {
  // The last part is taken with an explicit length because it may hold zero bytes, as the
  // published identifier does. The array type of nine, eight bytes and the literal's closing zero,
  // makes the compiler refuse a literal of another length. 0xF29F85E0 is stored as E0 85 9F F2.
  PropertyStream s;
  s.writeU32(d1);
  s.writeU16(d2);
  s.writeU16(d3);
  return s.bytes() + std::string(d4, 8);
}

// Spelled out here and not taken from SummaryInformationFormatId, so a change to that constant
// shows up as a failing test.
const std::string PublishedSummaryId =
    GuidBytes(0xF29F85E0, 0x4FF9, 0x1068, "\xAB\x91\x08\x00\x2B\x27\xB3\xD9");
// Accepted when reading but not kept: a set read under this identifier is written back under the
// published one.
const std::string EarlierBuildsSummaryId =
    GuidBytes(0xDA5DC55F, 0x107F, 0x4744, "\x92\xE3\x7A\xCE\xC6\x7C\x98\xC4");

// A summary stream laid out byte by byte as a word processor of another
// maker writes it: a zero class id, one section under `formatId`, code page
// 1252, and title and author as 8-bit texts in that code page.
std::string ForeignSummaryStream(const std::string& formatId) {
  auto text = [](const std::string& t) {
    // Type, count with the closing zero, text and zero, then padding to a multiple of four. The
    // title has 6 characters, so count 7 and 4 + 4 + 7 = 15 bytes, with 1 of padding. "Ann" comes
    // to 12 and needs none; the outer % 4 turns its 4 into 0.
    std::string bytes = U32(prop::Text) + U32(static_cast<std::uint32_t>(t.size() + 1)) + t + '\0';
    return bytes + std::string((4 - bytes.size() % 4) % 4, '\0');
  };
  // E4 04 is 1252 with the low byte first, and two bytes of padding follow. The explicit length
  // keeps the zeros, which would otherwise end the string.
  const std::string codePage = U32(prop::Int16) + std::string("\xE4\x04\0\0", 4);
  const std::string title = text("R\xE9sum\xE9");  // "Résumé" in code page 1252
  const std::string author = text("Ann");
  // Offset of the first value, counted from the start of the section: 8 bytes for size and count,
  // then three entries of 8, which gives 32. The code page is thus at 32, the title at 40 and the
  // author at 40 + 16 = 56.
  const std::uint32_t entries = 8 + 3 * 8;
  std::string section = U32(1) + U32(entries) + U32(2) + U32(entries + 8) + U32(4) +
                        U32(static_cast<std::uint32_t>(entries + 8 + title.size())) + codePage + title + author;
  // Size and count go in front last, once the length is known: 24 + 8 + 16 + 12 = 60 bytes, and 68
  // with these two fields. The offsets above already allow for them.
  section = U32(static_cast<std::uint32_t>(section.size() + 8)) + U32(3) + section;
  // The header up to the section count is 4 + 4 + 16 + 4 = 28 bytes. The identifier brings it to
  // 44 and the offset field to 48, which is the value that field holds.
  return std::string("\xFE\xFF\0\0", 4) + U32(0x00020006) + std::string(16, '\0') + U32(1) + formatId + U32(48) +
         section;
}

// A compound file holding only that summary stream, written with the
// structured-storage library directly rather than through our storage.
std::string ForeignCompoundFile(const std::string& name, const std::string& summary) {
  std::string path = NewPath(name);
  gsf_init();
  GsfOutput* sink = gsf_output_stdio_new(path.c_str(), nullptr);
  EXPECT_NE(sink, nullptr);
  GsfOutfile* root = gsf_outfile_msole_new(sink);
  GsfOutput* stream = gsf_outfile_new_child(root, SummaryInformationStreamName, FALSE);
  gsf_output_write(stream, summary.size(), reinterpret_cast<const guint8*>(summary.data()));
  gsf_output_close(stream);
  g_object_unref(stream);
  // The library completes the compound file, its directory included, when the root is closed, so
  // this comes after the stream's close and before the path is handed out.
  gsf_output_close(GSF_OUTPUT(root));
  g_object_unref(root);
  g_object_unref(sink);
  return path;
}

}  // namespace

TEST(SummaryInformation, NewSetWrittenAndReadBack) {
  std::string path = NewPath("new.doc");
  {
    // The scope ends the writing storage before the file is opened again. No commit is called:
    // writeToStorage alone has to bring the set into the file.
    SummaryInformation summary;
    RootStorage storage;
    ASSERT_TRUE(storage.create(path));
    ASSERT_TRUE(summary.writeToStorage(storage));
  }
  EXPECT_TRUE(RootStorage::IsStorageFile(path));
  RootStorage storage;
  ASSERT_TRUE(storage.open(path, false));
  SummaryInformation read;
  // A value the file does not have must not survive the read, so the title is expected to be empty
  // afterwards.
  read.setTitle("to be replaced");
  ASSERT_TRUE(read.readFromStorage(storage));
  EXPECT_EQ(read.getRevision().str(), "0");
  for (const VormString& text : {read.getTitle(), read.getSubject(), read.getAuthor(), read.getKeywords(),
                                 read.getComments(), read.getTemplate(), read.getLastAuthor(),
                                 read.getApplicationName(), read.getCreatedDate(), read.getSavedDate()})
    EXPECT_EQ(text.str(), "");
  // Numbers that were never set read as "0", while texts and dates read as empty.
  for (const VormString& number : {read.getPageCount(), read.getWordCount(), read.getCharacterCount(), read.getSecurity()})
    EXPECT_EQ(number.str(), "0");
  EXPECT_EQ(read.getEditingTime().str(), "0 min");
}

TEST(SummaryInformation, ValuesRoundTrip) {
  SummaryInformation summary;
  summary.setTitle("Quarterly report");
  summary.setSubject("Sales");
  summary.setAuthor("Ann \xc3\x85sberg");
  summary.setKeywords("a, b");
  summary.setComments("line one\nline two");
  summary.setTemplate("vorm.dot");
  summary.setLastAuthor("Bo");
  summary.setApplicationName("VormWord");
  summary.setPageCount(12);
  // Above 2147483647, the largest signed 32-bit value, so a count handled as signed anywhere on
  // the way would come back negative.
  summary.setWordCount(4000000000u);
  // A new set starts at revision 0, so two increments give 2.
  summary.incrementRevision();
  summary.incrementRevision();
  EXPECT_EQ(summary.getRevision().str(), "2");
  summary.recordCreatedDate();
  EXPECT_FALSE(summary.getCreatedDate().isEmpty());

  std::string path = NewPath("values.doc");
  RootStorage writer;
  ASSERT_TRUE(writer.create(path));
  ASSERT_TRUE(summary.writeToStorage(writer));

  // The writer is still open here, so this also shows that the set reached the file without
  // waiting for the writer to be destroyed.
  RootStorage reader;
  ASSERT_TRUE(reader.open(path, false));
  SummaryInformation read;
  ASSERT_TRUE(read.readFromStorage(reader));
  EXPECT_EQ(read.getTitle().str(), "Quarterly report");
  EXPECT_EQ(read.getSubject().str(), "Sales");
  EXPECT_EQ(read.getAuthor().str(), "Ann \xc3\x85sberg");
  EXPECT_EQ(read.getKeywords().str(), "a, b");
  EXPECT_EQ(read.getComments().str(), "line one\nline two");
  EXPECT_EQ(read.getTemplate().str(), "vorm.dot");
  EXPECT_EQ(read.getLastAuthor().str(), "Bo");
  EXPECT_EQ(read.getApplicationName().str(), "VormWord");
  EXPECT_EQ(read.getPageCount().str(), "12");
  EXPECT_EQ(read.getWordCount().str(), "4000000000");
  EXPECT_EQ(read.getRevision().str(), "2");
  // The date is the moment of the test run, so it is compared with the set that was written and
  // not with a fixed text.
  EXPECT_EQ(read.getCreatedDate().str(), summary.getCreatedDate().str());
  EXPECT_EQ(read.getPrintedDate().str(), "");
}

TEST(SummaryInformation, EditingTimeIsCountedOnce) {
  SummaryInformation summary;
  EXPECT_FALSE(summary.recordEditingTime());  // not started
  summary.startEditing();
  EXPECT_TRUE(summary.recordEditingTime());
  // Recording does not need a new startEditing each time. Both calls come moments after the start,
  // so the total is still under a minute.
  EXPECT_TRUE(summary.recordEditingTime());
  EXPECT_EQ(summary.getEditingTime().str(), "0 min");
}

// Dates are read as another program wrote them: one before 1970 is still a
// date, 0 is none, and a value beyond the largest file time is none.
TEST(SummaryInformation, DatesBeforeNineteenSeventyAreShown) {
  // Writes the raw values through PropertySetStore, because recordCreatedDate takes no date.
  // Properties 12 and 13 are what getCreatedDate and getSavedDate read. Unlike writeToStorage,
  // writeStream is followed by a commit here.
  auto stored = [](std::uint64_t created, std::uint64_t saved) {
    PropertySetStore store;
    PropertySection* section = store.addSection(SummaryInformationFormatId);
    // The low half comes first, then the high half: 0x8000000000000000 is stored as seven zero
    // bytes and 80.
    auto fileTime = [](std::uint64_t value) { return U32(static_cast<std::uint32_t>(value)) + U32(static_cast<std::uint32_t>(value >> 32)); };
    EXPECT_TRUE(section->setProperty(12, fileTime(created), prop::FileTime));
    EXPECT_TRUE(section->setProperty(13, fileTime(saved), prop::FileTime));
    PropertyStream stream;
    EXPECT_TRUE(store.writeTo(stream));
    std::string path = NewPath("dates.doc");
    RootStorage storage;
    EXPECT_TRUE(storage.create(path));
    EXPECT_TRUE(storage.writeStream(SummaryInformationStreamName, stream.bytes()));
    EXPECT_TRUE(storage.commit());
    return path;
  };
  // 1 January 1960 and 1 January 1960 plus a day, in 100-nanosecond units since 1601.
  const std::uint64_t day = 864000000000ull;
  // 11644473600 seconds lie between 1601 and 1970, and 315619200 seconds, or 3653 days, between
  // 1960 and 1970. The difference, 11328854400 seconds, times ten million gives the units.
  const std::uint64_t nineteenSixty = (11644473600ull - 315619200ull) * 10000000ull;
  struct Case { std::uint64_t created, saved; bool createdShown, savedShown; };
  // The second pair takes both ways of having no date: 0, and the first value past the largest
  // signed 64-bit number.
  for (const Case& c : {Case{nineteenSixty, nineteenSixty + day, true, true}, Case{0, 0x8000000000000000ull, false, false}}) {
    RootStorage storage;
    ASSERT_TRUE(storage.open(stored(c.created, c.saved), false));
    SummaryInformation read;
    ASSERT_TRUE(read.readFromStorage(storage));
    EXPECT_EQ(!read.getCreatedDate().isEmpty(), c.createdShown) << c.created;
    EXPECT_EQ(!read.getSavedDate().isEmpty(), c.savedShown) << c.saved;
    // Two dates that are not shown would both be empty and so equal, hence the condition.
    if (c.createdShown && c.savedShown) EXPECT_NE(read.getCreatedDate().str(), read.getSavedDate().str());
  }
}

TEST(PropertySet, WideTextLayoutAndPadding) {
  // Three characters and the zero: count 4, 8 bytes, no padding; two
  // characters: 6 bytes and 2 of padding.
  auto wide = [](const char16_t* text, std::uint32_t count) {
    std::string bytes = U32(count);
    // The count includes the closing zero, so the loop copies that too. The cast keeps the low
    // byte alone, which is enough for the ASCII letters used here.
    for (std::uint32_t i = 0; i < count; ++i) bytes += std::string{static_cast<char>(text[i]), '\0'};
    return bytes;
  };
  PropertySection section(SummaryInformationFormatId);
  ASSERT_TRUE(section.setProperty(2, wide(u"abc", 4), prop::WideText));
  ASSERT_TRUE(section.setProperty(3, wide(u"ab", 3), prop::WideText));
  ASSERT_TRUE(section.setProperty(4, U32(7), prop::Int32));
  // The full value is 4 + 3 * 2 = 10 bytes; cut to 8 it has room for two of the three characters
  // it announces. Being refused, it adds no entry, and the entry count below stays at four.
  EXPECT_FALSE(section.setProperty(5, wide(u"ab", 3).substr(0, 8), prop::WideText));  // bytes short of the count
  PropertyStream stream;
  ASSERT_TRUE(section.writeTo(stream));
  const std::string& bytes = stream.bytes();
  // Header 8 bytes, four entries (2, 3, 4 and the name table) of 8.
  ASSERT_EQ(ReadU32(bytes, 8), 2u);
  // An entry is an id and an offset of four bytes each, so the offsets lie at 12, 20 and 28.
  std::uint32_t first = ReadU32(bytes, 12), second = ReadU32(bytes, 20), third = ReadU32(bytes, 28);
  // 8 + 4 * 8 = 40, right after the entries. The two values that follow take 16 bytes each, which
  // puts the others at 56 and 72.
  EXPECT_EQ(first, 40u);
  EXPECT_EQ(second - first, 4u + 4 + 8);
  EXPECT_EQ(third - second, 4u + 4 + 6 + 2);
  // The size field counts the whole section, itself included.
  EXPECT_EQ(ReadU32(bytes, 0), stream.size());
  EXPECT_EQ(ReadU32(bytes, 4), 4u);

  PropertySection read(SummaryInformationFormatId);
  ASSERT_TRUE(read.readFrom(stream, 0));
  ASSERT_NE(read.findProperty(3), nullptr);
  // The bytes of a value leave out its type and its padding, so the ten bytes that were set come
  // back and not twelve.
  EXPECT_EQ(read.findProperty(3)->bytes(), wide(u"ab", 3));
}

TEST(PropertySet, VectorsVariantsAndNames) {
  // Each text in the vector is padded on its own: "a" and its zero take 2 bytes plus 2, "four" and
  // its zero 5 plus 3.
  std::string texts = U32(2) + U32(2) + std::string("a\0", 2) + std::string(2, '\0') + U32(5) +
                      std::string("four\0", 5) + std::string(3, '\0');
  // In a vector of variants each element carries its own type in front of its value.
  std::string variants = U32(2) + U32(prop::Int32) + U32(9) + U32(prop::Text) + U32(3) + std::string("xy\0", 3) +
                         std::string(1, '\0');
  // Numbers are packed without padding between them: a count and three of 2 bytes, 10 bytes in
  // all. The property below must come back with just these.
  std::string shorts = U32(3) + std::string("\1\0\2\0\3\0", 6);
  PropertySetStore store;
  PropertySection* section = store.addSection(SummaryInformationFormatId);
  // A second add with the same identifier returns the existing section, so a store does not get
  // two of a kind.
  EXPECT_EQ(store.addSection(SummaryInformationFormatId), section);
  ASSERT_TRUE(section->setProperty(2, texts, prop::Vector | prop::Text));
  ASSERT_TRUE(section->setProperty(3, variants, prop::Vector | prop::Variant));
  ASSERT_TRUE(section->setProperty(4, shorts, prop::Vector | prop::Int16));
  EXPECT_FALSE(section->setProperty(5, U32(1), prop::Variant));  // a variant only stands in a vector
  section->setName("Section");
  section->setPropertyName(2, "Parts");
  // Too long on purpose: of the 300 characters 254 come back.
  section->setPropertyName(3, std::string(300, 'n'));

  PropertyStream stream;
  ASSERT_TRUE(store.writeTo(stream));
  PropertySetStore read;
  ASSERT_TRUE(read.readFrom(stream));
  PropertySection* got = read.findSection(SummaryInformationFormatId);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->findProperty(2)->bytes(), texts);
  EXPECT_EQ(got->findProperty(3)->bytes(), variants);
  EXPECT_EQ(got->findProperty(4)->bytes(), shorts);
  EXPECT_EQ(got->name(), "Section");
  EXPECT_EQ(got->getPropertyName(2), "Parts");
  EXPECT_EQ(got->getPropertyName(3), std::string(254, 'n'));
  EXPECT_EQ(read.classId(), GUID_NULL);

  // changeProperty takes no type and keeps the present one. For a vector, a count of 0 is a
  // complete value.
  EXPECT_TRUE(got->changeProperty(2, U32(0)));
  EXPECT_FALSE(got->changeProperty(0, U32(0)));   // the name table has no type
  EXPECT_FALSE(got->changeProperty(99, U32(0)));  // absent
  EXPECT_TRUE(got->removeProperty(4));
  EXPECT_FALSE(got->removeProperty(4));
}

TEST(PropertySet, DamagedStreamsAreRefused) {
  const std::string good = SummaryBytes();
  const std::uint32_t section = ReadU32(good, 44);
  ASSERT_EQ(section, 48u);
  // The first entry holds its id at section + 8 and its offset at section + 12. The offset counts
  // from the section, so adding the section's start gives the position of the value's type.
  const std::uint32_t firstProperty = section + ReadU32(good, section + 12);
  // Each damage changes one thing: 24 is the section count, 44 the section offset, section its
  // size, section + 4 its property count. In the case of the size past the end, the length of the
  // stream overshoots by 48, since the section starts that far in.
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"short header", [](std::string& b) { b.resize(20); }},
      {"section count past the end", [](std::string& b) { PutU32(b, 24, 1000); }},
      {"section offset past the end", [](std::string& b) { PutU32(b, 44, static_cast<std::uint32_t>(b.size())); }},
      {"section size past the end", [&](std::string& b) { PutU32(b, section, static_cast<std::uint32_t>(b.size())); }},
      {"section size below its header", [&](std::string& b) { PutU32(b, section, 4); }},
      {"property count past the section", [&](std::string& b) { PutU32(b, section + 4, 0x10000000); }},
      {"property offset past the section", [&](std::string& b) { PutU32(b, section + 12, 0xFFFFFFF0); }},
      {"property offset inside the header", [&](std::string& b) { PutU32(b, section + 12, 2); }},
      {"unknown type", [&](std::string& b) { PutU32(b, firstProperty, 0x99); }},
      {"array flag", [&](std::string& b) { PutU32(b, firstProperty, 0x2002); }},
      {"text count past the section", [&](std::string& b) {
         // Looks for the entry with id 2, the title, since its place among the entries is not
         // assumed. The text's count lies 4 bytes into the value, after the type.
         for (std::uint32_t i = 0; i < ReadU32(b, section + 4); ++i)
           if (ReadU32(b, section + 8 + 8 * i) == 2) PutU32(b, section + ReadU32(b, section + 12 + 8 * i) + 4, 0x7FFFFFFF);
       }},
      {"truncated stream", [](std::string& b) { b.resize(b.size() - 9); }},
  };
  for (const auto& c : cases) {
    // A fresh copy, so that damage does not add up from case to case.
    std::string bytes = good;
    c.damage(bytes);
    PropertyStream stream(bytes);
    PropertySetStore store;
    EXPECT_FALSE(store.readFrom(stream)) << c.what;
    // A refused stream must leave no half-read section behind.
    EXPECT_EQ(store.sectionCount(), 0) << c.what;
  }
  // The undamaged bytes are accepted, which shows that the refusals above come from the damage.
  PropertyStream stream(good);
  PropertySetStore store;
  EXPECT_TRUE(store.readFrom(stream));
}

TEST(SummaryInformation, ACorruptStreamLeavesTheSetAsItWas) {
  std::string bytes = SummaryBytes();
  // Claims 1000 sections where there is one. The read has to fail before anything replaces the set
  // in memory, or the title below would be lost.
  PutU32(bytes, 24, 1000);
  std::string path = NewPath("corrupt.doc");
  RootStorage storage;
  ASSERT_TRUE(storage.create(path));
  ASSERT_TRUE(storage.writeStream(SummaryInformationStreamName, bytes));
  ASSERT_TRUE(storage.commit());
  SummaryInformation summary;
  summary.setTitle("kept");
  EXPECT_FALSE(summary.readFromStorage(storage));
  EXPECT_EQ(summary.getTitle().str(), "kept");
}

TEST(SummaryInformation, TextsSetAreWrittenInTheCodePageOfTheSet) {
  // Deliberately converted, not stored as its bytes: sets written elsewhere
  // name their code page, and a text set in ours and stored as it is reads
  // back as other characters.
  const std::string title = "Ann \xc3\x85sberg";  // in UTF-8, the process code page
  struct Case {
    std::uint16_t codePage;
    std::string stored;  // the title's bytes after the count
  } cases[] = {
      {1252, std::string("Ann \xc5sberg\0", 11)},
      {1200, std::string("A\0n\0n\0 \0\xc5\0s\0b\0e\0r\0g\0\0\0", 22)},
  };
  for (const Case& c : cases) {
    // Names the code page in failure messages. An ASSERT that fails ends the whole test, so the
    // later case would not run.
    SCOPED_TRACE(c.codePage);
    PropertySetStore store;
    PropertySection* section = store.addSection(SummaryInformationFormatId);
    PropertyStream codePage;
    // Property 1 names the code page of the texts. The file starts with this property alone, as a
    // set that came from elsewhere.
    codePage.writeU16(c.codePage);
    ASSERT_TRUE(section->setProperty(1, codePage.bytes(), prop::Int16));
    PropertyStream bytes;
    ASSERT_TRUE(store.writeTo(bytes));
    const std::string path = NewPath("codepage.doc");
    {
      RootStorage storage;
      ASSERT_TRUE(storage.create(path));
      ASSERT_TRUE(storage.writeStream(SummaryInformationStreamName, bytes.bytes()));
      ASSERT_TRUE(storage.commit());
    }
    {
      RootStorage storage;
      ASSERT_TRUE(storage.open(path, true));
      SummaryInformation summary;
      ASSERT_TRUE(summary.readFromStorage(storage));
      // Set after the read, because the code page to convert to comes with the set from the file.
      // The getter has to convert back, so the title reads the same at once.
      ASSERT_TRUE(summary.setTitle(title));
      EXPECT_EQ(summary.getTitle().str(), title);
      ASSERT_TRUE(summary.writeToStorage(storage));
    }
    RootStorage storage;
    ASSERT_TRUE(storage.open(path, false));
    SummaryInformation read;
    ASSERT_TRUE(read.readFromStorage(storage));
    EXPECT_EQ(read.getTitle().str(), title);
    std::string stream;
    ASSERT_TRUE(storage.readStream(SummaryInformationStreamName, stream));
    PropertyStream written(stream);
    PropertySetStore reread;
    ASSERT_TRUE(reread.readFrom(written));
    const PropertyValue* stored = reread.findSection(SummaryInformationFormatId)->findProperty(2);
    ASSERT_NE(stored, nullptr);
    // Skips the 4 bytes of the count and compares the characters with their closing zero. The Å is
    // the single byte C5 under 1252 and C5 00 under 1200.
    EXPECT_EQ(stored->bytes().substr(4, c.stored.size()), c.stored);
  }
}

TEST(RootStorage, CommitKeepsTheOtherStoragesAndStreams) {
  std::string path = NewPath("doc.doc");
  {
    // A document with a storage of its own and a stream in it.
    gsf_init();
    GsfOutput* sink = gsf_output_stdio_new(path.c_str(), nullptr);
    ASSERT_NE(sink, nullptr);
    GsfOutfile* root = gsf_outfile_msole_new(sink);
    GsfOutput* body = gsf_outfile_new_child(root, "WordDocument", FALSE);
    // Five characters without the closing zero, as the comparison with "body!" further down
    // expects.
    gsf_output_write(body, 5, reinterpret_cast<const guint8*>("body!"));
    gsf_output_close(body);
    g_object_unref(body);
    GsfOutput* objects = gsf_outfile_new_child(root, "ObjectPool", TRUE);
    GsfOutput* inner = gsf_outfile_new_child(GSF_OUTFILE(objects), "Inner", FALSE);
    gsf_output_write(inner, 3, reinterpret_cast<const guint8*>("abc"));
    gsf_output_close(inner);
    g_object_unref(inner);
    // Closed after the stream inside it and before the root that holds it.
    gsf_output_close(objects);
    g_object_unref(objects);
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    g_object_unref(sink);
  }
  {
    RootStorage storage;
    ASSERT_TRUE(storage.open(path, true));
    // The summary stream does not exist yet, so the write below has to add one and not just
    // replace it.
    EXPECT_FALSE(storage.hasStream(SummaryInformationStreamName));
    EXPECT_FALSE(storage.hasStream("ObjectPool"));  // a storage is not a stream
    SummaryInformation summary;
    summary.setTitle("added");
    ASSERT_TRUE(summary.writeToStorage(storage));
    std::string body;
    EXPECT_TRUE(storage.readStream("WordDocument", body));
    EXPECT_EQ(body, "body!");
  }
  // Read with the library directly, since the stream to check lies inside a storage and not at the
  // root.
  GsfInput* input = gsf_input_stdio_new(path.c_str(), nullptr);
  GsfInfile* root = gsf_infile_msole_new(input, nullptr);
  ASSERT_NE(root, nullptr);
  GsfInput* inner = gsf_infile_child_by_vname(root, "ObjectPool", "Inner", nullptr);
  ASSERT_NE(inner, nullptr);
  // Given no buffer, gsf_input_read returns a pointer into memory of the input itself. The string
  // copies the three bytes before the input is released.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(gsf_input_read(inner, 3, nullptr)), 3), "abc");
  g_object_unref(inner);
  g_object_unref(root);
  g_object_unref(input);

  RootStorage reader;
  ASSERT_TRUE(reader.open(path, false));
  SummaryInformation summary;
  ASSERT_TRUE(summary.readFromStorage(reader));
  EXPECT_EQ(summary.getTitle().str(), "added");
  // Opened for reading only: nothing can be written back.
  EXPECT_FALSE(reader.writeStream("x", "y"));
  EXPECT_FALSE(reader.commit());
  EXPECT_FALSE(summary.writeToStorage(reader));

  // A compound file begins with an eight-byte signature. The text is longer, so it must be refused
  // for its content and not for its length.
  std::string text = vorm::testing::WriteFile(NewPath("plain.txt"), "just text, long enough to have eight bytes");
  EXPECT_FALSE(RootStorage::IsStorageFile(text));
  EXPECT_FALSE(reader.open(text, false));
}

TEST(SummaryInformation, ReadsTheSetOtherProgramsWrite) {
  // Files of other programs under the published identifier, and files that
  // earlier builds of ours wrote under their own.
  struct Case {
    const char* what;
    const std::string& formatId;
  } cases[] = {{"published identifier", PublishedSummaryId}, {"earlier builds' identifier", EarlierBuildsSummaryId}};
  for (const auto& c : cases) {
    std::string path = ForeignCompoundFile("foreign.doc", ForeignSummaryStream(c.formatId));
    RootStorage storage;
    // Opened for writing, because the set is written back to the same file further down.
    ASSERT_TRUE(storage.open(path, true)) << c.what;
    SummaryInformation summary;
    ASSERT_TRUE(summary.readFromStorage(storage)) << c.what;
    // The byte E9 of code page 1252 comes back as C3 A9, its UTF-8 form.
    EXPECT_EQ(summary.getTitle().str(), "R\xC3\xA9sum\xC3\xA9") << c.what;
    EXPECT_EQ(summary.getAuthor().str(), "Ann") << c.what;
    EXPECT_EQ(summary.getSubject().str(), "") << c.what;

    // Written back, the section carries the published identifier.
    ASSERT_TRUE(summary.writeToStorage(storage)) << c.what;
    std::string bytes;
    ASSERT_TRUE(storage.readStream(SummaryInformationStreamName, bytes));
    // The identifier follows the 28 bytes of the header. For the second case this shows that the
    // old identifier has been replaced.
    EXPECT_EQ(bytes.substr(28, 16), PublishedSummaryId) << c.what;
  }
  PropertyStream other(ForeignSummaryStream(GuidBytes(1, 2, 3, "\0\0\0\0\0\0\0\4")));
  RootStorage storage;
  // The storage itself opens without trouble. It is the read that fails, as no section has either
  // of the known identifiers.
  ASSERT_TRUE(storage.open(ForeignCompoundFile("other.doc", other.bytes()), false));
  SummaryInformation summary;
  EXPECT_FALSE(summary.readFromStorage(storage));  // a section of another kind only
}

TEST(SummaryInformation, ANewSetIsWrittenUnderThePublishedIdentifier) {
  const std::string bytes = SummaryBytes();
  // The class id follows the first 8 bytes of the header. A reader cannot insist on it: the
  // foreign streams above have zeros there and are read.
  EXPECT_EQ(bytes.substr(8, 16), PublishedSummaryId);   // class id of a new set
  EXPECT_EQ(bytes.substr(28, 16), PublishedSummaryId);  // its one section
}
