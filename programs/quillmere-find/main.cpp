// quillmere-find START_DIR SEARCH_TEXT: runs the search without a window and prints the hits (see
// RowPrinter.h); quillmere-find --version prints the program's version. Exit status 0 on success; 1
// when the search fails (the rows found so far are still printed, the failure's message goes to
// standard error, after the failing file's path when there is one) or when the output cannot be
// written; 2 on wrong usage (an empty start directory too). A reader that closes the pipe early ends
// it without a message: on POSIX by SIGPIPE, as it ends grep; where that signal is ignored or does
// not exist (Windows), with status 1.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "ConsoleStream.h"
#include "Errors.h"
#include "RowPrinter.h"
#include "RowText.h"
#include "Search.h"
#include "Utf.h"

namespace {

// "<path>: <message>" for a failure about one file, else the message; UTF-8 but for POSIX name bytes,
// in the path and in the message alike (a folder or file it names is named as the rows name it).
std::string Describe(const quillmere::Exception& failure) {
  std::string message = quillmere::PathBytes(failure.Message());
  if (failure.File().empty()) return message;
  return quillmere::PathBytes(failure.File()) + ": " + message;
}

int Run(const std::u16string& startDirectory, const std::u16string& searchText) {
  // The output is CR LF already; text mode would double the CRs.
  quillmere::UseBinaryOutput(stdout);
  quillmere::RowPrinter printer(stdout);
  std::optional<std::string> searchFailure;
  try {
    quillmere::WriteHeaderText(printer);
    try {
      quillmere::SearchSpectra(
          startDirectory, searchText, [&] { return searchText; }, {}, printer);
    } catch (const quillmere::Exception& failure) {
      searchFailure = Describe(failure);
    } catch (const quillmere::OutputError&) {
      throw;
    } catch (const std::exception& failure) {
      searchFailure = failure.what();
    }
    printer.Finish();
  } catch (const quillmere::OutputError& failure) {
    if (failure.ReaderClosed()) return 1;
    if (searchFailure) std::fprintf(stderr, "%s\n", searchFailure->c_str());
    std::fprintf(stderr, "quillmere-find: %s\n", failure.what());
    return 1;
  }
  if (!searchFailure) return 0;
  std::fprintf(stderr, "%s\n", searchFailure->c_str());
  return 1;
}

int Usage() {
  std::fputs("usage: quillmere-find START_DIR SEARCH_TEXT\n       quillmere-find --version\n", stderr);
  return 2;
}

int Version() {
  std::printf("quillmere-find %s\n", QUILLMERE_VERSION);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

// The entry's own signature is the platform's: wide arguments on Windows, name bytes on POSIX.
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wstring(argv[1]) == L"--version") return Version();
  if (argc != 3 || *argv[1] == L'\0') return Usage();
  const auto text = [](const wchar_t* argument) {
    return std::u16string(reinterpret_cast<const char16_t*>(argument));
  };
  return Run(text(argv[1]), text(argv[2]));
}
#else
int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--version") return Version();
  if (argc != 3 || *argv[1] == '\0') return Usage();
  return Run(quillmere::NameFromBytes(argv[1]), quillmere::NameFromBytes(argv[2]));
}
#endif
