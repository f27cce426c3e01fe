#pragma once

#include <algorithm>
#include <cstddef>
#include <glm/glm.hpp>
#include <utility>
#include <vector>

namespace engine {

// The A* search over a polygon graph laid out flat, shared by both navigation back ends (over
// Detour's tile natively, over NavTile in the browser) so that both find the same corridors.
// The graph: the edges of polygon i are edges[first[i] .. first[i + 1]), each with the
// neighbour it steps to (`to`) and the point the step reaches (`mid`: the middle of the portal,
// a link's end). Search state is kept between queries; not thread-safe.
class PolygonSearch {
 public:
  // Sizes the state for a graph of `polygons` polygons (done once the graph is laid out).
  void reset(int polygons) {
    nodes_.assign(static_cast<std::size_t>(polygons), Node{});
    open_.clear();
    open_.reserve(static_cast<std::size_t>(polygons) * 2);
    stamp_ = 0;
  }
  int polygons() const { return static_cast<int>(nodes_.size()); }

  // A* from polygon s to polygon e, a polygon scored by the point it was first reached at, the
  // end point closing the last step. The distance left is weighted above 1: the corridor may
  // cost up to a fifth more than the cheapest (its corners are pulled straight afterwards
  // anyway), and in return a search along a strip cut into squares stays near the line to the
  // goal instead of opening nearly every square of it. Fills `corridor` with the polygons from
  // s to e; false (corridor untouched) when e cannot be reached.
  template <class Edge>
  bool search(const std::vector<int>& first, const std::vector<Edge>& edges, int s, int e,
              const glm::vec3& start, const glm::vec3& goal, std::vector<int>& corridor) const;

 private:
  struct Node {
    unsigned stamp = 0;
    bool closed = false;
    int parent = -1;
    float cost = 0, total = 0;
    glm::vec3 pos{0.0f};
  };
  // Reset lazily: a node counts only when stamped with the query's number.
  mutable std::vector<Node> nodes_;
  mutable std::vector<std::pair<float, int>> open_;  // min-heap on total, stale entries skipped
  mutable unsigned stamp_ = 0;
};

template <class Edge>
bool PolygonSearch::search(const std::vector<int>& first, const std::vector<Edge>& edges, int s,
                           int e, const glm::vec3& start, const glm::vec3& goal,
                           std::vector<int>& corridor) const {
  constexpr float kHeuristicScale = 1.2f;
  if (++stamp_ == 0) {  // wrapped: old stamps could collide
    for (Node& nd : nodes_) nd.stamp = 0;
    stamp_ = 1;
  }
  auto node = [this](int i) -> Node& {
    Node& nd = nodes_[static_cast<std::size_t>(i)];
    if (nd.stamp != stamp_) nd = Node{stamp_, false, -1, 0, 0, glm::vec3(0.0f)};
    return nd;
  };
  auto fresh = [this](int i) { return nodes_[static_cast<std::size_t>(i)].stamp != stamp_; };
  const auto later = [](const std::pair<float, int>& a, const std::pair<float, int>& b) {
    return a.first > b.first;
  };
  open_.clear();
  Node& sn = node(s);
  sn.pos = start;
  sn.total = glm::distance(start, goal) * kHeuristicScale;
  open_.emplace_back(sn.total, s);
  bool reached = false;
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), later);
    const auto [f, best] = open_.back();
    open_.pop_back();
    Node& bn = nodes_[static_cast<std::size_t>(best)];
    if (bn.closed || f != bn.total) continue;
    bn.closed = true;
    if (best == e) {
      reached = true;
      break;
    }
    for (int k = first[static_cast<std::size_t>(best)];
         k < first[static_cast<std::size_t>(best) + 1]; ++k) {
      const Edge& ed = edges[static_cast<std::size_t>(k)];
      if (ed.to == bn.parent) continue;
      const bool isNew = fresh(ed.to);
      Node& nn = node(ed.to);
      if (isNew) nn.pos = ed.mid;
      float cost, heuristic;
      if (ed.to == e) {
        cost = bn.cost + glm::distance(bn.pos, nn.pos) + glm::distance(nn.pos, goal);
        heuristic = 0;
      } else {
        cost = bn.cost + glm::distance(bn.pos, nn.pos);
        heuristic = glm::distance(nn.pos, goal) * kHeuristicScale;
      }
      const float total = cost + heuristic;
      if (!isNew && total >= nn.total) continue;
      nn.parent = best;
      nn.cost = cost;
      nn.total = total;
      nn.closed = false;
      open_.emplace_back(total, ed.to);
      std::push_heap(open_.begin(), open_.end(), later);
    }
  }
  if (!reached) return false;
  corridor.clear();
  for (int i = e; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent) corridor.push_back(i);
  std::reverse(corridor.begin(), corridor.end());
  return true;
}

}  // namespace engine
