// The games the coach has seen finished, kept across runs in the user's data
// folder ($XDG_DATA_HOME/gravlet/history.jsonl, one JSON object a line).
//
// The file is never changed in place: each game added writes the whole file
// anew beside it, syncs it to disk, renames it over the old one and syncs the
// folder, so a crash or a power cut at any moment leaves the old file or the
// new one. A file that cannot be read is never overwritten: it is renamed
// aside, kept as it was, and a new history starts.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "coach/coach_game.h"
#include "coach/game_number.h"

namespace gravlet::coach {

struct KeptProbe {
  int position = 0;
  ProbeOutcome outcome = ProbeOutcome::Hit;
  int exit = -1;           // for ExitElsewhere only
  bool afterDone = false;  // launched for free on the locked board
  bool operator==(const KeptProbe&) const = default;
};

struct GameRecord {
  GameNumber number = 0;
  int gravlets = 5;
  std::vector<KeptProbe> probes;  // in the order launched, free ones too
  std::vector<int> marked;        // the sectors marked at DONE, ascending
  int correct = 0;                // markers on a Gravlet
  int score = 0;
  std::string verdict;   // the final report's status line, "Mission Accomplished!" and others
  std::string finished;  // when, in UTC: "2026-12-14T19:04:22Z"
  bool operator==(const GameRecord&) const = default;
};

// The record of a finished game, stamped with the time now.
GameRecord RecordOf(const CoachGame& game);

struct Summary {
  int gravlets = 0;
  int games = 0;
  double meanScore = 0.0;
  double accomplished = 0.0;  // share of games whose verdict was "Mission Accomplished!"
  int bestScore = 0;
};
// One summary for each count that has games, the fewest Gravlets first.
std::vector<Summary> Summarize(const std::vector<GameRecord>& games);

// One line of the file and back; Parse gives nothing for a line that is not
// a whole, valid game.
std::string Serialize(const GameRecord& game);
std::optional<GameRecord> Parse(const std::string& line);

class History {
 public:
  // $XDG_DATA_HOME/gravlet, or ~/.local/share/gravlet when it is not set.
  static QString DefaultFolder();
  static constexpr const char* FileName = "history.jsonl";

  explicit History(QString folder = DefaultFolder());

  // Reads the file. Returns one line for the player when something went
  // wrong (the file set aside, or left alone when even that failed), else
  // nothing.
  QString Load();
  // Keeps a finished game: the file is written anew with it, and with any
  // games that could not be written before. A game that cannot be written
  // stays in games() and is written with the next one. Returns one line for
  // the player when something went wrong, else nothing.
  QString Add(GameRecord game);

  // Every game known, oldest first: the file's and those not yet written.
  std::vector<GameRecord> games() const;
  QString path() const;
  QString folder() const { return folder_; }

 private:
  QString folder_;
  std::vector<GameRecord> saved_;    // as the file held them when last read or written
  std::vector<GameRecord> pending_;  // finished here but not yet in the file
};

}  // namespace gravlet::coach
