// The per-file work of the search without the file system: one acqus text in memory, matched the two
// ways the search can match it: decoding, normalising and matching the UTF-16 text (every file with
// a byte-order mark, and every hit), or matching the ANSI bytes directly (every other file).
//   acqus-match-bench FILE SEARCH_TEXT [ROUNDS]
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "AnsiCodePage.h"
#include "ParameterDecoding.h"
#include "SingleByteMatch.h"
#include "TextMatch.h"
#include "Utf.h"

namespace {

template <typename Work>
double NanosecondsPerRound(long rounds, Work work) {
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < rounds; ++i) work();
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / static_cast<double>(rounds);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: acqus-match-bench FILE SEARCH_TEXT [ROUNDS]\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const quillmere::CaseInsensitivePattern pattern(quillmere::NameFromBytes(argv[2]));
  const quillmere::SingleBytePattern byBytes(pattern, *quillmere::SystemAnsiCodePage().SingleByteTable());
  const long rounds = argc > 3 ? std::stol(argv[3]) : 200000;

  std::u16string scratch, text;
  volatile bool sink = false;
  const double decoded = NanosecondsPerRound(rounds, [&] {
    quillmere::DecodeParameterText(quillmere::DetectEncoding(bytes), quillmere::SystemAnsiCodePage(), scratch,
                                   text);
    sink = pattern.OccursIn(text);
  });
  const double direct = NanosecondsPerRound(rounds, [&] { sink = byBytes.OccursIn(bytes); });
  std::printf("%zu bytes; decode + match %.0f ns, bytes only %.0f ns, ratio %.1f\n", bytes.size(), decoded,
              direct, decoded / direct);
  return 0;
}
