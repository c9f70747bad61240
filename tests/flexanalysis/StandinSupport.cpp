// Helpers for tests of the flexAnalysis link against the stand-in.
#include "StandinSupport.h"

#include <gtest/gtest.h>
#include <oleauto.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ComPtr.h"
#include "FlexAnalysis_TLB.h"
#include "StandinWindow.h"
#include "Utf.h"
#include "WideText.h"

namespace quillmere {

namespace {

std::wstring TempFileName() {
  wchar_t folder[MAX_PATH];
  wchar_t file[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  GetTempFileNameW(folder, L"fsl", 0, file);
  return file;
}

BOOL CALLBACK CollectStandinWindow(HWND window, LPARAM windows) {
  wchar_t name[64];
  if (GetClassNameW(window, name, std::size(name)) &&
      std::wstring_view(name) == quillmere::StandinWindow::kClassName) {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  }
  return TRUE;
}

// A stand-in started by a test must not hold the test's output pipe open: ctest would wait for it.
UniqueKernelHandle NullDevice() {
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  return UniqueKernelHandle(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                                        nullptr));
}

UniqueKernelHandle Launch(const std::wstring& arguments, const std::wstring& executable) {
  // The quotes keep a path with spaces together as the program name. CreateProcessW may write into
  // the command line, so it gets a mutable buffer.
  std::wstring commandLine = L"\"" + executable + L"\" " + arguments;
  const UniqueKernelHandle null = NullDevice();
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = null.Get();
  PROCESS_INFORMATION process = {};
  // Handle inheritance must be on for the child to receive the null device. The child holds its
  // own copy, so this one may close on return.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    ADD_FAILURE() << "cannot start the stand-in " << ToUtf8(FromWide(executable)) << ": " << GetLastError();
    return {};
  }
  const UniqueKernelHandle thread(process.hThread);
  return UniqueKernelHandle(process.hProcess);
}

// A path of this machine's file system as the Windows path of Wine's drive Z:.
std::wstring WindowsPath(std::wstring path) {
  // For example, /build/standin.exe becomes Z:\build\standin.exe.
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return L"Z:" + path;
}

}  // namespace

StandinLog::StandinLog() : path_(TempFileName()) {
  SetEnvironmentVariableW(L"QUILLMERE_STANDIN_LOG", path_.c_str());
}

StandinLog::~StandinLog() {
  SetEnvironmentVariableW(L"QUILLMERE_STANDIN_LOG", nullptr);
  DeleteFileW(path_.c_str());
}

std::vector<LogLine> StandinLog::Lines() const {
  // The file is read afresh on each call, so a condition polled by PumpUntil sees lines added
  // since the last look.
  std::ifstream file(std::filesystem::path(path_), std::ios::binary);
  std::vector<LogLine> lines;
  std::string line;
  while (std::getline(file, line)) {
    // Only the first tab separates: "Open", a tab and a path give that name and path, later tabs
    // stay in the argument, and a line without a tab has an empty argument.
    const size_t tab = line.find('\t');
    lines.push_back(tab == std::string::npos ? LogLine{line, {}}
                                             : LogLine{line.substr(0, tab), line.substr(tab + 1)});
  }
  return lines;
}

std::vector<std::string> StandinLog::Arguments(const std::string& name) const {
  std::vector<std::string> arguments;
  for (const LogLine& line : Lines()) {
    if (line.Name == name) arguments.push_back(line.Argument);
  }
  return arguments;
}

std::vector<LogLine> StandinLog::Calls() const {
  std::vector<LogLine> calls;
  for (LogLine& line : Lines()) {
    // Names are excluded rather than listed, so any other name in the log counts as a call.
    if (line.Name == "CommitProcessedAnalyses" || line.Name == "ReleaseAnalyses" ||
        line.Name == "ReleaseAnalysis" || line.Name == "Start" || line.Name == "Exit" ||
        line.Name == "Advise" || line.Name == "Unadvise") {
      continue;
    }
    calls.push_back(std::move(line));
  }
  return calls;
}

std::wstring StandinExecutable() { return WindowsPath(QUILLMERE_STANDIN_EXE); }

std::wstring OtherBitnessStandinExecutable() { return WindowsPath(QUILLMERE_OTHER_BITNESS_STANDIN_EXE); }

// On 64-bit Windows, a 64-bit test gets true for an emulated process and a 32-bit test for one
// that is not. The process must still be running; a failed query records a test failure and
// returns false.
bool OfOtherBitness(const std::string& processId) {
  const UniqueKernelHandle process(
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, std::stoul(processId)));
  BOOL emulated = FALSE;
  if (!process || !IsWow64Process(process.Get(), &emulated)) {
    ADD_FAILURE() << "cannot ask process " << processId << " for its bitness: " << GetLastError();
    return false;
  }
  // A 32-bit process on 64-bit Windows runs emulated.
  return emulated == (sizeof(void*) == 8);
}

DWORD RunStandin(const std::wstring& arguments, const std::wstring& executable) {
  const UniqueKernelHandle process = Launch(arguments, executable);
  if (!process) return ~0u;
  // If two minutes pass, the exit code read below is STILL_ACTIVE (259), so a caller expecting 0
  // fails instead of hanging.
  WaitForSingleObject(process.Get(), 120000);
  DWORD code = ~0u;
  GetExitCodeProcess(process.Get(), &code);
  return code;
}

bool StandinRunning() {
  ComPtr<IUnknown> running;
  return SUCCEEDED(GetActiveObject(CLSID_App, nullptr, running.Put()));
}

bool StandinRegistered() {
  wchar_t classId[40] = {};
  // A GUID in braces takes 38 characters plus the terminator, which fits in 40.
  StringFromGUID2(CLSID_App, classId, 40);
  const std::wstring key = std::wstring(L"CLSID\\") + classId + L"\\LocalServer32";
  UniqueKey opened;
  return RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, opened.Put()) == ERROR_SUCCESS;
}

UniqueKernelHandle StartStandin() {
  UniqueKernelHandle process = Launch(L"", StandinExecutable());
  // This expectation is not fatal, so the caller gets the process handle even when the wait fails.
  EXPECT_TRUE(PumpUntil(StandinRunning)) << "the stand-in did not register itself as running";
  return process;
}

void CloseRunningStandins() {
  std::vector<HWND> windows;
  EnumWindows(CollectStandinWindow, reinterpret_cast<LPARAM>(&windows));
  std::vector<UniqueKernelHandle> processes;
  for (HWND window : windows) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    // The handle is opened before the close message is posted, while the process still exists to
    // be opened. Closing all windows before waiting lets the processes end side by side.
    processes.emplace_back(OpenProcess(SYNCHRONIZE, FALSE, id));
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  for (const UniqueKernelHandle& process : processes) {
    // The closing stand-in releases this process's sinks, which needs this thread to answer.
    const bool ended = PumpUntil([&] { return WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0; });
    EXPECT_TRUE(ended) << "a stand-in did not end after its window was closed";
  }
}

StandinUnregistered::StandinUnregistered() { EXPECT_EQ(RunStandin(L"/UnregServer"), 0u); }

StandinUnregistered::~StandinUnregistered() { EXPECT_EQ(RunStandin(L"/RegServer"), 0u); }

std::u16string Spectra::Add(std::u16string_view folder) {
  const std::u16string base(folder);
  tree_.Write(base + u"/fid", "raw data");
  return tree_.Write(base + u"/acqus", "##TITLE= spectrum\r\n");
}

std::string Spectra::Fid(const std::u16string& acqus) {
  // The ending is cut by length without being checked, so the path must end in the five letters
  // "acqus": from D:\s\acqus the first five characters stay, giving D:\s\fid.
  return ToUtf8(acqus.substr(0, acqus.size() - std::u16string_view(u"acqus").size()) + u"fid");
}

}  // namespace quillmere
