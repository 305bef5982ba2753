// Shared by the coach's window tests: a feedback that records, and waiting
// for the odds that the analysis thread sends back.
#pragma once

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QStringList>

#include "coach/coach_window.h"
#include "support/feedback.h"

namespace gravlet::coach::testing {

using gravlet::testing::Recorded;
using gravlet::testing::RecordingFeedback;

// Lets the window take in what the analysis thread sent; false on time-out.
inline bool WaitForAnalysis(const CoachWindow& window) {
  QElapsedTimer timer;
  timer.start();
  while (window.analysisPending()) {
    if (timer.elapsed() > 30000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Where the toolkit reports the mouse on the view when it stands on the
// top-left corner of the given device pixel (counted in the window's device
// pixels, as BoardView::sceneOrigin is): a fraction at some scale factors.
inline QPointF ViewPointOf(const BoardView& view, QPointF devicePixel) {
  return devicePixel / view.devicePixelRatioF() - QPointF(view.mapTo(view.window(), QPoint()));
}

// The middle of scene pixel `at`, as the view shows it, in its own coordinates.
inline QPointF ViewPointOfScene(const BoardView& view, QPoint at) {
  const int k = view.zoom();
  return ViewPointOf(view, QPointF(view.sceneOrigin() + at * k) + QPointF(k, k) / 2);
}

inline lab::Layout LayoutOf(const Board& board) {
  lab::Layout layout = 0;
  for (int k = 0; k < SectorCount; ++k) {
    const ColRow c = SectorToColRow(k);
    if (board.Grid.occupied(c.row, c.col)) layout |= lab::SectorBit(k);
  }
  return layout;
}

// What a screen reader reads of a panel label: its words, not the markup
// of a table.
inline QString ReadAloud(QLabel* label) {
  QAccessibleInterface* read = QAccessible::queryAccessibleInterface(label);
  return read ? read->text(QAccessible::Value) : QStringLiteral("(no accessible interface)");
}

}  // namespace gravlet::coach::testing
