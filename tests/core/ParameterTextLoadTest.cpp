// LoadParameterText: decoding by byte-order mark, the cut at U+0000, CR LF line ends, and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Errors.h"
#include "ParameterText.h"
#include "ReadSeam.h"
#include "Search.h"
#include "CollectedRows.h"
#include "TempTree.h"
#include "Utf.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>
#include <vector>
#endif

namespace quillmere {
namespace {

using namespace std::string_literals;

// One file's raw bytes and the text the loader must make of them. The name becomes the suffix of
// the test's name, so it must be unique within the suite and made of letters and digits.
struct LoadCase {
  const char* name;
  // Bytes with a U+0000 inside need the s suffix on their literal: "ab\0cd\r\nef"s holds nine
  // bytes, whereas without the suffix the string would stop at the first zero and hold two.
  std::string bytes;
  std::u16string expected;
};

class LoadTest : public ::testing::TestWithParam<LoadCase> {};

// Each case goes through a real file in its own temporary directory, so reading is tested together
// with decoding and line ends.
TEST_P(LoadTest, LoadsAsExpected) {
  const TempTree tree;
  const std::u16string path = tree.Write(u"acqus", GetParam().bytes);
  EXPECT_EQ(LoadParameterText(path), GetParam().expected);
}

// An expected text is either empty or ends in CR LF, even where the bytes lack a line end. In
// OnlyLineEnds, "\n\r\n\r" counts as LF, CR LF, CR and so gives three line ends. The literals are
// split after a byte-order mark because a hex escape takes in every hex digit that follows: "\xBF"
// directly before "caf" would swallow the "caf" too. AnsiWindows1252 holds only where bytes
// without a mark are decoded as Windows-1252; bytes that page leaves undefined, such as 0x81, keep
// their number as U+0081.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTest,
    ::testing::Values(
        LoadCase{"Empty", "", u""}, LoadCase{"CrLfKept", "a\r\nb\r\n", u"a\r\nb\r\n"},
        LoadCase{"LastLineGetsLineEnd", "a\r\nb", u"a\r\nb\r\n"},
        LoadCase{"LoneLfAndLoneCr", "a\nb\rc", u"a\r\nb\r\nc\r\n"},
        LoadCase{"LfCrIsTwoLineEnds", "a\n\rb", u"a\r\n\r\nb\r\n"},
        LoadCase{"OnlyLineEnds", "\n\r\n\r", u"\r\n\r\n\r\n"},
        LoadCase{"NulCutsText", "ab\0cd\r\nef"s, u"ab\r\n"}, LoadCase{"NulFirst", "\0abc"s, u""},
        LoadCase{"NulAfterLineEnd", "ab\r\n\0cd"s, u"ab\r\n"},
        LoadCase{"AnsiWindows1252", "\x80\x81\x8D\x8F\x90\x9D\x9F\xE4\xFF",
                 u"\u20AC\u0081\u008D\u008F\u0090\u009D\u0178\u00E4\u00FF\r\n"},
        LoadCase{"Utf8MarkDropped",
                 "\xEF\xBB\xBF"
                 "caf\xC3\xA9 \xF0\x9F\x98\x80",
                 u"caf\u00E9 \U0001F600\r\n"},
        LoadCase{"Utf8MarkOnly", "\xEF\xBB\xBF", u""},
        LoadCase{"Utf16LittleEndian",
                 "\xFF\xFE"
                 "a\0\r\0\xE9\0"s,
                 u"a\r\n\u00E9\r\n"},
        LoadCase{"Utf16BigEndian",
                 "\xFE\xFF"
                 "\0a\0\n\x20\xAC"s,
                 u"a\r\n\u20AC\r\n"},
        LoadCase{"Utf16OddLastByteIgnored",
                 "\xFF\xFE"
                 "a\0b"s,
                 u"a\r\n"},
        LoadCase{"Utf16MarkOnly", "\xFF\xFE", u""},
        LoadCase{"Utf16LoneSurrogateKept",
                 "\xFF\xFE"
                 "\x00\xD8"s,
                 u"\xD800\r\n"},
        // Without a mark, UTF-16 text of plain ASCII meets its U+0000 at once.
        LoadCase{"Utf16LittleEndianWithoutMark", "a\0b\0"s, u"a\r\n"},
        LoadCase{"Utf16BigEndianWithoutMark", "\0a\0b"s, u""},
        // The same bytes that fail after a UTF-8 mark load through the ANSI code page without one.
        LoadCase{"InvalidUtf8WithoutMark", "a\xC3(", u"a\u00C3(\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes that must not load. There is no expected text, as every case must end in the same message.
struct EncodingFailureCase {
  const char* name;
  std::string bytes;
};

class EncodingFailureTest : public ::testing::TestWithParam<EncodingFailureCase> {};

// FAIL returns from the test rather than throwing, so the handler below cannot mistake it for the
// expected error. An exception of another type passes the handler and fails the test as well.
TEST_P(EncodingFailureTest, FailsWithTheDecodingError) {
  const TempTree tree;
  const std::u16string path = tree.Write(u"acqus", GetParam().bytes);
  try {
    LoadParameterText(path);
    FAIL() << "no failure";
  } catch (const EEncodingError& failure) {
    EXPECT_EQ(failure.Message(),
              u"Keine Zuordnung für Unicode-Zeichen in der Multibyte-Zielcodeseite vorhanden");
  }
}

// The UTF-8 cases cover each way a sequence can be malformed: C0 AF is an overlong form of "/", ED
// A0 80 encodes the surrogate U+D800, and F4 90 80 80 would be U+110000, one past the last code
// point. A single byte after a UTF-16 mark fails, although LoadTest's Utf16OddLastByteIgnored
// drops an odd byte: there a whole unit comes before it, here there is none.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodingFailureTest,
    ::testing::Values(EncodingFailureCase{"Utf8StrayContinuation",
                                          "\xEF\xBB\xBF"
                                          "a\x80"},
                      EncodingFailureCase{"Utf8CutOff",
                                          "\xEF\xBB\xBF"
                                          "a\xC3"},
                      EncodingFailureCase{"Utf8Overlong", "\xEF\xBB\xBF\xC0\xAF"},
                      EncodingFailureCase{"Utf8Surrogate", "\xEF\xBB\xBF\xED\xA0\x80"},
                      EncodingFailureCase{"Utf8BeyondUnicode", "\xEF\xBB\xBF\xF4\x90\x80\x80"},
                      // Invalid bytes after a U+0000 still fail: the text is cut after decoding.
                      EncodingFailureCase{"Utf8InvalidAfterNul",
                                          "\xEF\xBB\xBF"
                                          "a\0\xFF"s},
                      EncodingFailureCase{"Utf16LittleEndianSingleByte",
                                          "\xFF\xFE"
                                          "a"},
                      EncodingFailureCase{"Utf16BigEndianSingleByte",
                                          "\xFE\xFF"
                                          "a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadParameterTextTest, MissingFileFailsWithPathAndTrimmedReason) {
  const TempTree tree;
  const std::u16string path = tree.Path(u"missing/acqus");
  try {
    LoadParameterText(path);
    FAIL() << "no failure";
  } catch (const EFOpenError& failure) {
    // The prefix ends in a blank, so whatever follows it is the system's reason alone. That reason
    // differs between systems and languages, which is why only its ending is checked.
    const std::u16string prefix = u"Datei " + path + u" kann nicht geöffnet werden. ";
    const std::u16string& message = failure.Message();
    ASSERT_EQ(message.substr(0, prefix.size()), prefix);
    // The system's text follows, without its full stop or line end.
    ASSERT_GT(message.size(), prefix.size());
    // The assertion above makes sure there is a reason; without it, back() would look at the
    // prefix's own blank.
    EXPECT_NE(message.back(), u'.');
    // Greater than a blank rules out the blank itself and every control character below it, CR and
    // LF among them.
    EXPECT_GT(message.back(), u' ');
  }
}

// 200,000 lines of 100 bytes and a last one of 12 make 20,000,012 bytes. All are ASCII, so each
// gives one unit, and the last line gains the CR LF it lacks: 20,000,014 units, the final 14 being
// that line.
TEST(LoadParameterTextTest, LargeFileLoadsWhole) {
  const TempTree tree;
  std::string bytes;
  const std::string line(98, 'x');
  for (int i = 0; i < 200'000; ++i) bytes.append(line).append("\r\n");
  bytes += "##$POLARI= 1";
  const std::u16string text = LoadParameterText(tree.Write(u"acqus", bytes));
  EXPECT_EQ(text.size(), bytes.size() + 2);
  EXPECT_EQ(text.substr(text.size() - 14), u"##$POLARI= 1\r\n");
}

// A file system that answers every read with at most a page, as FUSE and network file systems may.
constexpr size_t kPiece = 4096;
#ifdef _WIN32
// Takes the same parameters as ReadFile so that it can stand in for it; a short count here does
// not mean the end of the file.
BOOL WINAPI ReadInPieces(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped) {
  return ReadFile(file, buffer, std::min<DWORD>(size, kPiece), got, overlapped);
}
#else
// Takes the same parameters as read(); only a result of 0 means the end of the file, while a short
// count means there may be more.
ssize_t ReadInPieces(int file, void* buffer, size_t size) {
  return ::read(file, buffer, std::min(size, kPiece));
}
#endif

// Installs the short reads for its lifetime. The destructor takes them out again even when an
// ASSERT leaves the test early, so that later tests do not read through them.
struct ReadsInPieces {
  ReadsInPieces() { SetReadForTesting(&ReadInPieces); }
  ~ReadsInPieces() { SetReadForTesting(nullptr); }
};

TEST(LoadParameterTextTest, FileReadInShortPiecesLoadsWholeAndIsSearchedWhole) {
  const TempTree tree;
  std::string bytes;
  while (bytes.size() < 8000) bytes += "##$X= 0123456789\r\n";
  // The lines of 18 bytes stop at 8010, the first multiple past 8000, so the comment lies wholly
  // behind the first piece of 4096. A reader that took a short read for the end of the file would
  // lose it, in the loaded text and in the search alike.
  bytes += "##$CMT1= <Listeria>\r\n";
  const std::u16string path = tree.Write(u"acqus", bytes);
  const ReadsInPieces pieces;
  const std::u16string text = LoadParameterText(path);
  CollectedRows rows;
  SearchSpectra(
      tree.Root(), u"listeria", [] { return u"listeria"; }, {}, rows);
  // The file already ends in CR LF, so nothing is added.
  EXPECT_EQ(text.size(), bytes.size());
  EXPECT_EQ(text.substr(text.size() - 21), u"##$CMT1= <Listeria>\r\n");
  // An assertion rather than an expectation, because the next line reads the first row.
  ASSERT_EQ(rows.Rows().size(), 1u);
  EXPECT_EQ(rows.Rows()[0].Comments, u"Listeria");
}

#ifndef _WIN32
struct NotRegularCase {
  const char* name;
  const char* device;  // what acqus links to; none for a FIFO
};

// Runs on POSIX systems only, as it needs symbolic links to devices and FIFOs.
class NotRegularFileTest : public ::testing::TestWithParam<NotRegularCase> {};

// A device never ends (/dev/zero) or holds no file (/dev/null); a FIFO waits for a writer.
TEST_P(NotRegularFileTest, FailsAtOnceNamingTheReason) {
  const TempTree tree;
  // A device is tried twice, through the link named acqus and by its own path; a FIFO only as
  // acqus itself.
  std::vector<std::u16string> paths = {tree.Path(u"acqus")};
  const std::filesystem::path native = TempTree::Native(paths[0]);
  if (const char* device = GetParam().device) {
    std::filesystem::create_symlink(device, native);
    paths.push_back(NameFromBytes(device));
  } else {
    ASSERT_EQ(::mkfifo(native.c_str(), 0600), 0);
  }
  // ADD_FAILURE lets the loop go on to the second path, where FAIL would leave the test. The
  // message must name the path as it was passed in, not the link's target.
  for (const std::u16string& path : paths) {
    try {
      LoadParameterText(path);
      ADD_FAILURE() << "no failure for " << ToUtf8(path);
    } catch (const EFOpenError& failure) {
      EXPECT_EQ(failure.Message(), u"Datei " + path + u" kann nicht geöffnet werden. Not a regular file");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, NotRegularFileTest,
                         ::testing::Values(NotRegularCase{"EndlessDevice", "/dev/zero"},
                                           NotRegularCase{"EmptyDevice", "/dev/null"},
                                           NotRegularCase{"Fifo", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

}  // namespace
}  // namespace quillmere
