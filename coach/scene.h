// The board as one image at the game's own pixel size: its star field and
// grid, the pictures of the ring, the sectors and DONE, and what the coach
// lays over them (cursor, odds, the lane a button fires into, the paths).
// The window scales it by a whole number, so it stays crisp.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QImage>
#include <QRect>

#include "coach/coach_game.h"
#include "window/canvas.h"
#include "window/picture_set.h"

namespace gravlet::coach {

// The playfield of the game's client area with its frame, and DONE below it.
inline constexpr int SceneWidth = 361;
inline constexpr int SceneHeight = 432;
inline constexpr QRect DoneRect{148, 362, 64, 64};

// Where a spot's picture stands in the scene.
QRect SpotRect(Spot spot);
// The spot under a scene point, if any.
std::optional<Spot> SpotAt(QPoint point);

// Path colours, one per probe in turn: the example screens' red, yellow, blue.
Rgb PathColour(int probe);

// Draws the probe's path as the example screens draw theirs: strokes two
// pixels high along rows and three wide along columns, from the field's edge
// through the middle of every cell it stood in to where it left, was caught
// or was sent back.
void DrawPath(Canvas& canvas, const ProbeRecord& probe, Rgb colour);

// Percentage text for a share: "0" and "100" only when certain.
QString SharePercent(std::uint64_t count, std::uint64_t total);

struct SceneState {
  std::optional<Spot> cursor;           // drawn while the board has the keyboard
  std::optional<Spot> pointed;          // under the mouse, or the cursor's last move
  std::optional<Spot> pressed;          // a button held down by the mouse
  const lab::Analysis* odds = nullptr;  // tints and the best position; null when off
  std::uint64_t oddsGeneration = 0;     // changes whenever `odds` does
};

class SceneRenderer {
 public:
  explicit SceneRenderer(const PictureSet& pictures) : pictures_(pictures) {}

  // Draws the whole scene into `target` (SceneWidth x SceneHeight).
  void Render(const CoachGame& game, const SceneState& state, QImage& target);

 private:
  // Everything but the cursor and what pointing shows changes only with the
  // game, the odds or a press; kept between keys so that a move of the
  // cursor redraws little.
  struct BoardKey {
    GameNumber number = 0;
    std::array<Image, SectorCount> sectors{};
    std::array<Image, PositionCount> buttons{};
    bool doneVisible = false;
    bool finished = false;
    std::size_t probes = 0;
    const lab::Analysis* odds = nullptr;
    std::uint64_t oddsGeneration = 0;
    std::optional<Spot> pressed;
    bool operator==(const BoardKey&) const = default;
  };
  const QImage& Backdrop(GameNumber number);
  void DrawBoardLayer(const CoachGame& game, const SceneState& state);

  const PictureSet& pictures_;
  QImage backdrop_;
  std::optional<GameNumber> backdropNumber_;
  QImage board_;
  std::optional<BoardKey> boardKey_;
};

}  // namespace gravlet::coach
