#include "window/example_screens.h"

#include "core/game.h"
#include "core/texts.h"
#include "window/radar.h"

namespace gravlet {
namespace {

Rgb LineColour(PathColour colour) {
  switch (colour) {
    case PathColour::Red: return {255, 0, 0};
    case PathColour::Yellow: return {255, 255, 0};
    case PathColour::Blue: return {0, 0, 255};
  }
  return {};
}

// What every example screen shares: nothing more can be played on it.
void LockForExample(Board& board, std::string report) {
  board.BorderUsed.fill(1);
  board.BoardLocked = true;
  board.DoneVisible = false;
  board.ReportTitle = text::ExampleTitle;
  board.ReportText = std::move(report);
}

}  // namespace

void ShowFixedExample(Radar& radar, FixedExample example) {
  const ExampleDiagram& diagram = Diagram(example);
  radar.DrawBoard();
  Board& board = radar.board();
  LockForExample(board, diagram.text());
  for (int sector : diagram.gravlets) board.SectorShows[sector] = ImageGravlet;
  for (const auto& [position, picture] : diagram.markers) board.ButtonShows[position] = picture;
  for (const PathLine& line : diagram.lines) {
    radar.canvas().Line(line.x1, line.y1, line.x2, line.y2, LineColour(line.colour));
  }
  radar.ShowBoard();
}

void RunSampleRun(Radar& radar) {
  radar.SetGravletCount(5);
  Board& board = radar.board();
  for (int col = 0; col < FieldSize; ++col) {
    for (int row = 0; row < FieldSize; ++row) {
      if (board.Grid.occupied(row, col)) board.SectorShows[SectorIndex(col, row)] = ImageGravlet;
    }
  }
  // Every path runs both ways, so a probe that left elsewhere left by a later
  // position, whose turn is then refused.
  for (int p = 0; p < PositionCount; ++p) {
    if (!LaunchProbe(board, p)) radar.Beep();
  }
  LockForExample(board, text::SampleRunExample());
  radar.ShowBoard();
}

}  // namespace gravlet
