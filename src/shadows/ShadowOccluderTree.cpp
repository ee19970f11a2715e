/*
 * Builds a bounding-box tree over a list of boxes so that searches can skip whole groups. The
 * constructor turns each finite box into a hull and lists its index, then build recursively
 * partitions that index list in place. Nodes refer to ranges of the list, so it must stay
 * unchanged once built. Non-finite boxes are set aside for callers to handle separately.
 */
#include "shadows/ShadowOccluderTree.h"

#include "core/Fatal.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t LEAF_SIZE = 4;
// Far below the search stack's room (two entries per level).
constexpr int MAX_DEPTH = 60;

bool isFinite(const Float3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

}  // namespace

ShadowOccluderTree::ShadowOccluderTree(const std::vector<Box>& boxes) {
  CHECK(boxes.size() <= static_cast<size_t>(INT32_MAX / 2));
  hulls.resize(boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    // A NaN bound would make the min, max and median comparisons meaningless. The box's hull slot
    // stays allocated so hulls keeps the caller's indices.
    if (!isFinite(boxes[i].lo) || !isFinite(boxes[i].hi)) {
      unboundedBoxes.push_back(static_cast<int32_t>(i));
      continue;
    }
    for (int a = 0; a < 3; ++a) {
      hulls[i].lo[a] = std::min(boxes[i].lo[a], boxes[i].hi[a]);
      hulls[i].hi[a] = std::max(boxes[i].lo[a], boxes[i].hi[a]);
    }
    order.push_back(static_cast<int32_t>(i));
  }
  if (order.empty()) return;
  nodes.reserve(2 * order.size() / LEAF_SIZE + 2);
  nodes.emplace_back();
  build(0, 0, static_cast<int32_t>(order.size()), 0);
}

bool ShadowOccluderTree::bounds(double lo[3], double hi[3]) const {
  if (nodes.empty()) return false;
  for (int a = 0; a < 3; ++a) {
    lo[a] = nodes[0].lo[a];
    hi[a] = nodes[0].hi[a];
  }
  return true;
}

// Fills node `index` for order[begin .. end): a leaf, or an inner node
// split at the median centre of the longest axis, whose two children are
// allocated side by side before either is filled.
void ShadowOccluderTree::build(int32_t index, int32_t begin, int32_t end, int depth) {
  // Filled locally and stored by index, because growing nodes can invalidate references into it.
  Node node;
  double centreLo[3], centreHi[3];
  for (int32_t i = begin; i < end; ++i) {
    const Hull& h = hulls[static_cast<size_t>(order[static_cast<size_t>(i)])];
    for (int a = 0; a < 3; ++a) {
      const double centre = (h.lo[a] + h.hi[a]) * 0.5;
      const bool first = i == begin;
      node.lo[a] = first ? h.lo[a] : std::min(node.lo[a], h.lo[a]);
      node.hi[a] = first ? h.hi[a] : std::max(node.hi[a], h.hi[a]);
      centreLo[a] = first ? centre : std::min(centreLo[a], centre);
      centreHi[a] = first ? centre : std::max(centreHi[a], centre);
    }
  }
  if (end - begin <= LEAF_SIZE || depth >= MAX_DEPTH) {
    node.first = begin;
    node.count = end - begin;
    nodes[static_cast<size_t>(index)] = node;
    return;
  }
  int axis = 0;
  for (int a = 1; a < 3; ++a)
    if (centreHi[a] - centreLo[a] > centreHi[axis] - centreLo[axis]) axis = a;
  // At least five entries remain here, so neither half is empty: five split into two and three. A
  // leaf's count is therefore never 0, the value that marks an inner node.
  const int32_t middle = begin + (end - begin) / 2;
  // Only the partition around the middle matters, so a full sort is unnecessary. Equal centres
  // fall back to the index, giving a strict order.
  std::nth_element(order.begin() + begin, order.begin() + middle, order.begin() + end, [&](int32_t x, int32_t y) {
    // Sums of both ends order boxes as their centres do, without halving.
    const double cx = hulls[static_cast<size_t>(x)].lo[axis] + hulls[static_cast<size_t>(x)].hi[axis];
    const double cy = hulls[static_cast<size_t>(y)].lo[axis] + hulls[static_cast<size_t>(y)].hi[axis];
    return cx < cy || (cx == cy && x < y);
  });
  node.first = static_cast<int32_t>(nodes.size());
  node.count = 0;
  nodes[static_cast<size_t>(index)] = node;
  nodes.emplace_back();
  nodes.emplace_back();
  build(node.first, begin, middle, depth + 1);
  build(node.first + 1, middle, end, depth + 1);
}
