// Loading one parameter text, and cutting the three display values out of a parameter text at fixed
// keys. The extractors do not parse the records: each takes the first occurrence of its key anywhere.
#include "ParameterText.h"

#include <optional>
#include <utility>

#include "AnsiCodePage.h"
#include "Errors.h"
#include "FileLayer.h"
#include "LoadedParameterFile.h"

namespace quillmere {
namespace {

constexpr std::u16string_view kCommentKeys[] = {u"##$CMT1= <", u"##$CMT2= <", u"##$CMT3= <"};
constexpr std::u16string_view kAcquDateKey = u"##$AQ_DATE= <";
constexpr std::u16string_view kPolarityKey = u"##$POLARI= ";
constexpr size_t kAcquDateLength = 10;
constexpr size_t kPolarityLength = 2;

// The text after the first occurrence of key; nullopt when the key does not occur.
std::optional<std::u16string_view> AfterKey(std::u16string_view text, std::u16string_view key) {
  const size_t at = text.find(key);
  if (at == std::u16string_view::npos) return std::nullopt;
  return text.substr(at + key.size());
}

// Up to the first ">", which is never sought in the text's last unit (the LF of the last line end).
// Without such a ">" (or without the key) the comment is empty.
std::u16string_view CommentValue(std::u16string_view text, std::u16string_view key) {
  const size_t at = text.find(key);
  if (at == std::u16string_view::npos) return {};
  const size_t start = at + key.size();
  const std::u16string_view scanned = text.substr(0, text.size() - 1);
  const size_t close = scanned.find(u'>', start);
  if (close == std::u16string_view::npos) return {};
  return text.substr(start, close - start);
}

bool IsDigit(char16_t unit, bool hexadecimal) {
  return (unit >= u'0' && unit <= u'9') ||
         (hexadecimal && ((unit >= u'a' && unit <= u'f') || (unit >= u'A' && unit <= u'F')));
}

// An optional sign, then decimal digits, or hexadecimal digits after $, x, X, 0x or 0X; nothing else.
// Yields whether the number is 0, 1 or another one, since that is all polarity needs.
enum class WholeNumber { kNone, kZero, kOne, kOther };

WholeNumber ReadWholeNumber(std::u16string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == u'+' || text[0] == u'-')) {
    negative = text[0] == u'-';
    text.remove_prefix(1);
  }
  bool hexadecimal = false;
  if (!text.empty() && (text[0] == u'$' || text[0] == u'x' || text[0] == u'X')) {
    hexadecimal = true;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    hexadecimal = true;
    text.remove_prefix(2);
  }
  if (text.empty()) return WholeNumber::kNone;
  for (const char16_t unit : text) {
    if (!IsDigit(unit, hexadecimal)) return WholeNumber::kNone;
  }
  const size_t firstNonZero = text.find_first_not_of(u'0');
  if (firstNonZero == std::u16string_view::npos) return WholeNumber::kZero;
  if (!negative && firstNonZero == text.size() - 1 && text.back() == u'1') return WholeNumber::kOne;
  return WholeNumber::kOther;
}

std::u16string_view TrimControls(std::u16string_view text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::u16string LoadParameterText(const std::u16string& path) {
  std::string bytes;
  ReadWholeFile(path, bytes);
  LoadedParameterFile file(path, std::move(bytes), SystemAnsiCodePage());
  return std::u16string(file.Text());
}

std::u16string GetComments(std::u16string_view text) {
  std::u16string comments(CommentValue(text, kCommentKeys[0]));
  for (const std::u16string_view key : {kCommentKeys[1], kCommentKeys[2]}) {
    const std::u16string_view value = CommentValue(text, key);
    if (!value.empty()) comments.append(u" | ").append(value);
  }
  return comments;
}

std::u16string GetAcquDate(std::u16string_view text) {
  const auto value = AfterKey(text, kAcquDateKey);
  return value ? std::u16string(value->substr(0, kAcquDateLength)) : std::u16string();
}

std::u16string GetPolarity(std::u16string_view text) {
  const auto after = AfterKey(text, kPolarityKey);
  if (!after) return {};
  const std::u16string_view raw = after->substr(0, kPolarityLength);
  const std::u16string_view trimmed = TrimControls(raw);
  switch (ReadWholeNumber(trimmed)) {
    case WholeNumber::kNone:
      throw EConvertError(u"'" + std::u16string(trimmed) + u"' ist kein gültiger Integerwert");
    case WholeNumber::kOne:
      return u"positive";
    case WholeNumber::kZero:
      return u"negative";
    case WholeNumber::kOther:
      break;
  }
  return std::u16string(raw);
}

}  // namespace quillmere
