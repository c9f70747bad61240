// The case tables in the Windows build: the system's own mappings, asked for once at start-up with one
// call over every code unit, so that matching and the name test fold letters exactly as Windows does.
#include <windows.h>

#include "CaseTables.h"

namespace quillmere {
namespace {

using Mapping = DWORD(WINAPI*)(LPWSTR, DWORD);

std::array<char16_t, 0x10000> BuildTable(Mapping mapping) {
  std::array<char16_t, 0x10000> table{};
  for (size_t unit = 0; unit < table.size(); ++unit) table[unit] = static_cast<char16_t>(unit);
  mapping(reinterpret_cast<wchar_t*>(table.data()), static_cast<DWORD>(table.size()));
  // Neighbouring units of the run form surrogate pairs; a unit alone stays itself.
  for (char16_t unit = 0xD800; unit <= 0xDFFF; ++unit) table[unit] = unit;
  return table;
}

}  // namespace

const std::array<char16_t, 0x10000> kLowerCase = BuildTable(CharLowerBuffW);
const std::array<char16_t, 0x10000> kUpperCase = BuildTable(CharUpperBuffW);

}  // namespace quillmere
