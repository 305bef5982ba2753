// The games the coach has seen finished, kept across runs in the user's data
// folder ($XDG_DATA_HOME/gravlet/history.jsonl, one JSON object a line).
//
// A game is appended to the file, which is then synced to disk (and the
// folder too when the file is new); only then is it saved. A crash at any
// moment leaves every saved game whole: at worst the line being written is
// cut short, and the next save cuts it off before appending. So saving costs
// the same however many games the file holds.
//
// The window's thread never waits for another program: the folder's lock is
// only tried, and a game that cannot be saved yet (the lock held elsewhere,
// the folder not writable) stays in memory and is tried again later.
//
// A file with damaged lines is never changed: it is kept aside whole, and
// its good lines carry on in a new file that replaces it.
#pragma once

#include <sys/types.h>

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "coach/coach_game.h"
#include "coach/game_number.h"

class QObject;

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
  bool accomplished = false;      // every Gravlet marked: the mission accomplished
  int score = 0;
  std::string verdict;   // the final report's status line, as the game showed it
  std::string finished;  // when, in UTC: "2026-12-14T19:04:22Z"
  bool operator==(const GameRecord&) const = default;
};

// The record of a finished game, stamped with the time now.
GameRecord RecordOf(const CoachGame& game);

struct Summary {
  int gravlets = 0;
  int games = 0;
  double meanScore = 0.0;
  double accomplished = 0.0;  // share of games with the mission accomplished
  int bestScore = 0;
};
// One summary for each count that has games, the fewest Gravlets first.
std::vector<Summary> Summarize(const std::vector<GameRecord>& games);

// One line of the file and back; Parse gives nothing for a line that is not
// a whole, valid game.
std::string Serialize(const GameRecord& game);
std::optional<GameRecord> Parse(const std::string& line);

// The calls whose order makes a save last through a power cut, so that a
// test can read them back. Each returns what the system call does.
class Disk {
 public:
  virtual ~Disk() = default;
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Write(int fd, const void* bytes, std::size_t size);
  virtual int Truncate(int fd, off_t size);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int MakeFolder(const char* path, mode_t mode);
  virtual int Link(const char* from, const char* to);
  virtual int Rename(const char* from, const char* to);
  // Renames, refusing to replace what is at `to` (EEXIST).
  virtual int RenameAside(const char* from, const char* to);
};

// What to do with games that could not be saved when the coach closes.
enum class CloseChoice { SaveElsewhere, KeepTrying, Discard };

struct CloseQuestion {
  QString text;
  QString saveElsewhere = QStringLiteral("Save Elsewhere...");
  QString keepTrying = QStringLiteral("Keep Trying");
  QString discard = QStringLiteral("Discard");
  CloseChoice byDefault = CloseChoice::KeepTrying;  // Enter and Escape lose nothing
};

class History {
 public:
  // $XDG_DATA_HOME/gravlet, or ~/.local/share/gravlet when it is not set.
  static QString DefaultFolder();
  static constexpr const char* FileName = "history.jsonl";

  // Calls `call` once after `delay` on the owner's thread.
  using Later = std::function<void(std::chrono::milliseconds delay, std::function<void()> call)>;
  // How long before a save is tried again: the lock held by another
  // program is soon free; a folder that cannot be written takes a person.
  static constexpr std::chrono::milliseconds BusyRetry{500};
  static constexpr std::chrono::milliseconds FailedRetry{5000};

  // Without `later` a retry is a timer on the thread's event loop; without
  // `disk`, the system's calls.
  explicit History(QString folder = DefaultFolder(), Later later = {},
                   std::shared_ptr<Disk> disk = {});
  ~History();
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  // Reads the file, without waiting for any lock. Returns what the player
  // should read about it (a damaged file set aside), else nothing.
  QString Load();
  // Keeps a finished game and tries to save it with any still waiting.
  // Returns the line for the player: why the games are not saved yet, or
  // what Load said, or nothing.
  QString Add(GameRecord game);
  // Tries again to save the games waiting; what Add returns.
  QString Retry();
  // Called with the new line for the player after a retry made by itself.
  void OnMessage(std::function<void(const QString&)> show) { show_ = std::move(show); }

  // Every game known, oldest first: the file's and those not yet written.
  std::vector<GameRecord> games() const;
  // Finished here and not yet in the file.
  int unsaved() const { return static_cast<int>(pending_.size()); }
  QString path() const;
  QString folder() const { return folder_; }

  // Asked before the coach closes with games not yet saved; none when
  // nothing waits.
  std::optional<CloseQuestion> QuestionBeforeClosing() const;
  // Writes the games waiting to `file` (a history of their own, added to
  // what it holds), synced. Returns the problem, else nothing; saved there,
  // they no longer wait.
  QString SaveElsewhere(const QString& file);
  // Acts on the answer (`file` for SaveElsewhere). True when the coach may
  // close; else `message` says why not.
  bool Close(CloseChoice choice, const QString& file, QString* message);

 private:
  enum class Saved { Done, Busy, Failed };
  Saved Save(QString* problem);
  QString Standing() const;
  void ScheduleRetry(Saved why);
  // With the lock held: sets the file aside whole and carries its good lines
  // on in a new one. Returns false with `problem` set when it could not.
  bool Repair(QString* problem);

  QString folder_;
  Later later_;
  std::shared_ptr<Disk> disk_;
  std::unique_ptr<QObject> timers_;  // the default retries' context: dies with this
  std::function<void(const QString&)> show_;
  bool retrying_ = false;
  bool repairWanted_ = false;        // damaged lines found, not yet set aside
  QString notice_;                   // what Load found, shown for the whole run
  QString problem_;                  // why the games waiting are not saved
  QString reason_;                   // the heart of it, for the question at closing
  std::vector<GameRecord> saved_;    // as the file held them when read, and added since
  std::vector<GameRecord> pending_;  // finished here but not yet in the file
};

}  // namespace gravlet::coach
