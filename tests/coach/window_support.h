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
#include "tests/support/recording_feedback.h"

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
