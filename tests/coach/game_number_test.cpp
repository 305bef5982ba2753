// The game number typed into the panel at the ends of its range, in both
// forms: with the count of Gravlets and a dash, and plain for five.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "window_support.h"

namespace gravlet::coach {
namespace {

using testing::LayoutOf;
using testing::Recorded;
using testing::RecordingFeedback;

TEST(TypedGameNumber, BothEndsOfTheRangeInBothForms) {
  Recorded record;
  CoachWindow window(std::make_unique<RecordingFeedback>(record), 4711, 1);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QLineEdit* edit = window.numberEdit();

  struct Typed {
    const char* text;
    bool plays;
    int gravlets;  // the game that is played afterwards
    GameNumber number;
  };
  const Typed cases[] = {
      {"4294967295", true, 5, 4294967295u},
      {"3-4", true, 3, 4u},
      {"4294967296", false, 3, 4u},
      {"5-4294967295", true, 5, 4294967295u},
      {"4-4294967296", false, 5, 4294967295u},
      {"0", true, 5, 0u},
      {"3-0", true, 3, 0u},
      {"2-0", false, 3, 0u},
      {"3-4294967295", true, 3, 4294967295u},
      {"6-4294967295", false, 3, 4294967295u},
  };
  int beeps = 0;
  for (const Typed& typed : cases) {
    SCOPED_TRACE(typed.text);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed.text);
    ASSERT_EQ(edit->text(), typed.text) << "typed in full";
    QTest::keyClick(edit, Qt::Key_Return);
    beeps += typed.plays ? 0 : 1;
    EXPECT_EQ(record.beeps, beeps);
    EXPECT_EQ(window.session().game().gravlets(), typed.gravlets);
    EXPECT_EQ(window.session().game().number(), typed.number);
    EXPECT_EQ(LayoutOf(window.session().game().board()),
              LayoutOf(CoachGame(typed.number, typed.gravlets).board()));
    EXPECT_EQ(edit->text().toStdString(),
              std::to_string(typed.gravlets) + "-" + std::to_string(typed.number));
  }
}

}  // namespace
}  // namespace gravlet::coach
