// The plain container of rows, for tests that look at a search's rows: each one kept as the search
// handed it over, a value it lacks empty-optional, which is not the same as an empty text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Search.h"

namespace quillmere {

struct CollectedRow {
  std::u16string Filename;
  std::optional<std::u16string> Comments;
  std::optional<std::u16string> AcquDate;
  std::optional<std::u16string> Polarity;
};

class CollectedRows final : public SpectrumRowSink {
 public:
  void AddRow(const SpectrumRow& row) override {
    CollectedRow& kept = rows_.emplace_back(CollectedRow{std::u16string(row.filename), {}, {}, {}});
    std::optional<std::u16string>* fields[] = {&kept.Comments, &kept.AcquDate, &kept.Polarity};
    for (size_t i = 0; i < row.valueCount; ++i) *fields[i] = std::u16string(row.values[i]);
  }

  const std::vector<CollectedRow>& Rows() const noexcept { return rows_; }

 private:
  std::vector<CollectedRow> rows_;
};

}  // namespace quillmere
