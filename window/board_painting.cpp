#include "window/board_painting.h"

#include "kit/field_painting.h"

namespace gravlet {
namespace {

// Dark along the top and left, white along the right and bottom.
void SunkenPanel(Canvas& canvas, int left, int top, int right, int bottom) {
  canvas.FillRect(left, top, right, bottom, colour::LightGrey);
  canvas.OutlineRect(left, top, right, bottom, colour::DarkGrey);
  canvas.Line(right, top, right, bottom, colour::White);
  canvas.Line(left, bottom, right + 1, bottom, colour::White);
}

}  // namespace

void DrawBoard(Canvas& canvas, Board& board, RandomSource& random) {
  const int w = canvas.Width();
  const int h = canvas.Height();

  // Window face with a raised bevel.
  canvas.FillRect(-1, -1, w, h, colour::LightGrey);
  canvas.OutlineRect(0, 0, w - 1, h - 1, colour::White);
  canvas.Line(w - 1, 1, w - 1, h - 1, colour::DarkGrey);
  canvas.Line(1, h - 1, w, h - 1, colour::DarkGrey);

  SunkenPanel(canvas, 380, 16, 600, 90);    // score and probe counters
  SunkenPanel(canvas, 380, 110, 600, 310);  // report

  // The panels stand clear of the field, so the order between them is free.
  DrawField(canvas, random);
  ResetPictures(board);
}

}  // namespace gravlet
