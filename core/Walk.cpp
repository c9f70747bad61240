// The tree walk: every file named acqus below the start directory, in pre-order, from one listing per
// directory. Iterative, so a deep tree cannot exhaust the stack.
#include <optional>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "LowerCase.h"
#include "Search.h"

namespace quillmere {
namespace {

using files::DirectoryEntry;
using files::DirectoryIdentity;

// The whole name, upper-cased by the platform's mapping, equals "ACQUS".
bool IsAcqusName(std::u16string_view name) {
  constexpr std::u16string_view kUpper = u"ACQUS";
  if (name.size() != kUpper.size()) return false;
  for (size_t i = 0; i < kUpper.size(); ++i) {
    if (UpperCase(name[i]) != kUpper[i]) return false;
  }
  return true;
}

struct PendingDirectory {
  std::u16string path;
  size_t depth;  // the start directory is 0
  bool reachedByLink;
};

struct Ancestor {
  std::u16string path;
  std::optional<std::optional<DirectoryIdentity>> identity;  // outer: not asked yet
};

// Collects one directory's acqus files and subdirectories as its listing yields them.
class EntryCollector final : public files::DirectoryEntrySink {
 public:
  EntryCollector(const std::u16string& prefix, std::vector<std::u16string>& files)
      : prefix_(prefix), files_(files) {}

  void Take(const DirectoryEntry& entry) override {
    if (entry.hiddenAndSystem) return;
    if (entry.isDirectory) {
      if (entry.name != u"." && entry.name != u"..")
        subdirectories_.push_back({std::u16string(entry.name), entry.isLink});
    } else if (IsAcqusName(entry.name)) {
      std::u16string path;
      path.reserve(prefix_.size() + entry.name.size());
      files_.push_back(path.append(prefix_).append(entry.name));
    }
  }

  struct Subdirectory {
    std::u16string name;
    bool isLink;
  };
  std::vector<Subdirectory>& Subdirectories() { return subdirectories_; }

 private:
  const std::u16string& prefix_;
  std::vector<std::u16string>& files_;
  std::vector<Subdirectory> subdirectories_;
};

// A directory reached by a link is skipped when it is one of the directories on the way down to it.
bool LeadsBackUp(const std::u16string& path, std::vector<Ancestor>& ancestors) {
  const auto identity = files::IdentifyDirectory(path);
  if (!identity) return false;
  for (Ancestor& ancestor : ancestors) {
    if (!ancestor.identity) ancestor.identity = files::IdentifyDirectory(ancestor.path);
    if (*ancestor.identity == identity) return true;
  }
  return false;
}

}  // namespace

WalkResult FindAcqusFiles(const std::u16string& startDirectory) {
  WalkResult result;
  std::vector<PendingDirectory> pending{{startDirectory, 0, false}};
  std::vector<Ancestor> ancestors;  // the directories from the start directory down to the current one
  while (!pending.empty()) {
    PendingDirectory directory = std::move(pending.back());
    pending.pop_back();
    ancestors.resize(directory.depth);
    if (directory.reachedByLink && LeadsBackUp(directory.path, ancestors)) continue;

    std::u16string prefix = directory.path;
    if (prefix.empty() || prefix.back() != files::kPathDelimiter) prefix += files::kPathDelimiter;
    EntryCollector collector(prefix, result.Files);
    const files::ListingResult listing = files::ListDirectory(directory.path, prefix, collector);
    if (listing.outcome == files::ListingOutcome::kFailed) {
      result.FailedFolder = directory.path;
      result.Reason = listing.reason;
      return result;
    }
    if (listing.outcome == files::ListingOutcome::kContributesNothing) continue;

    // Pushed in reverse, so the first subdirectory listed is walked first, with its whole tree.
    auto& subdirectories = collector.Subdirectories();
    for (auto it = subdirectories.rbegin(); it != subdirectories.rend(); ++it) {
      pending.push_back({prefix + it->name, directory.depth + 1, it->isLink});
    }
    ancestors.push_back({std::move(directory.path), std::nullopt});
  }
  result.Succeeded = true;
  return result;
}

}  // namespace quillmere
