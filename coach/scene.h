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
#include <QString>

#include "kit/canvas.h"
#include "board/geometry.h"
#include "coach/coach_game.h"
#include "coach/scene_state.h"
#include "kit/picture_set.h"

namespace gravlet::coach {

// The coordinates written round the ring stand in bands this many scene
// pixels deep: left of the left ring, right of the right ring, above the top
// ring and below the bottom one.
inline constexpr int LabelBand = 12;

// The playfield of the game's client area, and DONE below it past the band of
// the bottom letters: the game's places where the game has them.
inline constexpr int SceneWidth = 361;
inline constexpr int SceneHeight = 432 + LabelBand;
inline constexpr BoardLayout SceneLayout{QRect(148, 362 + LabelBand, 64, 64)};

// What the view shows, in scene pixels: the scene with a band on its left,
// top and right, framed by a raised bevel. The view scales it as one.
inline constexpr QRect PictureRect(-LabelBand, -LabelBand, SceneWidth + 2 * LabelBand,
                                   SceneHeight + LabelBand);

// A coordinate as the board shows it: the column's letter above the top ring
// and below the bottom one, the row's number left and right of the side
// rings, each centred on its column or row within its band.
struct CoordinateLabel {
  QRect box;  // in scene pixels; no place lies in it
  QString text;
};
// Top A-H, bottom A-H, left 1-8, right 1-8.
std::array<CoordinateLabel, 4 * FieldSize> CoordinateLabels();

// Path colours, one per probe in turn, eight before they come round again:
// the example screens' red and yellow, then colours that stand apart on black.
Rgb PathColour(int probe);

// Draws the probe's path as the example screens draw theirs: strokes two
// pixels high along rows and three wide along columns, from the field's edge
// through the middle of every cell it stood in to where it left, was caught
// or was sent back.
void DrawPath(Canvas& canvas, const ProbeRecord& probe, Rgb colour);

// The outline of a proof: a colour no picture and no other mark uses.
inline constexpr Rgb ProofColour{255, 64, 192};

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
    bool oddsStale = false;
    std::optional<int> best;
    std::optional<Place> pressed;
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
