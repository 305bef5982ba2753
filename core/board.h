// The state of one game and the numbering of sectors and launch positions.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace gravlet {

inline constexpr int FieldSize = 8;  // the field is 8 x 8 sectors
inline constexpr int SectorCount = 64;
inline constexpr int PositionCount = 32;  // launch positions round the field
inline constexpr int MinGravlets = 3;     // the numbers of Gravlets a game may hide
inline constexpr int MaxGravlets = 5;
inline constexpr int ProbeTileCount = 14;

// Which template picture a sector, launch button or the DONE button shows.
// The window maps each identity to one shared picture.
enum Image : int16_t {
  ImageSpace,
  ImageMark,
  ImageCorrect,
  ImageMiss,
  ImageGravlet,
  ImageButton,
  ImageButtonInv,
  ImageHit,
  ImageReflection,
  ImageProbeFirst,
  ImageDone = ImageProbeFirst + ProbeTileCount,
  ImageDoneInv,
  ImageCount  // 25 templates
};

// The tile of the k-th probe marker, k = 0..13.
constexpr Image ImageProbe(int k) { return static_cast<Image>(ImageProbeFirst + k); }
constexpr bool IsProbeTile(Image image) {
  return image >= ImageProbeFirst && image < ImageProbeFirst + ProbeTileCount;
}

// The field with a margin one cell wide on every side, addressed (row, column)
// with both running from -1 to 8. The margin always holds 0, so the tracer can
// look at any neighbour of a field cell without a bounds test.
struct GravletGrid {
  std::array<std::array<int16_t, FieldSize + 2>, FieldSize + 2> cells{};

  int16_t& operator()(int row, int col) { return cells[row + 1][col + 1]; }
  int16_t operator()(int row, int col) const { return cells[row + 1][col + 1]; }
  bool occupied(int row, int col) const { return (*this)(row, col) != 0; }
  void clear() { cells = {}; }
};

struct Board {
  int16_t MarkerIndex = 0;  // tile for the next probe that exits elsewhere
  int16_t StepRow = 0;      // direction of the probe being traced
  int16_t StepCol = 0;
  int16_t NumGravlets = 0;
  int16_t EntryPos = 0;
  int16_t ExitPos = 0;
  int16_t ProbeCol = 0;  // where the probe being traced stands
  int16_t ProbeRow = 0;
  int16_t MarkCount = 0;  // sector markers counted at DONE
  bool BoardLocked = false;
  std::array<int16_t, PositionCount> BorderUsed{};
  GravletGrid Grid;
  int Score = 0;
  int ProbesUsed = 0;
  std::array<Image, SectorCount> SectorShows{};
  std::array<Image, PositionCount> ButtonShows{};
  std::string ScoreTitle;
  std::string ReportTitle;
  std::string ReportText;
  bool DoneVisible = false;

  Board();
};

struct ColRow {
  int col;
  int row;
  bool operator==(const ColRow&) const = default;
};

// Row-major sector index to (column, row).
ColRow SectorToColRow(int index);
constexpr int SectorIndex(int col, int row) { return row * FieldSize + col; }

// The field cell right next to a launch button, and the step that takes a
// probe from there straight into the field.
ColRow EntryCell(int position);
ColRow EntryStep(int position);

// The launch position a probe leaves by when it reaches a cell just outside
// the field (column -1 or 8, or row -1 or 8).
int ExitPosition(ColRow outside);

// Every launch button raised, every sector empty: the pictures of a freshly
// painted board.
void ResetPictures(Board& board);

}  // namespace gravlet
