// Parts compressed in blocks on threads beside their writer: what is written
// reads back whole, the bytes do not depend on the number of threads, a part
// of one block is one plain deflate stream, bytes handed to a sink as they
// come are the same, a failure to compress is an Io
// error on the writer's thread, a stream given up ends its threads, and a
// long document saved so opens again.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/word/docx/deflate.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/document.h"

using namespace vorm::word;
using docx::kDeflateBlock;

namespace {

// A piece of markup that differs from piece to piece, as a report's rows do.
std::string Piece(size_t i, size_t size) {
  std::string s = "<w:p><w:r><w:t>Row " + std::to_string(i) + " holds " + std::to_string(i * 7919 % 10007) + "</w:t>";
  s.resize(size, static_cast<char>('a' + i % 26));
  return s;
}

// How a test writes its part: `pieces` pieces of `pieceSize` bytes, through
// write() or straight into the stream's block.
struct Writing {
  const char* name;
  size_t pieces;
  size_t pieceSize;
  bool intoBlock;
};

// Writes the part, the markup written so far in `whole`.
void WriteInto(docx::DeflateStream& z, const Writing& w, std::string& whole) {
  for (size_t i = 0; i < w.pieces; ++i) {
    const std::string piece = Piece(i, w.pieceSize);
    whole += piece;
    if (w.intoBlock) {
      z.block() += piece;
      z.flushIfFull();
    } else {
      z.write(piece);
    }
  }
}

std::string WriteAll(docx::DeflateStream& z, const Writing& w) {
  std::string whole;
  WriteInto(z, w, whole);
  return whole;
}

std::string ReadStreamed(const docx::DeflatedPart& part) {
  docx::InflateStream in(part);
  std::string out;
  char buffer[4096];
  for (size_t got; (got = in.read(buffer, sizeof buffer)) > 0;) out.append(buffer, got);
  return out;
}

// The whole part as one raw deflate stream at our level, as zlib alone writes it.
std::string PlainDeflate(const std::string& data) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, docx::kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

TEST(WordDeflate, PartsReadBackWholeAndTheSameWhateverTheThreads) {
  const Writing writings[] = {
      {"one block", 300, 1000, false},
      {"blocks full to the byte, then an empty last one", 2 * kDeflateBlock / 1024, 1024, true},
      {"blocks and a short last one", 3600, 1000, false},
      {"pieces larger than a block", 3, kDeflateBlock + kDeflateBlock / 2, false},
  };
  for (const Writing& w : writings) {
    std::string first;
    for (unsigned threads : {0u, 1u, 3u}) {
      SCOPED_TRACE(std::string(w.name) + ", threads " + std::to_string(threads));
      docx::DeflateStream z(docx::kDeflateLevel, threads);
      const std::string whole = WriteAll(z, w);
      const docx::DeflatedPart part = z.finish();
      EXPECT_EQ(part.size, whole.size());
      EXPECT_LT(part.bytes.size(), whole.size() / 4);
      EXPECT_EQ(docx::Inflate(part), whole);  // checks the CRC too
      EXPECT_EQ(ReadStreamed(part), whole);
      if (first.empty()) first = part.bytes;
      EXPECT_EQ(part.bytes, first);
      // A part of one block goes into the file as it always has.
      if (whole.size() < kDeflateBlock) {
        EXPECT_EQ(part.bytes, PlainDeflate(whole));
      }
    }
  }
}

// A part compressed in blocks, each primed with the markup before it,
// takes about the room of one plain stream: rows shorter than the primed
// bytes and rows longer than them alike.
TEST(WordDeflate, APartInBlocksIsAboutAsSmallAsOnePlainStream) {
  const Writing writings[] = {
      {"short rows", 8 * kDeflateBlock / 300, 300, false},
      {"rows of a few KiB", 8 * kDeflateBlock / 5000, 5000, false},
  };
  for (const Writing& w : writings) {
    SCOPED_TRACE(w.name);
    docx::DeflateStream z(docx::kDeflateLevel, 1);
    const std::string whole = WriteAll(z, w);
    const docx::DeflatedPart part = z.finish();
    const size_t plain = PlainDeflate(whole).size();
    EXPECT_LE(part.bytes.size(), plain + plain / 50);
  }
}

// Takes a stream's compressed bytes as they come, noting how far the writer
// was ahead of them: the markup it had written beyond the blocks taken.
struct Taker : docx::DeflateSink {
  const std::string* written;
  std::string bytes;
  size_t taken = 0;  // blocks
  size_t mostAhead = 0;
  explicit Taker(const std::string* w) : written(w) {}
  void put(std::string_view b) override {
    bytes += b;
    ++taken;
    mostAhead = std::max(mostAhead, written->size() - std::min(written->size(), taken * kDeflateBlock));
  }
};

// With a sink the compressed bytes go there as they come, in order, and
// are those a stream keeping them gives; the part handed over has its size
// and CRC. The writer waits once the threads have a block each and one more
// waits: it never holds more than that and the block it gathers.
TEST(WordDeflate, BytesGoToTheSinkAsTheyComeWithTheWriterNeverFarAhead) {
  const Writing writings[] = {
      {"one block", 300, 1000, false},
      {"many blocks", 9000, 1000, false},
      {"many blocks written into the block", 9000, 1000, true},
  };
  for (const Writing& w : writings) {
    for (unsigned threads : {0u, 1u, 3u}) {
      SCOPED_TRACE(std::string(w.name) + ", threads " + std::to_string(threads));
      std::string whole;
      Taker taker(&whole);
      docx::DeflateStream z(docx::kDeflateLevel, threads, &taker);
      WriteInto(z, w, whole);
      const docx::DeflatedPart ended = z.finish();
      EXPECT_TRUE(ended.bytes.empty());
      EXPECT_EQ(docx::Inflate({taker.bytes, ended.size, ended.crc}), whole);
      docx::DeflateStream kept(docx::kDeflateLevel, threads);
      WriteAll(kept, w);
      EXPECT_EQ(kept.finish().bytes, taker.bytes);
      EXPECT_LE(taker.mostAhead, (threads + 2) * kDeflateBlock + w.pieceSize);
    }
  }
}

TEST(WordDeflate, AFailureToCompressIsAnIoErrorOnTheWritersThread) {
  constexpr int kNoSuchLevel = 42;  // zlib refuses it when a block is compressed
  const Writing blocks{"three blocks", 3, kDeflateBlock, false};
  for (unsigned threads : {0u, 2u}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    try {
      docx::DeflateStream z(kNoSuchLevel, threads);
      WriteAll(z, blocks);
      z.finish();
      FAIL() << "compressed";
    } catch (const WordError& e) {
      EXPECT_EQ(e.kind(), WordError::Kind::Io);
      EXPECT_NE(std::string(e.what()).find("cannot start compressing a part"), std::string::npos) << e.what();
    }
  }
  // A stream given up with blocks still in flight ends its threads.
  docx::DeflateStream abandoned(docx::kDeflateLevel, 2);
  WriteAll(abandoned, {"many blocks", 8, kDeflateBlock, false});
}

// A document whose main part takes several blocks is saved as a valid
// package and opens with the text it had.
TEST(WordDeflate, ALongDocumentSavedInBlocksOpensAgain) {
  auto doc = Document::New();
  std::string text;
  for (int i = 0; text.size() < 3 * kDeflateBlock; ++i) text += "Paragraph " + std::to_string(i) + " of a long report\r";
  doc->insertText(Story::Main, 0, text);
  const std::string path = vorm::testing::NewFolder("deflate") + "/long.docx";
  doc->saveAs(path);
  const docx::Package pkg = docx::Package::Read(path);
  EXPECT_GT(pkg.data("word/document.xml").size(), 3 * kDeflateBlock);
  auto back = Document::Open(path);
  EXPECT_EQ(back->text(Story::Main, 0, back->length(Story::Main)), doc->text(Story::Main, 0, doc->length(Story::Main)));
}
