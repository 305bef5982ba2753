#include "coach/scene.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <QPainter>

#include "coach/coordinates.h"
#include "kit/field_painting.h"
#include "coach/presenter.h"
#include "kit/image_canvas.h"

namespace gravlet::coach {
namespace {

// The top-left pixel of the stroke through the middle of a cell: columns
// 56..58 and rows 57..58 of the first cell, as in the example screens.
int AnchorX(int col) { return 56 + 35 * col; }
int AnchorY(int row) { return 57 + 35 * row; }

constexpr int FieldLow = 40;  // the outer grid lines
constexpr int FieldHigh = 320;

QPoint Anchor(ColRow cell) { return {AnchorX(cell.col), AnchorY(cell.row)}; }

// Where a stroke that stops short of cell `ahead`, coming in along `step`,
// ends: just before the grid line on the near side.
QPoint ShortOf(ColRow ahead, ColRow step) {
  if (step.row > 0) return {AnchorX(ahead.col), FieldLow + 35 * ahead.row - 2};
  if (step.row < 0) return {AnchorX(ahead.col), FieldLow + 35 * (ahead.row + 1) + 1};
  if (step.col > 0) return {FieldLow + 35 * ahead.col - 3, AnchorY(ahead.row)};
  return {FieldLow + 35 * (ahead.col + 1) + 1, AnchorY(ahead.row)};
}

// Where a probe entering cell `cell` along `step` crosses the field's edge.
QPoint EdgeOf(ColRow cell, ColRow step) {
  if (step.row > 0) return {AnchorX(cell.col), FieldLow};
  if (step.row < 0) return {AnchorX(cell.col), FieldHigh - 1};
  if (step.col > 0) return {FieldLow, AnchorY(cell.row)};
  return {FieldHigh - 2, AnchorY(cell.row)};
}

void Stroke(Canvas& canvas, QPoint a, QPoint b, Rgb colour) {
  if (a.y() == b.y()) {
    canvas.FillRect(std::min(a.x(), b.x()), a.y(), std::max(a.x(), b.x()) + 2, a.y() + 1, colour);
  } else {
    canvas.FillRect(a.x(), std::min(a.y(), b.y()), a.x() + 2, std::max(a.y(), b.y()) + 1, colour);
  }
}

// The black of the field and the ring runs from 5 to 355 each way; the
// bands lie just outside it.
constexpr int RingLow = 5;
constexpr int RingHigh = 356;

}  // namespace

std::array<CoordinateLabel, 4 * FieldSize> CoordinateLabels() {
  std::array<CoordinateLabel, 4 * FieldSize> labels;
  for (int i = 0; i < FieldSize; ++i) {
    // Column i and row i stand where the pictures of the top and left ring do.
    const int x = BorderPicPosition(i).x();
    const int y = BorderPicPosition(4 * FieldSize - 1 - i).y();
    const QString letter(ColumnLetter(i));
    const QString number = RowNumber(i);
    labels[i] = {QRect(x, RingLow - LabelBand, PictureSide, LabelBand), letter};
    labels[FieldSize + i] = {QRect(x, RingHigh, PictureSide, LabelBand), letter};
    labels[2 * FieldSize + i] = {QRect(RingLow - LabelBand, y, LabelBand, PictureSide), number};
    labels[3 * FieldSize + i] = {QRect(RingHigh, y, LabelBand, PictureSide), number};
  }
  return labels;
}

Rgb PathColour(int probe) {
  // Eight, so that paths crossing in one column or row are told apart; the
  // blue is lightened to stand out on the black field.
  static constexpr Rgb Colours[] = {{255, 0, 0},   {255, 255, 0}, {64, 160, 255}, {0, 255, 0},
                                    {255, 0, 255}, {0, 255, 255}, {255, 140, 0},  {255, 128, 192}};
  return Colours[probe % std::size(Colours)];
}

void DrawPath(Canvas& canvas, const ProbeRecord& probe, Rgb colour) {
  if (probe.path.empty()) return;  // caught or sent back before entering
  const ColRow entryStep = EntryStep(probe.position);
  QPoint at = EdgeOf(probe.path.front(), entryStep);
  for (const ColRow& cell : probe.path) {
    const QPoint next = Anchor(cell);
    // Successive cells are side by side: a turn steps sideways out of the
    // cell, so the strokes meet and overlap there.
    Stroke(canvas, at, next, colour);
    at = next;
  }
  const ColRow last = probe.path.back();
  ColRow step = entryStep;
  if (probe.path.size() > 1) {
    const ColRow before = probe.path[probe.path.size() - 2];
    step = {last.col - before.col, last.row - before.row};
  }
  QPoint end;
  if (probe.outcome == ProbeOutcome::ExitElsewhere) {
    // It leaves beside the button of its exit position.
    end = EdgeOf(EntryCell(probe.exit), EntryStep(probe.exit));
  } else {
    end = ShortOf({last.col + step.col, last.row + step.row}, step);
  }
  Stroke(canvas, at, end, colour);
}

const QImage& SceneRenderer::Backdrop(GameNumber number) {
  if (backdropNumber_ != number) {
    backdrop_ = QImage(SceneWidth, SceneHeight, QImage::Format_RGB32);
    ImageCanvas canvas(backdrop_);
    // The view frames the whole picture, bands and all, so the face here has
    // no bevel of its own but for its bottom row, the dark side of the view's.
    canvas.FillRect(0, 0, SceneWidth - 1, SceneHeight - 1, colour::LightGrey);
    canvas.FillRect(0, SceneHeight - 1, SceneWidth - 1, SceneHeight - 1, colour::DarkGrey);
    ClockRandom random(number);  // the same stars a game painted from this seed shows
    DrawField(canvas, random);
    backdropNumber_ = number;
  }
  return backdrop_;
}

void SceneRenderer::Render(const CoachGame& game, const SceneState& state, QImage& target) {
  const Board& board = game.board();
  const lab::Analysis* odds = state.odds;
  const BoardKey key{game.number(),
                     board.SectorShows,
                     board.ButtonShows,
                     board.DoneVisible,
                     game.finished(),
                     game.probes().size(),
                     odds,
                     state.oddsGeneration,
                     state.oddsStale,
                     state.best,
                     state.pressed};
  if (boardKey_ != key) {
    DrawBoardLayer(game, state);
    boardKey_ = key;
  }
  target = board_;  // shares until written, then one copy
  QPainter painter(&target);

  // The lane a launch button fires into, while it can still be used.
  if (state.pointed && state.pointed->kind == Place::LaunchButton &&
      board.BorderUsed[state.pointed->index] == 0) {
    const ColRow entry = EntryCell(state.pointed->index);
    const ColRow step = EntryStep(state.pointed->index);
    for (ColRow c = entry; c.col >= 0 && c.col < 8 && c.row >= 0 && c.row < 8;
         c = {c.col + step.col, c.row + step.row}) {
      painter.fillRect(SceneLayout.Rect(Place::SectorAt(SectorIndex(c.col, c.row))),
                       QColor(0, 200, 255, 70));
    }
  }
  // Why a sector is certain: the probes' buttons and the sector, outlined
  // inside their edges, where the cursor's frame (outside) cannot hide them.
  if (!state.proof.empty() || state.provedSector) {
    painter.setPen(QPen(QColor(ProofColour.red, ProofColour.green, ProofColour.blue), 2));
    painter.setBrush(Qt::NoBrush);
    for (const int position : state.proof) {
      painter.drawRect(SceneLayout.Rect(Place::ButtonAt(position)).adjusted(1, 1, -1, -1));
    }
    if (state.provedSector) {
      painter.drawRect(
          SceneLayout.Rect(Place::SectorAt(*state.provedSector)).adjusted(1, 1, -1, -1));
    }
  }
  // Pointing at one end of a blue pair lights up the other end.
  if (state.pointed && state.pointed->kind == Place::LaunchButton) {
    if (const std::optional<int> partner = game.Partner(state.pointed->index)) {
      painter.setPen(QPen(QColor(0, 255, 255), 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(SceneLayout.Rect(Place::ButtonAt(*partner)).adjusted(1, 1, -1, -1));
    }
  }
  if (state.cursor) {
    painter.setPen(QPen(QColor(255, 140, 0), 2));  // a colour no picture uses
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(SceneLayout.Rect(*state.cursor).adjusted(-1, -1, 1, 1));
  }
}

void SceneRenderer::DrawBoardLayer(const CoachGame& game, const SceneState& state) {
  const Board& board = game.board();
  board_ = Backdrop(game.number());
  board_.detach();
  // Beneath the pictures, as the example screens' lines are.
  if (game.finished()) {
    ImageCanvas canvas(board_);
    for (std::size_t i = 0; i < game.probes().size(); ++i) {
      DrawPath(canvas, game.probes()[i], PathColour(static_cast<int>(i)));
    }
  }
  QPainter painter(&board_);
  const lab::Analysis* odds = state.odds;
  const qreal oddsOpacity = state.oddsStale ? 0.45 : 1.0;
  if (odds && odds->layouts > 0) {
    painter.setOpacity(oddsOpacity);
    for (int k = 0; k < SectorCount; ++k) {
      const QRect cell = SceneLayout.Rect(Place::SectorAt(k));
      const std::uint64_t count = odds->sectors[k];
      if (count == 0) {
        painter.fillRect(cell, QColor(64, 64, 64));
      } else if (count == odds->layouts) {
        painter.fillRect(cell, QColor(0, 160, 0));
      } else {
        const double share = static_cast<double>(count) / static_cast<double>(odds->layouts);
        painter.fillRect(cell, QColor(255, 64, 0, 40 + static_cast<int>(std::lround(170 * share))));
      }
    }
    painter.setOpacity(1.0);
  }
  for (int k = 0; k < SectorCount; ++k) {
    painter.drawPixmap(SceneLayout.Rect(Place::SectorAt(k)).topLeft(),
                       pictures_.pixmap(board.SectorShows[k]));
  }
  for (int p = 0; p < PositionCount; ++p) {
    Image shows = board.ButtonShows[p];
    if (state.pressed == Place::ButtonAt(p) && shows == ImageButton) shows = ImageButtonInv;
    painter.drawPixmap(SceneLayout.Rect(Place::ButtonAt(p)).topLeft(), pictures_.pixmap(shows));
  }
  if (board.DoneVisible) {
    const Image done = state.pressed == Place::DoneButton() ? ImageDoneInv : ImageDone;
    painter.drawPixmap(SceneLayout.done, pictures_.pixmap(done));
  }

  if (odds && odds->layouts > 0) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setOpacity(oddsOpacity);
    for (int k = 0; k < SectorCount; ++k) {
      const QRect cell = SceneLayout.Rect(Place::SectorAt(k));
      const QString text = SharePercent(odds->sectors[k], odds->layouts);
      painter.setPen(Qt::black);
      painter.drawText(cell.translated(1, 1), Qt::AlignRight | Qt::AlignBottom, text);
      painter.setPen(odds->sectors[k] == 0 ? QColor(150, 150, 150) : QColor(Qt::white));
      painter.drawText(cell, Qt::AlignRight | Qt::AlignBottom, text);
    }
    if (state.best) {
      painter.setPen(QPen(QColor(0, 255, 0), 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(SceneLayout.Rect(Place::ButtonAt(*state.best)).adjusted(1, 1, -1, -1));
    }
  }
}

}  // namespace gravlet::coach
