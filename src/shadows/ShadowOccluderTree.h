#pragma once

#include "core/BasicVector.h"

#include <cstdint>
#include <vector>

// A bounding-box tree over boxes (by index into the list it was built
// from), for the searches of the shadow computation. A search descends into
// a node only when the test passes for the node's bounds, so the test must
// pass for a node whenever it passes for a box inside it (a monotone test
// of closed bounds). Boxes with non-finite bounds are not in the tree.
class ShadowOccluderTree {
 public:
  struct Box {
    Float3 lo;
    Float3 hi;
  };
  // Boxes with lo > hi on an axis are filed by the hull of their extent.
  explicit ShadowOccluderTree(const std::vector<Box>& boxes);

  // Calls visit(index) for every finite box for which passes(lo, hi) holds
  // (lo and hi: the box's hull, three doubles each).
  template <typename Test, typename Visit>
  void search(Test passes, Visit visit) const {
    if (nodes.empty()) return;
    int32_t stack[128];
    int depth = 0;
    stack[depth++] = 0;
    while (depth > 0) {
      const Node& node = nodes[static_cast<size_t>(stack[--depth])];
      if (!passes(node.lo, node.hi)) continue;
      if (node.count > 0) {
        for (int32_t i = node.first; i < node.first + node.count; ++i) {
          const Hull& hull = hulls[static_cast<size_t>(order[static_cast<size_t>(i)])];
          if (passes(hull.lo, hull.hi)) visit(order[static_cast<size_t>(i)]);
        }
        continue;
      }
      stack[depth++] = node.first;
      stack[depth++] = node.first + 1;
    }
  }

  // Indices of the boxes with non-finite bounds.
  const std::vector<int32_t>& unbounded() const { return unboundedBoxes; }
  // The hull of the finite boxes; false when there is none.
  bool bounds(double lo[3], double hi[3]) const;

 private:
  struct Hull {
    double lo[3];
    double hi[3];
  };
  // A leaf (count > 0) holds order[first .. first + count); an inner node
  // has its children at first and first + 1.
  struct Node {
    double lo[3];
    double hi[3];
    int32_t first;
    int32_t count;
  };
  void build(int32_t index, int32_t begin, int32_t end, int depth);

  std::vector<Hull> hulls;
  std::vector<int32_t> order;
  std::vector<Node> nodes;
  std::vector<int32_t> unboundedBoxes;
};
