// A picture control: shows one template of the picture set, stretched to its
// own size pixel by pixel, and reports press, release and click in that order,
// by the board's click rule. Every press it reports is released exactly once,
// also when the toolkit takes the mouse away before the button comes up.
#pragma once

#include <optional>

#include <QWidget>

#include "board/click.h"
#include "board/place.h"
#include "core/board.h"
#include "kit/picture_set.h"

namespace gravlet {

class Picture final : public QWidget {
  Q_OBJECT

 public:
  // A picture that stands for `place` of `board` tells assistive technology
  // what that place is and shows.
  Picture(const PictureSet& pictures, Image shows, QWidget* parent,
          std::optional<Place> place = std::nullopt, const Board* board = nullptr);

  Image shows() const { return shows_; }
  std::optional<Place> place() const { return place_; }
  const Board* board() const { return board_; }
  // The shared pixmap being painted; the same object for every control that
  // shows this template.
  const QPixmap& pixmap() const { return pictures_.pixmap(shows_); }
  void ShowTemplate(Image image);
  // Ends a press whose release will not come here: reports the release now,
  // without a click, and ignores that release should it come after all.
  void CancelPress();
  // What one press and release of the left button over it does, without a
  // mouse: press, release and click, in that order.
  void Click();

 signals:
  void pressed();   // a mouse button goes down on it
  void released();  // a button that pressed it comes up, or the press is cancelled
  void clicked();   // the left button came up over the control

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const PictureSet& pictures_;
  Image shows_;
  std::optional<Place> place_;
  const Board* board_;
  // The press is on this control: a picture without a place is no place of
  // the board either.
  BasicClickRule<const Picture*> click_;
};

}  // namespace gravlet
