// Expands the generated pairs of LowerCaseTable.inc into a full table at compile time: one load per
// code unit in the search loop, no branches.
#include "LowerCase.h"

#include <utility>

namespace quillmere {
namespace {

constexpr std::pair<char16_t, char16_t> kPairs[] = {
#include "LowerCaseTable.inc"
};

constexpr std::array<char16_t, 0x10000> BuildTable() {
  std::array<char16_t, 0x10000> table{};
  for (size_t unit = 0; unit < table.size(); ++unit) table[unit] = static_cast<char16_t>(unit);
  for (const auto& [upper, lower] : kPairs) table[upper] = lower;
  return table;
}

}  // namespace

constinit const std::array<char16_t, 0x10000> kLowerCase = BuildTable();

std::u16string LowerCase(std::u16string_view text) {
  std::u16string lower(text.size(), u'\0');
  for (size_t i = 0; i < text.size(); ++i) lower[i] = kLowerCase[static_cast<char16_t>(text[i])];
  return lower;
}

}  // namespace quillmere
