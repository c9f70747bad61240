// Sorting a listing's entries into acqus files and subdirectories.
#include "EntryCollector.h"

#include <string_view>

#include "LowerCase.h"

namespace quillmere {
namespace {

// The whole name, upper-cased by the platform's mapping, equals "ACQUS".
bool IsAcqusName(std::u16string_view name) {
  constexpr std::u16string_view kUpper = u"ACQUS";
  if (name.size() != kUpper.size()) return false;
  for (size_t i = 0; i < kUpper.size(); ++i) {
    if (UpperCase(name[i]) != kUpper[i]) return false;
  }
  return true;
}

}  // namespace

void EntryCollector::Take(const DirectoryEntry& entry) {
  if (entry.hiddenAndSystem) return;
  if (entry.isDirectory) {
    if (entry.name != u"." && entry.name != u"..") subdirectories.Add(entry.name, entry.isLink);
  } else if (IsAcqusName(entry.name)) {
    files.emplace_back(entry.name);
  }
}

}  // namespace quillmere
