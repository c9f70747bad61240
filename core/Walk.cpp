// The tree walk: every file named acqus below the start directory, in pre-order, from one listing per
// directory. Iterative, so a deep tree cannot exhaust the stack.
//
// A directory reached through a link is walked only when no directory of the same identity was walked
// before, which ends link cycles and keeps links that fan out from multiplying the walk. Telling
// identities costs a call per directory, so a walk first runs without them and starts again with
// them only when it meets a link; trees without links never pay for it.
#include "Walk.h"

#include <unordered_set>
#include <vector>

namespace quillmere::walk {
namespace {

using files::DirectoryEntry;
using files::DirectoryIdentity;

struct IdentityHash {
  size_t operator()(const DirectoryIdentity& identity) const noexcept {
    return std::hash<uint64_t>()(identity.index * 0x9E3779B97F4A7C15ull ^ identity.volume);
  }
};
using IdentitySet = std::unordered_set<DirectoryIdentity, IdentityHash>;

// The whole name, upper-cased, equals "ACQUS". U+017F (long s) is the one other BMP character whose
// upper case is one of these letters.
bool IsAcqusName(std::u16string_view name) {
  constexpr std::u16string_view kUpper = u"ACQUS";
  if (name.size() != kUpper.size()) return false;
  for (size_t i = 0; i < kUpper.size(); ++i) {
    const char16_t unit = name[i];
    const char16_t upper = unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 0x20) : unit;
    if (upper != kUpper[i] && !(kUpper[i] == u'S' && unit == 0x017F)) return false;
  }
  return true;
}

struct PendingDirectory {
  std::u16string name;  // the whole path for the start directory
  size_t depth;         // the start directory is 0
  bool reachedByLink;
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

enum class PassEnd { kWalked, kMetLink };

// One walk. Without identities it ends at the first directory reached through a link.
PassEnd WalkPass(const std::u16string& startDirectory, DirectoryLister& lister, IdentitySet* walked,
                 WalkResult& result) {
  std::vector<PendingDirectory> pending{{startDirectory, 0, false}};
  std::vector<std::u16string> prefixes;  // those of the directories from the start down to the current one
  while (!pending.empty()) {
    PendingDirectory directory = std::move(pending.back());
    pending.pop_back();
    prefixes.resize(directory.depth);
    std::u16string prefix =
        directory.depth == 0 ? std::move(directory.name) : prefixes.back() + directory.name;
    if (walked) {
      const auto identity = lister.Identify(prefix);
      if (identity && !walked->insert(*identity).second && directory.reachedByLink) continue;
    } else if (directory.reachedByLink) {
      return PassEnd::kMetLink;
    }

    const std::u16string path = prefix;
    if (prefix.empty() || prefix.back() != files::kPathDelimiter) prefix += files::kPathDelimiter;
    EntryCollector collector(prefix, result.Files);
    const files::ListingResult listing = lister.List(path, prefix, collector);
    if (listing.outcome == files::ListingOutcome::kFailed) {
      result.FailedFolder = path;
      result.Reason = listing.reason;
      return PassEnd::kWalked;
    }
    if (listing.outcome == files::ListingOutcome::kContributesNothing) continue;

    // Pushed in reverse, so the first subdirectory listed is walked first, with its whole tree.
    auto& subdirectories = collector.Subdirectories();
    for (auto it = subdirectories.rbegin(); it != subdirectories.rend(); ++it) {
      pending.push_back({std::move(it->name), directory.depth + 1, it->isLink});
    }
    prefixes.push_back(std::move(prefix));
  }
  result.Succeeded = true;
  return PassEnd::kWalked;
}

class FileLayerLister final : public DirectoryLister {
 public:
  files::ListingResult List(const std::u16string& directory, const std::u16string& prefix,
                            files::DirectoryEntrySink& sink) override {
    return files::ListDirectory(directory, prefix, sink);
  }
  std::optional<DirectoryIdentity> Identify(const std::u16string& path) override {
    return files::IdentifyDirectory(path);
  }
};

}  // namespace

DirectoryLister& SystemLister() {
  static FileLayerLister lister;
  return lister;
}

WalkResult WalkOneThread(const std::u16string& startDirectory, DirectoryLister& lister) {
  WalkResult result;
  if (WalkPass(startDirectory, lister, nullptr, result) == PassEnd::kWalked) return result;
  result = {};
  IdentitySet walked;
  WalkPass(startDirectory, lister, &walked, result);
  return result;
}

}  // namespace quillmere::walk

namespace quillmere {

WalkResult FindAcqusFiles(const std::u16string& startDirectory) {
  return walk::WalkOneThread(startDirectory, walk::SystemLister());
}

}  // namespace quillmere
