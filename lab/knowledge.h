// Probes launched into a field that is known only in part: some cells are
// known to hold a Gravlet, some to be empty, the rest are open. Where a
// probe reads an open cell it follows both answers, so one launch ends in
// every outcome the open cells allow, each branch knowing exactly the cells
// it read. The branches never overlap, and together they hold every layout
// that fits what was known: each such layout follows exactly one of them.
#pragma once

#include <cstdint>

#include "core/board.h"
#include "lab/layout.h"

namespace gravlet::lab {

struct Knowledge {
  Layout full = 0;   // cells known to hold a Gravlet
  Layout empty = 0;  // cells known to be empty; the rest are open
  // How many of each, kept alongside: counting bits is a library call on
  // processors that predate the instruction for it.
  int fullCount = 0;
  int emptyCount = 0;

  Layout Open() const { return ~(full | empty); }
  int OpenCount() const { return SectorCount - fullCount - emptyCount; }
};

class PartialField {
 public:
  explicit PartialField(int gravlets) : gravlets_(gravlets) {}

  int gravlets() const { return gravlets_; }

  // The layouts that fit `known`: the Gravlets not yet placed, in the open
  // cells. A branch of Launch never knows more than the count allows, so
  // this is never 0 for one of them.
  std::uint64_t Count(const Knowledge& known) const {
    return Choose(known.OpenCount(), gravlets_ - known.fullCount);
  }

  // Calls visit(outcome, knowledge) once for every branch of a probe from
  // `position`. The cells are read as the game reads them, in the same
  // order: the entry cell, then its sides; then at every step the cell
  // ahead, and only when that is empty the two beside it.
  template <typename Visit>
  void Launch(Knowledge known, int position, Visit&& visit) const {
    const ColRow cell = EntryCell(position);
    const ColRow step = EntryStep(position);
    const ColRow side = Across(step);
    Read(known, cell, [&](Knowledge k, bool inEntry) {
      if (inEntry) return visit(OutcomeHit, k);
      Read(k, {cell.col - side.col, cell.row - side.row}, [&](Knowledge k, bool low) {
        if (low) return visit(OutcomeBack, k);
        Read(k, {cell.col + side.col, cell.row + side.row}, [&](Knowledge k, bool high) {
          if (high) return visit(OutcomeBack, k);
          Fly(k, cell, step, visit);
        });
      });
    });
  }

 private:
  static bool OnField(ColRow c) {
    return c.col >= 0 && c.col < FieldSize && c.row >= 0 && c.row < FieldSize;
  }
  // One step across the way of flight, towards the higher column or row.
  static ColRow Across(ColRow step) { return step.col == 0 ? ColRow{1, 0} : ColRow{0, 1}; }

  // then(knowledge, occupied) for each answer the cell can give; off the
  // field every cell reads empty.
  template <typename Then>
  void Read(Knowledge known, ColRow c, Then&& then) const {
    if (!OnField(c)) return then(known, false);
    const Layout bit = SectorBit(SectorIndex(c.col, c.row));
    if (known.full & bit) return then(known, true);
    if (known.empty & bit) return then(known, false);
    if (known.fullCount < gravlets_) {
      then(Knowledge{known.full | bit, known.empty, known.fullCount + 1, known.emptyCount}, true);
    }
    if (known.emptyCount < SectorCount - gravlets_) {
      then(Knowledge{known.full, known.empty | bit, known.fullCount, known.emptyCount + 1}, false);
    }
  }

  // The probe stands at `at`, heading `step`.
  template <typename Visit>
  void Fly(Knowledge known, ColRow at, ColRow step, Visit& visit) const {
    const ColRow ahead{at.col + step.col, at.row + step.row};
    const ColRow side = Across(step);
    Read(known, ahead, [&](Knowledge k, bool blocked) {
      if (blocked) return visit(OutcomeHit, k);
      Read(k, {ahead.col - side.col, ahead.row - side.row}, [&](Knowledge k, bool low) {
        Read(k, {ahead.col + side.col, ahead.row + side.row}, [&](Knowledge k, bool high) {
          if (low && high) return visit(OutcomeBack, k);
          // Turned away from the occupied side, the probe steps sideways
          // out of its own cell.
          ColRow next = step;
          if (low) next = side;
          if (high) next = {-side.col, -side.row};
          const ColRow to{at.col + next.col, at.row + next.row};
          if (!OnField(to)) return visit(static_cast<Outcome>(ExitPosition(to)), k);
          Fly(k, to, next, visit);
        });
      });
    });
  }

  int gravlets_;
};

}  // namespace gravlet::lab
