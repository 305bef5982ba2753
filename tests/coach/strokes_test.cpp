// A replayed probe's path, compared pixel by pixel along its whole stroke
// with a path traced here from the hidden layout: the edge it comes in by,
// every cell, every turn and the stub at its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "coach/scene.h"
#include "kit/image_canvas.h"

namespace gravlet::coach {
namespace {

enum class Kind {
  HitAtEntry,
  BackAtEdge,
  HitStraight,
  HitAfterTurn,
  BackInFlight,
  ExitStraight,
  ExitOneTurn,
  ExitTwoTurns,
};

const char* Name(Kind kind) {
  static const char* const names[] = {"hit at entry",   "back at edge",           "hit straight",
                                      "hit after turn", "back in flight",         "exit straight",
                                      "exit, one turn", "exit, two turns or more"};
  return names[static_cast<int>(kind)];
}

struct Traced {
  ProbeOutcome outcome = ProbeOutcome::Hit;
  int exit = -1;
  std::vector<ColRow> cells;  // the cells it stood in
  ColRow entry{};             // its direction as it came in
  ColRow step{};              // its direction when it stopped or left
  int turns = 0;
  Kind kind = Kind::HitAtEntry;
};

// The probe from `position` over the Gravlets of `grid`: straight on until a
// Gravlet stands ahead (caught), on both sides of the cell ahead (sent
// back) or on one side (it turns away, stepping sideways), or it leaves.
Traced Trace(const GravletGrid& grid, int position) {
  auto occupied = [&](ColRow c) {
    return c.col >= 0 && c.col < 8 && c.row >= 0 && c.row < 8 && grid.occupied(c.row, c.col);
  };
  auto plus = [](ColRow a, ColRow b) { return ColRow{a.col + b.col, a.row + b.row}; };
  const int i = position % 8;
  const ColRow starts[] = {{i, 0}, {7, i}, {7 - i, 7}, {0, 7 - i}};
  const ColRow steps[] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  ColRow at = starts[position / 8];
  Traced t;
  t.step = t.entry = steps[position / 8];
  ColRow side{t.step.row, t.step.col};  // across the direction of flight
  if (occupied(at)) return t;
  if (occupied(plus(at, side)) || occupied({at.col - side.col, at.row - side.row})) {
    t.outcome = ProbeOutcome::Reflection;
    t.kind = Kind::BackAtEdge;
    return t;
  }
  t.cells.push_back(at);
  for (;;) {
    const ColRow ahead = plus(at, t.step);
    side = {t.step.row, t.step.col};
    const ColRow one = plus(ahead, side), other{ahead.col - side.col, ahead.row - side.row};
    if (occupied(ahead)) {
      t.kind = t.turns == 0 ? Kind::HitStraight : Kind::HitAfterTurn;
      return t;
    }
    if (occupied(one) && occupied(other)) {
      t.outcome = ProbeOutcome::Reflection;
      t.kind = Kind::BackInFlight;
      return t;
    }
    if (occupied(one) || occupied(other)) {
      t.step = occupied(one) ? ColRow{-side.col, -side.row} : side;
      ++t.turns;
    }
    at = plus(at, t.step);
    if (at.col < 0 || at.col > 7 || at.row < 0 || at.row > 7) {
      t.outcome = ProbeOutcome::ExitElsewhere;
      t.exit = at.col < 0   ? 31 - at.row
               : at.col > 7 ? at.row + 8
               : at.row < 0 ? at.col
                            : 23 - at.col;
      t.kind = t.turns == 0   ? Kind::ExitStraight
               : t.turns == 1 ? Kind::ExitOneTurn
                              : Kind::ExitTwoTurns;
      return t;
    }
    t.cells.push_back(at);
  }
}

// The pixels the stroke should cover. Strokes run through the middle of
// each cell: along a row two pixels high (57 and 58 of the first row),
// along a column three wide (56 to 58 of the first column), each reaching
// over the other at a turn. They begin at the outer grid line of the field
// (40 or 320), and end there on leaving, or just before the grid line of
// the cell ahead when caught or sent back.
std::set<std::pair<int, int>> Expected(const Traced& t) {
  std::set<std::pair<int, int>> pixels;
  auto along_row = [&](int row, int x1, int x2) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
      pixels.insert({x, 57 + 35 * row});
      pixels.insert({x, 58 + 35 * row});
    }
  };
  auto along_column = [&](int col, int y1, int y2) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
      for (int dx = 0; dx < 3; ++dx) pixels.insert({56 + 35 * col + dx, y});
    }
  };
  if (t.cells.empty()) return pixels;
  // In from the edge of its own side.
  const ColRow in = t.cells.front();
  if (t.entry.row > 0) along_column(in.col, 40, 58 + 35 * in.row);
  if (t.entry.row < 0) along_column(in.col, 320, 57 + 35 * in.row);
  if (t.entry.col > 0) along_row(in.row, 40, 58 + 35 * in.col);
  if (t.entry.col < 0) along_row(in.row, 320, 56 + 35 * in.col);
  for (std::size_t i = 1; i < t.cells.size(); ++i) {
    const ColRow a = t.cells[i - 1], b = t.cells[i];
    if (a.row == b.row) {
      along_row(a.row, 56 + 35 * std::min(a.col, b.col), 58 + 35 * std::max(a.col, b.col));
    } else {
      along_column(a.col, 57 + 35 * std::min(a.row, b.row), 58 + 35 * std::max(a.row, b.row));
    }
  }
  // Out: to the field's edge, or up to the cell ahead.
  const ColRow last = t.cells.back(), s = t.step;
  const bool leaves = t.outcome == ProbeOutcome::ExitElsewhere;
  const ColRow ahead{last.col + s.col, last.row + s.row};
  if (s.row > 0) along_column(last.col, 57 + 35 * last.row, leaves ? 320 : 40 + 35 * ahead.row - 1);
  if (s.row < 0) along_column(last.col, leaves ? 40 : 40 + 35 * last.row + 1, 58 + 35 * last.row);
  if (s.col > 0) along_row(last.row, 56 + 35 * last.col, leaves ? 320 : 40 + 35 * ahead.col - 1);
  if (s.col < 0) along_row(last.row, leaves ? 40 : 40 + 35 * last.col + 1, 58 + 35 * last.col);
  return pixels;
}

// Every position of a dozen games of five: each kind of outcome comes up,
// turns of every sort among them. The stroke of the probe the game recorded
// covers exactly the pixels of the path traced here, and nothing else.
TEST(ReplayedStrokes, EveryOutcomeAlongItsWholeLength) {
  QImage image(SceneWidth, SceneHeight, QImage::Format_RGB32);
  ImageCanvas canvas(image);
  const Rgb colour = PathColour(3);
  std::set<Kind> seen;
  for (GameNumber number = 1; number <= 12; ++number) {
    for (int p = 0; p < PositionCount; ++p) {
      CoachGame game(number, 5);
      game.Press(Place::ButtonAt(p));
      const ProbeRecord& probe = game.probes().back();
      const Traced t = Trace(game.board().Grid, p);
      SCOPED_TRACE(::testing::Message()
                   << "game " << number << ", position " << p << ", " << Name(t.kind));
      ASSERT_EQ(probe.outcome, t.outcome);
      ASSERT_EQ(probe.exit, t.exit);
      seen.insert(t.kind);
      image.fill(Qt::black);
      DrawPath(canvas, probe, colour);
      const std::set<std::pair<int, int>> want = Expected(t);
      int wrong = 0;
      std::string first;
      for (int y = 0; y < SceneHeight; ++y) {
        for (int x = 0; x < SceneWidth; ++x) {
          const bool stroke = want.count({x, y}) != 0;
          if (PixelAt(image, x, y) == (stroke ? colour : colour::Black)) continue;
          if (wrong++ == 0) {
            first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                    (stroke ? "left out" : "drawn beyond the path");
          }
        }
      }
      EXPECT_EQ(wrong, 0) << "first wrong pixel " << first;
    }
  }
  for (int kind = 0; kind <= static_cast<int>(Kind::ExitTwoTurns); ++kind) {
    EXPECT_EQ(seen.count(static_cast<Kind>(kind)), 1u) << Name(static_cast<Kind>(kind));
  }
}

}  // namespace
}  // namespace gravlet::coach
