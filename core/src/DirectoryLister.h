// Where the walk gets its listings and directory identities from: the file layer, or a test's tree.
// Private to the core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

#include "FileLayer.h"

namespace quillmere {

// Called from several threads at once by the walk's listing threads.
class DirectoryLister {
 public:
  virtual ListingResult List(const std::u16string& directory, const std::u16string& prefix,
                             DirectoryEntrySink& sink) = 0;
  virtual std::optional<DirectoryIdentity> Identify(const std::u16string& path) = 0;

 protected:
  ~DirectoryLister() = default;
};

// The file layer's listings and identities.
DirectoryLister& SystemLister();

// The directory's path with exactly one delimiter at its end: the prefix a listing takes.
std::u16string PrefixOf(std::u16string path);
// The same, in place: for a buffer kept from folder to folder.
void MakePrefix(std::u16string& path);

struct IdentityHash {
  size_t operator()(const DirectoryIdentity& identity) const noexcept {
    return std::hash<uint64_t>()(identity.index * 0x9E3779B97F4A7C15ull ^ identity.volume);
  }
};
// The directories a walk has walked, by identity.
using IdentitySet = std::unordered_set<DirectoryIdentity, IdentityHash>;

}  // namespace quillmere
