// An answer's body fed straight to its readers: each framing and each
// multipart shape comes to one verdict, and to the same one however its
// bytes are split in two.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/yranswerbody.h"
#include "support/fakehttpserver.h"

namespace {

// 16 MiB, which is 16777216 bytes. The cases below ask for 16777217, one byte more, to reach
// TooLarge.
constexpr uint64_t kDocumentLimit = 16u << 20;

/// The caller's document, with the client's limit.
class Document final : public YRBodySink {
 public:
  // Counts what is already held plus the new bytes, in 64 bits, against the limit.
  bool Fits(uint64_t count) const override { return bytes.size() + count <= kDocumentLimit; }
  void Take(const char* data, uint32_t count) override { bytes.append(data, count); }

  std::string bytes;
};

/// All that a reading of a body shows its caller.
struct Outcome {
  // Starts as More, so that it stays More if no piece is fed.
  YRBodyRead read = YRBodyRead::More;
  std::string document;
  std::string why;
  std::vector<std::string> partHeaders;
  bool wholeAtConnectionEnd = false;
};

struct Body {
  YRAnswerBody::Framing framing;
  std::optional<std::string> boundary;
  std::string bytes;
};

// The body's full size goes to the reader as its length. Pieces are fed in order and only the last
// verdict is kept. Part headers are gathered after every piece, so those finished in an early
// piece are not lost.
Outcome read_in(const Body& body, const std::vector<std::string_view>& pieces) {
  YRAnswerBody reader(body.framing, static_cast<uint32_t>(body.bytes.size()), body.boundary);
  Document document;
  Outcome outcome;
  for (std::string_view piece : pieces) {
    outcome.read = reader.Take(piece.data(), static_cast<uint32_t>(piece.size()), document);
    for (std::string& header : reader.TakePartHeaders()) {
      outcome.partHeaders.push_back(std::move(header));
    }
  }
  outcome.document = document.bytes;
  outcome.why = reader.Why();
  outcome.wholeAtConnectionEnd = reader.WholeAtConnectionEnd();
  return outcome;
}

/// The body in one piece, and split in two at every byte, reads alike.
void expect_alike_however_split(const Body& body, const Outcome& inOne) {
  // `at` runs up to and including the size, so an empty first piece and an empty second piece are
  // both tried.
  for (size_t at = 0; at <= body.bytes.size(); ++at) {
    const std::string_view bytes = body.bytes;
    const Outcome inTwo = read_in(body, {bytes.substr(0, at), bytes.substr(at)});
    SCOPED_TRACE("split at " + std::to_string(at));
    ASSERT_EQ(inTwo.read, inOne.read);
    ASSERT_EQ(inTwo.document, inOne.document);
    ASSERT_EQ(inTwo.why, inOne.why);
    ASSERT_EQ(inTwo.partHeaders, inOne.partHeaders);
    ASSERT_EQ(inTwo.wholeAtConnectionEnd, inOne.wholeAtConnectionEnd);
  }
}

struct ChunkedCase {
  const char* name;
  std::string bytes;
  YRBodyRead read;
  std::string document;
  std::string why;
};

// Chunk extensions after ";" are ignored, and bytes after "0\r\n\r\n" are ignored with the verdict
// Ended. "0x0e" fails on the "x", while "zz" has no size at all. After "}}" the bytes "abc" have
// already been delivered. Hex 1000001 is 16777217, so TooLarge comes before any data.
const ChunkedCase kChunkedCases[] = {
    {"chunks with extensions", "5;a=1\r\nhello\r\n6 ; b\r\n world\r\n0\r\n\r\n", YRBodyRead::Ended,
     "hello world", ""},
    {"bytes after the last chunk", "3\r\nabc\r\n0\r\n\r\ngarbage", YRBodyRead::Ended, "abc", ""},
    {"a size that is not only hexadecimal", "0x0e\r\n", YRBodyRead::Failed, "",
     "chunk size line that is not a hexadecimal size"},
    {"data not followed by CR LF", "3\r\nabc}}0\r\n\r\n", YRBodyRead::Failed, "abc",
     "chunk data not followed by CR LF"},
    {"a size line without a size", "zz\r\n", YRBodyRead::NoSize, "",
     "chunk size line without a hexadecimal size"},
    {"a chunk over the document limit", "1000001\r\n", YRBodyRead::TooLarge, "", ""},
};

TEST(AnswerBody, ChunksReadAlikeHoweverTheyAreSplit) {
  for (const ChunkedCase& test : kChunkedCases) {
    SCOPED_TRACE(test.name);
    const Body body{YRAnswerBody::Framing::Chunked, std::nullopt, test.bytes};
    const Outcome inOne = read_in(body, {test.bytes});
    EXPECT_EQ(inOne.read, test.read);
    EXPECT_EQ(inOne.document, test.document);
    EXPECT_EQ(inOne.why, test.why);
    expect_alike_however_split(body, inOne);
  }
}

// The reader is given a length of 3 although six bytes arrive. Bytes past the length are dropped,
// and later pieces still read as Ended.
TEST(AnswerBody, BytesPastTheLengthAreNotTheDocument) {
  const Body body{YRAnswerBody::Framing::Length, std::nullopt, "abcdef"};
  YRAnswerBody reader(body.framing, 3, body.boundary);
  Document document;
  EXPECT_EQ(reader.Take("ab", 2, document), YRBodyRead::More);
  EXPECT_EQ(reader.Take("cdef", 4, document), YRBodyRead::Ended);
  EXPECT_EQ(reader.Take("gh", 2, document), YRBodyRead::Ended);
  EXPECT_EQ(document.bytes, "abc");
}

struct MultipartCase {
  const char* name;
  std::string bytes;
  /// The verdict when a length or chunks frame the body, and when only its
  /// closing boundary does (the connection may still bring more).
  YRBodyRead framed;
  YRBodyRead unframed;
  std::string document;
  std::string why;
};

// Builds the boundary line, any extra fields, a Content-Length for the bytes, a blank line and the
// bytes. For example, part("abc") is 33 bytes, so cutting it at 32 keeps only "ab" of the data.
std::string part(const std::string& bytes, const std::string& boundaryLine = "--Frame",
                 const std::string& fields = "") {
  return boundaryLine + "\r\n" + fields + "Content-Length: " + std::to_string(bytes.size()) +
         "\r\n\r\n" + bytes;
}

// One zero byte, for the header case below.
const std::string kNul(1, '\0');
constexpr YRBodyRead kMore = YRBodyRead::More;
constexpr YRBodyRead kEnded = YRBodyRead::Ended;
constexpr YRBodyRead kFailed = YRBodyRead::Failed;

// Line ends may be LF only, and blanks may follow a boundary before its line end. With no framing,
// a close without a line end, or an end between or inside parts, reads as More, since more may
// follow. With a length or chunks, a clean end reads as Ended and a broken one as Failed.
const MultipartCase kMultipartCases[] = {
    {"two parts and the close", part("abc") + "\r\n" + part("def") + "\r\n--Frame--\r\n", kEnded,
     kEnded, "abcdef", ""},
    {"a preamble and an empty part",
     "not a part\r\n\r\n" + part("") + "\r\n" + part("abc") + "\n--Frame--\n", kEnded, kEnded, "abc",
     ""},
    {"blanks before the line ends",
     part("abc", "--Frame \t") + "\r\n--Frame-- \t\r\nan epilogue", kEnded, kEnded, "abc", ""},
    {"a close at the body's end", part("abc") + "\r\n--Frame-- ", kEnded, kMore, "abc", ""},
    {"an end between parts", part("abc") + "\r\n", kEnded, kMore, "abc", ""},
    {"an end inside a part", part("abc").substr(0, 32), kFailed, kMore, "ab",
     "the answer ended inside a multipart part"},
    {"an end inside a boundary line", part("abc") + "\r\n--Fr", kFailed, kMore, "abc",
     "the answer ended inside a multipart part header"},
    {"a close without the line end before it",
     part("abc") + "--Frame--\r\n" + part("def") + "\r\n--Frame--\r\n", kFailed, kFailed, "abc",
     "part not followed by a line end"},
    {"a close with more after it",
     part("abc") + "\r\n--Frame--X\r\n" + part("def") + "\r\n--Frame--\r\n", kFailed, kFailed, "abc",
     "boundary line with more than the boundary"},
    {"a boundary with more after it", part("abc") + "\r\n" + part("def", "--FrameX"), kFailed,
     kFailed, "abc", "boundary line with more than the boundary"},
    {"another boundary", part("abc") + "\r\n" + part("def", "--Other"), kFailed, kFailed, "abc",
     "part header without the boundary"},
    {"a zero byte in a part header", part("abc", "--Frame", "Content-Type: text/css" + kNul + "\r\n"),
     kFailed, kFailed, "", "part header: a zero byte in the header"},
    {"a CR that ends no line in a part header", "--Frame\r\nContent-Length: 3\r\n\rabc\r\n\r\n",
     kFailed, kFailed, "", "part header: a CR that ends no line in the header"},
    {"part types that differ",
     part("abc", "--Frame", "Content-Type: text/css\r\nContent-Type: text/plain\r\n"), kFailed,
     kFailed, "", "part Content-Type values differ"},
    {"a part header over the limit", part("abc", "--Frame", "X-Fill: " + std::string(8200, 'f') + "\r\n"),
     kFailed, kFailed, "", "part header larger than 8192 bytes"},
    {"a part over the document limit", "--Frame\r\nContent-Length: 16777217\r\n\r\nabc",
     YRBodyRead::TooLarge, YRBodyRead::TooLarge, "", ""},
};

/// The multipart body framed each way: by its length, in two chunks, and by
/// its closing boundary alone.
std::vector<std::pair<Body, YRBodyRead>> framings(const MultipartCase& test) {
  // The chunked form sends the two halves as two chunks followed by the last chunk "0\r\n\r\n".
  // The boundary is given without its leading dashes.
  const std::string half = test.bytes.substr(0, test.bytes.size() / 2);
  return {{{YRAnswerBody::Framing::Length, "Frame", test.bytes}, test.framed},
          {{YRAnswerBody::Framing::Chunked, "Frame",
            Chunk(half) + Chunk(test.bytes.substr(half.size())) + "0\r\n\r\n"},
           test.framed},
          {{YRAnswerBody::Framing::None, "Frame", test.bytes}, test.unframed}};
}

TEST(AnswerBody, MultipartBodiesReadAlikeHoweverTheyAreSplit) {
  for (const MultipartCase& test : kMultipartCases) {
    for (const auto& [body, read] : framings(test)) {
      SCOPED_TRACE(std::string(test.name) + ", framing " +
                   std::to_string(static_cast<int>(body.framing)));
      const Outcome inOne = read_in(body, {body.bytes});
      EXPECT_EQ(inOne.read, read);
      EXPECT_EQ(inOne.document, test.document);
      // The reason is only checked for a Failed verdict.
      if (read == YRBodyRead::Failed) {
        EXPECT_EQ(inOne.why, test.why);
      }
      expect_alike_however_split(body, inOne);
    }
  }
}

// Only "--Frame-- " at the very end leaves a close that was read but whose line never ended, so
// that body is whole only once the connection closes. An end between parts still waits for a
// close.
TEST(AnswerBody, AnUnframedBodyIsWholeAtTheConnectionsEndOnlyAfterItsClose) {
  for (const MultipartCase& test : kMultipartCases) {
    SCOPED_TRACE(test.name);
    const Outcome outcome = read_in({YRAnswerBody::Framing::None, "Frame", test.bytes}, {test.bytes});
    EXPECT_EQ(outcome.wholeAtConnectionEnd, std::string_view(test.name) == "a close at the body's end");
  }
}

}  // namespace
