// Shared by the coach's window tests: a feedback that records, a question
// that records, and where the mouse stands on the board.
#pragma once

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTest>

#include "coach/coach_window.h"
#include "support/feedback.h"
#include "support/test_support.h"

namespace gravlet::coach::testing {

using gravlet::testing::Recorded;
using gravlet::testing::RecordingFeedback;

// Shows `window` and waits until it is active: its command keys, as on a
// desktop, reach it only then.
inline bool ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

// The player's answers to the coach's question, and the questions asked.
struct Questions {
  QStringList asked;
  bool answer = true;
  CoachSession::Ask Ask() {
    return [this](const QString& question) {
      asked << question;
      return answer;
    };
  }
};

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

using gravlet::testing::LayoutOf;

// What a screen reader reads of a panel label: its words, not the markup
// of a table.
inline QString ReadAloud(QLabel* label) {
  QAccessibleInterface* read = QAccessible::queryAccessibleInterface(label);
  return read ? read->text(QAccessible::Value) : QStringLiteral("(no accessible interface)");
}

}  // namespace gravlet::coach::testing
