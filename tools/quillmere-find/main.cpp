// quillmere-find START_DIR SEARCH_TEXT: runs the search without a window and prints the hits (see
// RowPrinter.h). Exit status 0 on success, 1 when the search fails (the rows found so far are still
// printed, the failure's message goes to standard error), 2 on wrong usage.
#include <cstdio>
#include <string>

#include "RowPrinter.h"
#include "Search.h"
#include "Utf.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

int Run(const std::u16string& startDirectory, const std::u16string& searchText) {
#ifdef _WIN32
  // The output is CR LF already; text mode would double the CRs.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  quillmere::RowPrinter printer(stdout);
  try {
    quillmere::SearchSpectra(
        startDirectory, [&] { return searchText; }, {}, printer);
  } catch (const std::exception& failure) {
    printer.Finish();
    // quillmere::Exception gives its message as UTF-8.
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
  printer.Finish();
  return 0;
}

int Usage() {
  std::fputs("usage: quillmere-find START_DIR SEARCH_TEXT\n", stderr);
  return 2;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return Usage();
  const auto text = [](const wchar_t* argument) {
    return std::u16string(reinterpret_cast<const char16_t*>(argument));
  };
  return Run(text(argv[1]), text(argv[2]));
}
#else
int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  return Run(quillmere::NameFromBytes(argv[1]), quillmere::NameFromBytes(argv[2]));
}
#endif
