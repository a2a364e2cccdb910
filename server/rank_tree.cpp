#include "server/rank_tree.h"

#include <algorithm>

namespace zv::server {

namespace {
constexpr int kLeafKeys = 64;  // 1 KB of keys
constexpr int kFanout = 64;
}  // namespace

struct RankTree::Node {
  bool leaf;
  int n = 0;  // keys (leaf) or children (inner)
};

struct RankTree::Leaf : Node {
  Leaf() : Node{true} {}
  RankKey keys[kLeafKeys];
};

struct RankTree::Inner : Node {
  Inner() : Node{false} {}
  Node* child[kFanout];
  std::uint64_t count[kFanout];  // keys under each child
  RankKey max[kFanout];          // the largest key under each child
};

namespace {

// Makes room at `at` in the first `n` places of each array.
template <class... Arrays>
void open_gap(int at, int n, Arrays*... arrays) {
  (std::copy_backward(arrays + at, arrays + n, arrays + n + 1), ...);
}

// Moves places [from, n) of each array to the start of the matching array of `to`.
template <class T>
void move_tail(T* from, int start, int n, T* to) {
  std::copy(from + start, from + n, to);
}

}  // namespace

RankTree::RankTree() : root_(new Leaf) {}
RankTree::~RankTree() { destroy(root_); }

void RankTree::destroy(Node* node) {
  if (node->leaf) {
    delete static_cast<Leaf*>(node);
    return;
  }
  auto* in = static_cast<Inner*>(node);
  for (int i = 0; i < in->n; ++i) destroy(in->child[i]);
  delete in;
}

std::uint64_t RankTree::node_size(const Node* node) {
  if (node->leaf) return static_cast<std::uint64_t>(node->n);
  auto* in = static_cast<const Inner*>(node);
  std::uint64_t total = 0;
  for (int i = 0; i < in->n; ++i) total += in->count[i];
  return total;
}

RankKey RankTree::largest(const Node* node) {
  if (node->leaf) {
    auto* leaf = static_cast<const Leaf*>(node);
    return leaf->n ? leaf->keys[leaf->n - 1] : RankKey{};
  }
  auto* in = static_cast<const Inner*>(node);
  return in->max[in->n - 1];
}

std::size_t RankTree::size() const { return node_size(root_); }

std::size_t RankTree::rank(const RankKey& key) const {
  std::size_t before = 0;
  const Node* node = root_;
  while (!node->leaf) {
    auto* in = static_cast<const Inner*>(node);
    // Every key under the children before the first whose largest is not smaller comes first.
    int i = static_cast<int>(std::lower_bound(in->max, in->max + in->n, key) - in->max);
    for (int k = 0; k < i; ++k) before += in->count[k];
    if (i == in->n) return before;
    node = in->child[i];
  }
  auto* leaf = static_cast<const Leaf*>(node);
  return before + static_cast<std::size_t>(std::lower_bound(leaf->keys, leaf->keys + leaf->n, key) - leaf->keys);
}

std::vector<RankKey> RankTree::first(std::size_t n) const {
  std::vector<RankKey> out;
  struct Walk {
    std::vector<RankKey>& out;
    std::size_t n;
    void go(const Node* node) {
      if (node->leaf) {
        auto* leaf = static_cast<const Leaf*>(node);
        for (int i = 0; i < leaf->n && out.size() < n; ++i) out.push_back(leaf->keys[i]);
        return;
      }
      auto* in = static_cast<const Inner*>(node);
      for (int i = 0; i < in->n && out.size() < n; ++i) go(in->child[i]);
    }
  } walk{out, n};
  walk.go(root_);
  return out;
}

bool RankTree::insert(const RankKey& key) {
  bool added = false;
  Node* right = insert_into(root_, key, added);
  if (right) {
    auto* top = new Inner;
    top->n = 2;
    top->child[0] = root_;
    top->child[1] = right;
    top->count[0] = node_size(root_);
    top->count[1] = node_size(right);
    top->max[0] = largest(root_);
    top->max[1] = largest(right);
    root_ = top;
  }
  return added;
}

// Inserts into the subtree; returns its new right sibling when it split. A
// node that splits for a key at its right end stays full and the new node
// takes only that key, so that keys arriving in order (a day read from the
// database) fill the nodes; elsewhere it splits in halves.
RankTree::Node* RankTree::insert_into(Node* node, const RankKey& key, bool& added) {
  if (node->leaf) {
    auto* leaf = static_cast<Leaf*>(node);
    int at = static_cast<int>(std::lower_bound(leaf->keys, leaf->keys + leaf->n, key) - leaf->keys);
    if (at < leaf->n && leaf->keys[at] == key) return nullptr;
    added = true;
    Leaf* into = leaf;
    Leaf* right = nullptr;
    if (leaf->n == kLeafKeys) {
      right = new Leaf;
      int keep = at == kLeafKeys ? kLeafKeys : kLeafKeys / 2;
      move_tail(leaf->keys, keep, leaf->n, right->keys);
      right->n = leaf->n - keep;
      leaf->n = keep;
      if (at >= keep && !(at == keep && keep < kLeafKeys)) {
        into = right;
        at -= keep;
      }
    }
    open_gap(at, into->n, into->keys);
    into->keys[at] = key;
    into->n++;
    return right;
  }
  auto* in = static_cast<Inner*>(node);
  int i = static_cast<int>(std::lower_bound(in->max, in->max + in->n, key) - in->max);
  if (i == in->n) i = in->n - 1;
  Node* split = insert_into(in->child[i], key, added);
  if (!added) return nullptr;
  if (!split) {
    in->count[i]++;
    if (in->max[i] < key) in->max[i] = key;
    return nullptr;
  }
  in->count[i] = node_size(in->child[i]);
  in->max[i] = largest(in->child[i]);
  int at = i + 1;
  Inner* into = in;
  Inner* right = nullptr;
  if (in->n == kFanout) {
    right = new Inner;
    int keep = at == kFanout ? kFanout : kFanout / 2;
    move_tail(in->child, keep, in->n, right->child);
    move_tail(in->count, keep, in->n, right->count);
    move_tail(in->max, keep, in->n, right->max);
    right->n = in->n - keep;
    in->n = keep;
    if (at >= keep && !(at == keep && keep < kFanout)) {
      into = right;
      at -= keep;
    }
  }
  open_gap(at, into->n, into->child, into->count, into->max);
  into->child[at] = split;
  into->count[at] = node_size(split);
  into->max[at] = largest(split);
  into->n++;
  return right;
}

bool RankTree::erase(const RankKey& key) {
  bool removed = erase_from(root_, key);
  // A root left with one child hands over to it; an empty tree is an empty leaf.
  while (!root_->leaf && static_cast<Inner*>(root_)->n <= 1) {
    auto* in = static_cast<Inner*>(root_);
    Node* only = in->n == 1 ? in->child[0] : new Leaf;
    delete in;
    root_ = only;
  }
  return removed;
}

// Removes the key from the subtree; an inner node drops a child left empty.
// Nodes are not merged: a day's results are replaced by better ones, never
// removed, so the tree shrinks only as much as it grows elsewhere.
bool RankTree::erase_from(Node* node, const RankKey& key) {
  if (node->leaf) {
    auto* leaf = static_cast<Leaf*>(node);
    auto* at = std::lower_bound(leaf->keys, leaf->keys + leaf->n, key);
    if (at == leaf->keys + leaf->n || !(*at == key)) return false;
    std::copy(at + 1, leaf->keys + leaf->n, at);
    leaf->n--;
    return true;
  }
  auto* in = static_cast<Inner*>(node);
  int i = static_cast<int>(std::lower_bound(in->max, in->max + in->n, key) - in->max);
  if (i == in->n || !erase_from(in->child[i], key)) return false;
  if (--in->count[i] == 0) {
    destroy(in->child[i]);
    std::copy(in->child + i + 1, in->child + in->n, in->child + i);
    std::copy(in->count + i + 1, in->count + in->n, in->count + i);
    std::copy(in->max + i + 1, in->max + in->n, in->max + i);
    in->n--;
  } else {
    in->max[i] = largest(in->child[i]);
  }
  return true;
}

}  // namespace zv::server
