// Walks the symmetry classes of N-Gravlet layouts: only the least layout of
// each class (the smallest bitboard among its eight images) is visited, with
// the number of distinct layouts in its class. Work is split by the sector
// of the lowest Gravlet and shared out over worker threads.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "lab/layout.h"
#include "lab/tracer.h"

namespace gravlet::lab {

// The number of worker threads `threads` stands for (0: one per core).
inline unsigned WorkerCount(unsigned threads) {
  if (threads != 0) return threads;
  return std::max(1u, std::thread::hardware_concurrency());
}

// Runs job(worker, i) for i = 0..count-1 on WorkerCount(threads) threads,
// handing out the indices in order; worker is 0..WorkerCount(threads)-1.
template <typename Job>
void RunParallel(int count, unsigned threads, Job&& job) {
  std::atomic<int> next{0};
  auto work = [&](unsigned worker) {
    for (int i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) job(worker, i);
  };
  std::vector<std::thread> helpers;
  const unsigned workers = WorkerCount(threads);
  for (unsigned w = 1; w < workers; ++w) helpers.emplace_back(work, w);
  work(0);
  for (std::thread& helper : helpers) helper.join();
}

// The number of distinct images when `layout` is the least of its class,
// 0 when a symmetry gives a smaller one. The mirrors come first: they are the
// cheapest and turn down most layouts.
inline int ImagesIfLeast(Layout layout) {
  int same = 1;
  for (int g : {2, 1, 3, 4, 6, 5, 7}) {
    const Layout image = MapLayout(g, layout);
    if (image < layout) return 0;
    same += image == layout;
  }
  return SymmetryCount / same;
}

namespace detail {

template <int Left, typename Visit>
void Enumerate(int from, Layout layout, Visit& visit) {
  if constexpr (Left == 0) {
    visit(layout);
  } else {
    for (int s = from; s <= SectorCount - Left; ++s)
      Enumerate<Left - 1>(s + 1, layout | SectorBit(s), visit);
  }
}

// Only one layout in about eight is the least of its class, so it is turned
// only after the test.
template <int Gravlets, typename Visit>
void ForEachLeastInBlock(int first, Visit& visit) {
  auto least = [&](Layout layout) {
    if (const int images = ImagesIfLeast(layout)) visit(TurnedLayoutsOf(layout), images);
  };
  Enumerate<Gravlets - 1>(first + 1, SectorBit(first), least);
}

}  // namespace detail

// Blocks are numbered by the sector of the lowest Gravlet.
inline int BlockCount(int gravlets) { return std::max(SectorCount - gravlets + 1, 0); }

// Calls visit(turned, images) for the least layout of every class
// whose lowest Gravlet is at `first`, in ascending order. 1 to 5 Gravlets.
template <typename Visit>
void ForEachLeastInBlock(int gravlets, int first, Visit&& visit) {
  switch (gravlets) {
    case 1: detail::ForEachLeastInBlock<1>(first, visit); break;
    case 2: detail::ForEachLeastInBlock<2>(first, visit); break;
    case 3: detail::ForEachLeastInBlock<3>(first, visit); break;
    case 4: detail::ForEachLeastInBlock<4>(first, visit); break;
    case 5: detail::ForEachLeastInBlock<5>(first, visit); break;
    default: break;
  }
}

// Every class on the worker threads: visit(worker, turned, images); the
// layout itself is turned.of[0].
template <typename Visit>
void ForEachClass(int gravlets, unsigned threads, Visit&& visit) {
  RunParallel(BlockCount(gravlets), threads, [&](unsigned worker, int first) {
    ForEachLeastInBlock(gravlets, first, [&](const TurnedLayouts& turned, int images) {
      visit(worker, turned, images);
    });
  });
}

}  // namespace gravlet::lab
