// The file layer as the walk's lister.
#include "DirectoryLister.h"

namespace quillmere {
namespace {

// Passes listing and identity requests straight to the file layer through one shared, stateless
// object, and ends directory paths with the delimiter.
class FileLayerLister final : public DirectoryLister {
 public:
  ListingResult List(const std::u16string& directory, const std::u16string& prefix,
                     DirectoryEntrySink& sink) override {
    return ListDirectory(directory, prefix, sink);
  }
  std::optional<DirectoryIdentity> Identify(const std::u16string& path) override {
    return IdentifyDirectory(path);
  }
};

}  // namespace

DirectoryLister& SystemLister() {
  // Constructed on the first call; the language makes that initialisation safe when several
  // threads arrive at once.
  static FileLayerLister lister;
  return lister;
}

std::u16string PrefixOf(std::u16string path) {
  MakePrefix(path);
  return path;
}

void MakePrefix(std::u16string& path) {
  // The empty test must come first, since back() on an empty string is undefined; an empty path
  // becomes the delimiter alone.
  if (path.empty() || path.back() != kPathDelimiter) path += kPathDelimiter;
}

}  // namespace quillmere
