// The case tables outside Windows: the generated pairs of LowerCaseTable.inc and UpperCaseTable.inc
// expanded into full tables at compile time.
#include <cstddef>
#include <utility>

#include "CaseTables.h"

namespace quillmere {
namespace {

constexpr std::pair<char16_t, char16_t> kLowerPairs[] = {
#include "LowerCaseTable.inc"
};

constexpr std::pair<char16_t, char16_t> kUpperPairs[] = {
#include "UpperCaseTable.inc"
};

template <size_t count>
constexpr std::array<char16_t, 0x10000> BuildTable(const std::pair<char16_t, char16_t> (&pairs)[count]) {
  std::array<char16_t, 0x10000> table{};
  for (size_t unit = 0; unit < table.size(); ++unit) table[unit] = static_cast<char16_t>(unit);
  for (const auto& [from, to] : pairs) table[from] = to;
  return table;
}

}  // namespace

constinit const std::array<char16_t, 0x10000> kLowerCase = BuildTable(kLowerPairs);
constinit const std::array<char16_t, 0x10000> kUpperCase = BuildTable(kUpperPairs);

}  // namespace quillmere
