// The plain container of rows, for tests that look at a search's rows.
#pragma once

#include <string>
#include <vector>

#include "Search.h"

namespace quillmere {

class CollectedRows final : public SpectrumRowSink {
 public:
  void AppendRow(const std::u16string& filename) override { rows_.push_back({filename, {}, {}, {}}); }
  void AddValue(const std::u16string& value) override {
    if (rows_.empty()) return;
    SpectrumRow& row = rows_.back();
    for (std::optional<std::u16string>* field : {&row.Comments, &row.AcquDate, &row.Polarity}) {
      if (!*field) {
        *field = value;
        return;
      }
    }
  }

  const std::vector<SpectrumRow>& Rows() const noexcept { return rows_; }

 private:
  std::vector<SpectrumRow> rows_;
};

}  // namespace quillmere
