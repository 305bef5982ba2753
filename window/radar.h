// The game window: the field of sectors with its launch buttons, the score and
// report panels, DONE, the menus, and the wiring of every event to the core.
#pragma once

#include <array>
#include <memory>

#include <QMainWindow>

#include "board/geometry.h"
#include "core/board.h"
#include "core/random_source.h"
#include "kit/canvas.h"
#include "kit/feedback.h"
#include "window/picture.h"
#include "kit/picture_set.h"

class QAction;
class QLabel;

namespace gravlet {

class Surface;

class Radar final : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int ClientWidth = 619;
  static constexpr int ClientHeight = 404;

  // Runs the start-up steps: centre, seed, paint, start a game of five, show
  // the board. Without a `feedback` it beeps and shows real message boxes;
  // without a `random` it seeds its own from the clock.
  explicit Radar(std::unique_ptr<Feedback> feedback = nullptr,
                 std::unique_ptr<RandomSource> random = nullptr);
  ~Radar() override;

  // The game being shown. Whoever writes it directly calls ShowBoard() after.
  Board& board() { return board_; }
  // The backing image of the client area; lines drawn on it stay until the
  // next DrawBoard() and appear with the next ShowBoard().
  Canvas& canvas();
  const QImage& backingImage() const;
  const PictureSet& pictures() const { return pictures_; }
  RandomSource& random() { return *random_; }
  // The chosen number of Gravlets that lblNumGravlets shows.
  int gravletCount() const { return gravletCount_; }

  // Makes every control show the current board; changes nothing in it.
  void ShowBoard();
  // Paints the client area afresh and resets every sector and launch button
  // picture in the board (shown at the next ShowBoard()).
  void DrawBoard();
  // DrawBoard(), a new game with the chosen number of Gravlets, ShowBoard().
  void StartNewGame();
  // Moves the Settings check mark to n, shows n, then starts a new game.
  void SetGravletCount(int n);
  // The system beep, through the feedback seam.
  void Beep();

  Picture* Sector(int k) const { return sectors_.at(k); }
  Picture* BorderPic(int p) const { return borderPics_.at(p); }
  Picture* ButtonDone() const { return buttonDone_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildControls();
  QLabel* AddLabel(const char* name, const char* accessibleName, QRect box, int pixelSize,
                   QColor colour, Qt::Alignment alignment, const QString& text = {});

  // Raises every picture held down: the mouse has gone to a menu, or the
  // board the press began on is gone.
  void CancelPresses();
  void LaunchButtonPressed(int p);
  void LaunchButtonReleased(int p);
  void LaunchButtonClicked(int p);
  void SectorClicked(int k);
  void DoneClicked();

  std::unique_ptr<Feedback> feedback_;
  std::unique_ptr<RandomSource> random_;
  PictureSet pictures_;
  Board board_;
  int gravletCount_ = 5;

  Surface* surface_ = nullptr;
  std::array<Picture*, SectorCount> sectors_{};
  std::array<Picture*, PositionCount> borderPics_{};
  Picture* buttonDone_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* lblScore_ = nullptr;
  QLabel* lblProbes_ = nullptr;
  QLabel* lblReportTitle_ = nullptr;
  QLabel* lblReport_ = nullptr;
  QLabel* lblDone_ = nullptr;
  QLabel* lblNumGravlets_ = nullptr;
  std::array<QAction*, MaxGravlets - MinGravlets + 1> gravletEntries_{};  // mnu3, mnu4, mnu5
};

}  // namespace gravlet
