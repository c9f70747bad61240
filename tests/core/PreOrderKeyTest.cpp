// Places in pre-order order and compare as the sequences they hold, whether held in the key itself or,
// deeper, on the heap, and keep what they hold through copies and moves between the two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "PreOrderKey.h"

namespace quillmere {
namespace {

PreOrderKey KeyOf(const std::vector<uint32_t>& indexes) {
  PreOrderKey key;
  for (const uint32_t index : indexes) key.push_back(index);
  return key;
}

std::vector<uint32_t> IndexesOf(const PreOrderKey& key) { return {key.begin(), key.end()}; }

TEST(PreOrderKeyTest, OrdersAsItsIndexesAtEveryDepth) {
  // Depths on both sides of what a key holds in itself (12), with shared beginnings, so that
  // ancestors, siblings and cousins meet.
  std::mt19937 random(20270105);
  std::vector<std::vector<uint32_t>> sequences;
  for (int n = 0; n < 400; ++n) {
    const size_t depth = std::uniform_int_distribution<size_t>(0, 30)(random);
    std::vector<uint32_t> sequence;
    for (size_t d = 0; d < depth; ++d)
      sequence.push_back(std::uniform_int_distribution<uint32_t>(0, 2)(random));
    sequences.push_back(sequence);
  }
  std::vector<PreOrderKey> keys;
  for (const auto& sequence : sequences) keys.push_back(KeyOf(sequence));
  for (size_t a = 0; a < keys.size(); ++a) {
    ASSERT_EQ(IndexesOf(keys[a]), sequences[a]);
    for (size_t b = 0; b < keys.size(); b += 7) {
      EXPECT_EQ(keys[a] < keys[b], sequences[a] < sequences[b]) << a << ", " << b;
      EXPECT_EQ(keys[a] == keys[b], sequences[a] == sequences[b]) << a << ", " << b;
    }
  }
}

TEST(PreOrderKeyTest, CopiesMovesAndChangesKeepWhatItHolds) {
  for (const size_t depth : {size_t{0}, size_t{1}, size_t{12}, size_t{13}, size_t{40}}) {
    SCOPED_TRACE(depth);
    std::vector<uint32_t> sequence;
    for (size_t d = 0; d < depth; ++d) sequence.push_back(static_cast<uint32_t>(d * 7 + 1));
    const PreOrderKey original = KeyOf(sequence);

    PreOrderKey copy = original;
    EXPECT_EQ(IndexesOf(copy), sequence);
    PreOrderKey moved = std::move(copy);
    EXPECT_EQ(IndexesOf(moved), sequence);
    EXPECT_EQ(copy.size(), 0u);

    // Assigned over keys shallower and deeper than itself, by copy, by move and from indexes.
    for (const size_t other : {size_t{2}, size_t{50}}) {
      PreOrderKey target = KeyOf(std::vector<uint32_t>(other, 9));
      target = original;
      EXPECT_EQ(IndexesOf(target), sequence);
      PreOrderKey source = original;
      PreOrderKey moveTarget = KeyOf(std::vector<uint32_t>(other, 9));
      moveTarget = std::move(source);
      EXPECT_EQ(IndexesOf(moveTarget), sequence);
      PreOrderKey assigned = KeyOf(std::vector<uint32_t>(other, 9));
      assigned.assign(sequence);
      EXPECT_EQ(IndexesOf(assigned), sequence);
    }

    if (depth > 0) {
      PreOrderKey sibling = original;
      sibling.SetBack(1000);
      std::vector<uint32_t> expected = sequence;
      expected.back() = 1000;
      EXPECT_EQ(IndexesOf(sibling), expected);
      EXPECT_EQ(IndexesOf(original), sequence);
      EXPECT_LT(original, sibling);
    }
  }
}

}  // namespace
}  // namespace quillmere
