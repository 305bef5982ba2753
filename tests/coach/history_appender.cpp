// Adds games to the history in the folder given, numbered from the second
// argument (as many as the third says, else for ever), and writes one byte
// to standard output once each is saved: the kill test counts on every game
// acknowledged being in the file. A save put off because another program
// holds the history is tried again at once, as the coach would later.
#include <unistd.h>

#include <string>

#include "coach/history.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  // Retries are made here, not on a timer.
  gravlet::coach::History history(QString::fromLocal8Bit(argv[1]),
                                  [](auto, const std::function<void()>&) {});
  if (!history.Load().isEmpty()) return 3;
  const long count = argc == 4 ? std::stol(argv[3]) : -1;
  auto number = static_cast<gravlet::coach::GameNumber>(std::stoul(argv[2]));
  for (long added = 0; added != count; ++added, ++number) {
    gravlet::coach::GameRecord game;
    game.number = number;
    game.probes = {{14, gravlet::ProbeOutcome::ExitElsewhere, 25, false}};
    game.marked = {1, 2, 3, 4, 5};
    game.verdict = "Total Mission Failure!";
    game.finished = "2026-12-14T19:04:22Z";
    QString message = history.Add(game);
    for (int tries = 0; history.unsaved() > 0; ++tries) {
      if (tries == 100000 || !message.contains("in use by another program")) return 4;
      ::usleep(200);
      message = history.Retry();
    }
    if (!message.isEmpty()) return 4;
    if (::write(1, "k", 1) != 1) return 5;
  }
}
