// A search's files: read ahead with the file layer's ReadWholeFile, then loaded one by one.
#include "ParameterTextsOfSearch.h"

#include <new>
#include <utility>

#include "FileLayer.h"
#include "WorkerThreads.h"

namespace quillmere {
namespace {

ReadAhead::Limits LimitsHere() {
  const WorkerPlan plan = PlanWorkersHere();
  ReadAhead::Limits limits;
  limits.threads = plan.readingThreads;
  limits.slow = plan.slow;
  limits.moreThreads = plan.moreReadingThreads;
  return limits;
}

std::string ReadBytes(const std::u16string& path) {
  std::string bytes;
  ReadWholeFile(path, bytes);
  return bytes;
}

}  // namespace

ParameterTextsOfSearch::ParameterTextsOfSearch(const FileList& list, const AnsiCodePage& ansi)
    : ansi_(ansi),
      reading_(
          list.Size(), [&list](size_t i) { return list.Path(i); }, FileSize, ReadBytes, LimitsHere()) {}

LoadedParameterFile ParameterTextsOfSearch::LoadNext() {
  ReadAhead::File file = reading_.TakeNext();
  try {
    return LoadedParameterFile(file.path, std::move(file.bytes), ansi_);
  } catch (const std::bad_alloc&) {
    // Decoding needs room that the reading ahead may hold: without it, as one thread would.
    if (!MakeRoom()) throw;
  }
  return LoadedParameterFile(file.path, ReadBytes(file.path), ansi_);
}

}  // namespace quillmere
