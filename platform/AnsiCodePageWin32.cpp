// The ANSI code page on Windows: the system's own (CP_ACP), decoded by MultiByteToWideChar, with a
// table only for Windows-1252, the usual page of the labs' systems.
#include <windows.h>

#include <algorithm>

#include "AnsiCodePage.h"

namespace quillmere {

void AnsiCodePage::Append(std::string_view bytes, std::u16string& out) const {
  size_t done = 0;
  while (done < bytes.size()) {
    // MultiByteToWideChar takes int lengths; cut at a line end so no character is split.
    size_t take = std::min<size_t>(bytes.size() - done, 1u << 30);
    if (done + take < bytes.size()) {
      const size_t cut = bytes.substr(done, take).rfind('\n');
      if (cut != std::string_view::npos) take = cut + 1;
    }
    const int units = MultiByteToWideChar(CP_ACP, 0, bytes.data() + done, static_cast<int>(take), nullptr, 0);
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(units));
    MultiByteToWideChar(CP_ACP, 0, bytes.data() + done, static_cast<int>(take),
                        reinterpret_cast<wchar_t*>(out.data() + at), units);
    done += take;
  }
}

AnsiCodePage SystemAnsiCodePage() {
  // Other pages than 1252 go through Append.
  static const std::array<char16_t, 256>* const table = []() -> const std::array<char16_t, 256>* {
    if (GetACP() != 1252) return nullptr;
    static std::array<char16_t, 256> decoded{};
    for (int byte = 0; byte < 256; ++byte) {
      const char narrow = static_cast<char>(byte);
      wchar_t wide = 0;
      MultiByteToWideChar(1252, 0, &narrow, 1, &wide, 1);
      decoded[byte] = static_cast<char16_t>(wide);
    }
    return &decoded;
  }();
  return AnsiCodePage(table);
}

}  // namespace quillmere
