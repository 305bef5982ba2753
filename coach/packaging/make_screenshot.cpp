// Takes the screenshot that the coach's AppStream metainfo names: a game
// from a fixed number with a few probes launched, one sector marked and the
// odds shown, in its frame, drawn offscreen so that every build makes the
// same picture.
//   gravlet_coach_screenshot out.png
#include <chrono>
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QDeadlineTimer>

#include "packaging/window_frame.h"

#include "coach/coach_window.h"

namespace {

class Quiet final : public gravlet::Feedback {
 public:
  void Beep() override {}
  void Message(QWidget*, const QString&) override {}
};

}  // namespace

int main(int argc, char* argv[]) {
  using namespace gravlet::coach;
  using gravlet::Place;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s out.png\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  CoachWindow window(std::make_unique<Quiet>(), 20261214);
  window.resize(SceneWidth * 2 + 340, SceneHeight * 2 + 40);
  window.show();
  for (const int position : {2, 9, 14, 20, 27}) window.session().Press(Place::ButtonAt(position));
  window.session().Press(Place::SectorAt(19));
  window.session().SetOddsShown(true);
  // A build must not hang on an analysis that never comes.
  const QDeadlineTimer deadline(std::chrono::minutes(2));
  while (window.session().analysisPending()) {
    if (deadline.hasExpired()) {
      std::fprintf(stderr, "%s: the odds were not worked out within two minutes\n", argv[0]);
      return 1;
    }
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  window.session().Point(Place::ButtonAt(4));
  QApplication::processEvents();
  if (!gravlet::GrabInFrame(window).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
