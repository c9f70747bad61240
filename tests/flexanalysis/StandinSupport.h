// Helpers for tests of the flexAnalysis link against the stand-in: its call log, starting and
// closing stand-in processes, its registration, folders of spectra, and pumping the thread's
// messages while the link's events and COM's calls arrive.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "MessagePump.h"
#include "OpenInFlex.h"
#include "TempTree.h"
#include "UniqueAny.h"

namespace quillmere {

struct LogLine {
  std::string Name;
  std::string Argument;
  bool operator==(const LogLine&) const = default;
};

// A fresh log file for every stand-in started while it lives, in this process or by COM.
class StandinLog {
 public:
  StandinLog();
  StandinLog(const StandinLog&) = delete;
  StandinLog& operator=(const StandinLog&) = delete;
  ~StandinLog();

  std::vector<LogLine> Lines() const;
  // The arguments of the lines with this name, in order.
  std::vector<std::string> Arguments(const std::string& name) const;
  size_t Count(const std::string& name) const { return Arguments(name).size(); }
  // The lines of the calls that Quillmere makes, without events, releases, subscriptions, start and exit.
  std::vector<LogLine> Calls() const;

 private:
  std::wstring path_;
};

// The built stand-in executable, as a Windows path.
std::wstring StandinExecutable();
// The stand-in of the other bitness, from the other Windows build beside this one.
std::wstring OtherBitnessStandinExecutable();
// Runs a stand-in with these arguments (e.g. /RegServer) and returns its exit code.
DWORD RunStandin(const std::wstring& arguments, const std::wstring& executable = StandinExecutable());
// Whether the process of this id (a stand-in's "Start" line) has the other bitness than this one.
bool OfOtherBitness(const std::string& processId);
// Starts a stand-in by hand, as a user would, and waits until it is in the running object table.
UniqueKernelHandle StartStandin();
// Closes every stand-in window, as the user closes flexAnalysis, and waits until they have ended.
void CloseRunningStandins();
// Whether a stand-in has registered itself as the running flexAnalysis.
bool StandinRunning();
// Whether COM finds the program that starts flexAnalysis's class, as an activation looks it up.
bool StandinRegistered();

// Unregisters the stand-in for as long as it lives, and registers it again afterwards.
class StandinUnregistered {
 public:
  StandinUnregistered();
  StandinUnregistered(const StandinUnregistered&) = delete;
  StandinUnregistered& operator=(const StandinUnregistered&) = delete;
  ~StandinUnregistered();
};

// Folders of spectra (acqus with fid beside it) under a scratch directory.
class Spectra {
 public:
  // Makes folder/acqus and folder/fid; returns the acqus path.
  std::u16string Add(std::u16string_view folder);
  // The path of the fid beside an acqus path that Add returned, as UTF-8.
  static std::string Fid(const std::u16string& acqus);
  std::u16string Path(std::u16string_view relative) const { return tree_.Path(relative); }

 private:
  quillmere::TempTree tree_;
};

// What the result list tells the opening: (selected, caption) by display index.
class FakeRows final : public SpectrumRowView {
 public:
  FakeRows(std::initializer_list<std::pair<bool, std::u16string>> rows) : rows_(rows) {}
  int RowCount() const override { return static_cast<int>(rows_.size()); }
  bool Selected(int index) const override { return rows_.at(index).first; }
  std::u16string_view Caption(int index) const override { return rows_.at(index).second; }

 private:
  std::vector<std::pair<bool, std::u16string>> rows_;
};

}  // namespace quillmere
