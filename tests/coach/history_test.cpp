#include "coach/history.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <random>
#include <thread>

namespace gravlet::coach {
namespace {

GameRecord Game(GameNumber number, int gravlets, int score, std::string verdict) {
  GameRecord game;
  game.number = number;
  game.gravlets = gravlets;
  game.probes = {{14, ProbeOutcome::ExitElsewhere, 25, false},
                 {3, ProbeOutcome::Hit, -1, false},
                 {7, ProbeOutcome::Reflection, -1, true}};
  game.marked = {1, 9, 40};
  game.correct = 2;
  game.score = score;
  game.accomplished = verdict == "Mission Accomplished!";
  game.verdict = std::move(verdict);
  game.finished = "2026-12-14T19:04:22Z";
  return game;
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// The sectors holding a Gravlet in a coach game.
std::vector<int> Hidden(const CoachGame& game) {
  std::vector<int> sectors;
  for (int k = 0; k < SectorCount; ++k) {
    const ColRow at = SectorToColRow(k);
    if (game.board().Grid.occupied(at.row, at.col)) sectors.push_back(k);
  }
  return sectors;
}

// A game played to DONE keeps what the game showed: its number and count,
// its probes (the free one after DONE too), the markers, the final score and
// the status line of the final report.
TEST(HistoryRecord, KeepsAFinishedGame) {
  struct Case {
    int right;   // markers placed on a Gravlet, the rest on empty sectors
    int missed;  // Gravlets left unmarked: 1000 / 3 off the score each
    const char* verdict;
  };
  for (const Case& c : {Case{3, 0, "Mission Accomplished!"}, Case{2, 1, "Mission Unsuccessful."},
                        Case{0, 3, "Total Mission Failure!"}}) {
    CoachGame game(12345, 3);
    ASSERT_EQ(game.Press(Place::ButtonAt(0)).kind, Response::Launched);
    ASSERT_EQ(game.Press(Place::ButtonAt(9)).kind, Response::Launched);
    const std::vector<int> hidden = Hidden(game);
    std::vector<int> marked(hidden.begin(), hidden.begin() + c.right);
    for (int k = 0; static_cast<int>(marked.size()) < 3; ++k) {
      if (std::find(hidden.begin(), hidden.end(), k) == hidden.end()) marked.push_back(k);
    }
    std::sort(marked.begin(), marked.end());
    for (int k : marked) game.Press(Place::SectorAt(k));
    ASSERT_EQ(game.Press(Place::DoneButton()).kind, Response::Finished);
    int free = 1;
    while (game.Press(Place::ButtonAt(free)).kind != Response::Launched) ++free;

    // 1000 less 25 for each position a probe used before DONE (its exit
    // too), less 333 for each Gravlet missed; below 25 it is 0.
    int score = 1000;
    for (int i = 0; i < 2; ++i) score -= game.probes()[i].exit >= 0 ? 50 : 25;
    for (int m = 0; m < c.missed; ++m) score = score - 333 < 25 ? 0 : score - 333;

    const GameRecord record = RecordOf(game);
    EXPECT_EQ(record.number, 12345u);
    EXPECT_EQ(record.gravlets, 3);
    EXPECT_EQ(record.score, score);
    EXPECT_EQ(record.verdict, c.verdict);
    EXPECT_EQ(record.correct, c.right);
    EXPECT_EQ(record.accomplished, c.right == 3);
    EXPECT_EQ(record.marked, marked);
    ASSERT_EQ(record.probes.size(), game.probes().size());
    for (std::size_t i = 0; i < record.probes.size(); ++i) {
      const ProbeRecord& played = game.probes()[i];
      EXPECT_EQ(record.probes[i],
                (KeptProbe{played.position, played.outcome, played.exit, i == 2}));
    }
    EXPECT_EQ(record.finished.size(), 20u) << record.finished;  // 2026-12-14T19:04:22Z
    EXPECT_EQ(record.finished.back(), 'Z');
  }
}

TEST(HistoryRecord, OneLineEachAndBack) {
  const GameRecord game = Game(4294967295u, 4, -50, "Mission Unsuccessful.");
  const std::string line = Serialize(game);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find("\"game\":\"4-4294967295\""), std::string::npos) << line;
  EXPECT_EQ(Parse(line), game);
  // Lines that are not a whole game.
  for (const char* bad : {"", "{", "[]", "{\"number\":1}", "not json",
                          R"({"number":1,"gravlets":6,"probes":[],"marked":[],"correct":0,)"
                          R"("score":0,"verdict":"","finished":""})",
                          R"({"number":1,"gravlets":5,"probes":[{"position":3,"outcome":"exit"}],)"
                          R"("marked":[],"correct":0,"score":0,"verdict":"","finished":""})"}) {
    EXPECT_FALSE(Parse(bad)) << bad;
  }
  EXPECT_FALSE(Parse(line.substr(0, line.size() - 1)));
  EXPECT_FALSE(Parse(R"({"number":1,"gravlets":3,"probes":[],"marked":[],"correct":3,)"
                     R"("accomplished":"yes","score":0,"verdict":"","finished":""})"));
  // Lines written before the outcome was kept: every Gravlet marked is the
  // mission accomplished, whatever words the verdict has.
  for (const auto& [correct, accomplished] : {std::pair{3, true}, std::pair{2, false}}) {
    const std::optional<GameRecord> old =
        Parse(R"({"game":"3-8","number":8,"gravlets":3,"probes":[],"marked":[0,1,2],"correct":)" +
              std::to_string(correct) +
              R"(,"score":900,"verdict":"Mission Accomplished!","finished":"x"})");
    ASSERT_TRUE(old) << correct;
    EXPECT_EQ(old->accomplished, accomplished) << correct;
  }
}

TEST(HistorySummary, ByCountOfGravlets) {
  const std::vector<GameRecord> games = {
      Game(1, 5, 800, "Mission Accomplished!"), Game(2, 3, 0, "Total Mission Failure!"),
      Game(3, 5, 500, "Mission Unsuccessful."), Game(4, 5, 900, "Mission Accomplished!"),
      Game(5, 5, 100, "Total Mission Failure!")};
  const std::vector<Summary> summaries = Summarize(games);
  ASSERT_EQ(summaries.size(), 2u);
  EXPECT_EQ(summaries[0].gravlets, 3);
  EXPECT_EQ(summaries[0].games, 1);
  EXPECT_EQ(summaries[0].meanScore, 0.0);
  EXPECT_EQ(summaries[0].accomplished, 0.0);
  EXPECT_EQ(summaries[0].bestScore, 0);
  EXPECT_EQ(summaries[1].gravlets, 5);
  EXPECT_EQ(summaries[1].games, 4);
  EXPECT_EQ(summaries[1].meanScore, 575.0);
  EXPECT_EQ(summaries[1].accomplished, 0.5);
  EXPECT_EQ(summaries[1].bestScore, 900);
}

TEST(HistoryFolder, FollowsXdgDataHome) {
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", "/tmp/somewhere");
  EXPECT_EQ(History::DefaultFolder(), "/tmp/somewhere/gravlet");
  qunsetenv("XDG_DATA_HOME");
  EXPECT_EQ(History::DefaultFolder(), QDir::homePath() + "/.local/share/gravlet");
  if (!saved.isNull()) qputenv("XDG_DATA_HOME", saved);
}

TEST(History, KeepsGamesAcrossRuns) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/data/gravlet";  // made when first needed
  {
    History history(folder);
    EXPECT_EQ(history.Load(), "");
    EXPECT_TRUE(history.games().empty());
    EXPECT_EQ(history.Add(Game(1, 5, 800, "Mission Accomplished!")), "");
    EXPECT_EQ(history.Add(Game(2, 3, 0, "Total Mission Failure!")), "");
    EXPECT_EQ(history.games().size(), 2u);
  }
  History later(folder);
  EXPECT_EQ(later.Load(), "");
  EXPECT_EQ(later.games(), (std::vector<GameRecord>{Game(1, 5, 800, "Mission Accomplished!"),
                                                    Game(2, 3, 0, "Total Mission Failure!")}));
  EXPECT_EQ(Bytes(later.path()),
            QByteArray::fromStdString(Serialize(Game(1, 5, 800, "Mission Accomplished!")) + "\n" +
                                      Serialize(Game(2, 3, 0, "Total Mission Failure!")) + "\n"));
  struct stat info;
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // A game added by another coach meanwhile is kept too.
  History other(folder);
  other.Load();
  EXPECT_EQ(other.Add(Game(3, 4, 300, "Mission Unsuccessful.")), "");
  EXPECT_EQ(later.Add(Game(4, 4, 400, "Mission Unsuccessful.")), "");
  History all(folder);
  all.Load();
  ASSERT_EQ(all.games().size(), 4u);
  EXPECT_EQ(all.games()[2].number, 3u);
  EXPECT_EQ(all.games()[3].number, 4u);
}

// The files kept aside in `folder`, by name.
QStringList Aside(const QString& folder) {
  return QDir(folder).entryList({"history.jsonl.unreadable-*"},
                                QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Retries as the test makes them: none happens by itself.
struct Retries {
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> waiting;
  History::Later Later() {
    return [this](std::chrono::milliseconds delay, std::function<void()> call) {
      waiting.emplace_back(delay, std::move(call));
    };
  }
  void RunAll() {
    auto now = std::move(waiting);
    waiting.clear();
    for (auto& [delay, call] : now) call();
  }
};

// A damaged file is kept aside byte for byte; its good games carry on in the
// history and the player is told how many lines were kept and set aside. A
// last line cut short while it was written is no damage: it is cut off when
// the next game is appended.
TEST(History, KeepsEveryGoodLineOfADamagedFile) {
  const std::string a = Serialize(Game(1, 5, 800, "Mission Accomplished!"));
  const std::string b = Serialize(Game(2, 3, 0, "Total Mission Failure!"));
  const std::string c = Serialize(Game(3, 4, 500, "Mission Unsuccessful."));
  const std::string added = Serialize(Game(7, 3, 950, "Mission Accomplished!"));
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<GameNumber> good;  // the games read back, in order
    const char* problem;           // none: no damage, nothing set aside
    int kept, setAside;
    std::string after;  // the file once a game is added
  };
  const Case cases[] = {
      {"torn last line",
       a + "\n" + b + "\n" + c.substr(0, c.size() / 2),
       {1, 2},
       nullptr,
       0,
       0,
       a + "\n" + b + "\n" + added + "\n"},
      {"whole last line without its newline",
       a + "\n" + b,
       {1, 2},
       nullptr,
       0,
       0,
       a + "\n" + b + "\n" + added + "\n"},
      {"one damaged line in the middle",
       a + "\n\x01\xff garbage\n" + b + "\n" + c + "\n",
       {1, 2, 3},
       "line 2 is not a whole game",
       3,
       1,
       a + "\n" + b + "\n" + c + "\n" + added + "\n"},
      {"damaged lines and a torn end",
       a + "\n" + b.substr(3) + "\n" + c + "\n{\"number\"\n" + b.substr(0, 9),
       {1, 3},
       "2 lines are not whole games, the first line 2",
       1 + 1,
       3,
       a + "\n" + c + "\n" + added + "\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QTemporaryDir dir;
    Retries retries;
    History history(dir.path(), retries.Later());
    const QByteArray before = QByteArray::fromStdString(k.bytes);
    Write(history.path(), before);
    const QString message = history.Load();
    std::vector<GameNumber> numbers;
    for (const GameRecord& game : history.games()) numbers.push_back(game.number);
    EXPECT_EQ(numbers, k.good);
    const QStringList aside = Aside(dir.path());
    if (!k.problem) {
      EXPECT_EQ(message, "");
      EXPECT_TRUE(aside.isEmpty());
      EXPECT_EQ(Bytes(history.path()), before);
    } else {
      ASSERT_EQ(aside.size(), 1);
      const QString kept = dir.path() + "/" + aside[0];
      EXPECT_EQ(Bytes(kept), before);
      EXPECT_EQ(message, QString("The game history %1 was damaged (%2). The whole file is kept "
                                 "as %3; %4 lines were kept in the history and %5 set aside.")
                             .arg(history.path(), k.problem, kept)
                             .arg(k.kept)
                             .arg(k.setAside));
      // Still said after the next game is saved.
      EXPECT_EQ(history.Add(Game(7, 3, 950, "Mission Accomplished!")), message);
    }
    if (!k.problem) {
      EXPECT_EQ(history.Add(Game(7, 3, 950, "Mission Accomplished!")), "");
    }
    EXPECT_EQ(Bytes(history.path()), QByteArray::fromStdString(k.after));
    EXPECT_TRUE(retries.waiting.empty());
    History again(dir.path());
    EXPECT_EQ(again.Load(), "");
    EXPECT_EQ(again.games().size(), k.good.size() + 1);
  }
}

// What is not a file at all goes aside whole, found at start-up or when the
// next game is saved, and a new history starts; a second time, under a name
// of its own.
TEST(History, SetsAsideWhatIsNotAFile) {
  for (bool loadFirst : {true, false}) {
    SCOPED_TRACE(loadFirst);
    QTemporaryDir dir;
    History history(dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkdir("history.jsonl"));
    Write(history.path() + "/inside", "a file of the player's");
    const QString message = loadFirst ? history.Load() : history.Add(Game(7, 3, 950, "x"));
    const QStringList aside = Aside(dir.path());
    ASSERT_EQ(aside.size(), 1);
    const QString kept = dir.path() + "/" + aside[0];
    EXPECT_EQ(message, QString("Could not read the game history %1 (it is a folder, not a file): "
                               "it is kept as %2, and a new history is started.")
                           .arg(history.path(), kept));
    EXPECT_EQ(Bytes(kept + "/inside"), "a file of the player's");
    if (loadFirst) {
      EXPECT_TRUE(history.games().empty());
      EXPECT_FALSE(QFile::exists(history.path()));
      EXPECT_EQ(history.Add(Game(7, 3, 950, "x")), message);
    }
    EXPECT_EQ(Bytes(history.path()),
              QByteArray::fromStdString(Serialize(Game(7, 3, 950, "x"))) + "\n");
    Write(history.path(), "{\n");
    EXPECT_NE(History(dir.path()).Load(), "");
    EXPECT_EQ(Aside(dir.path()).size(), 2);
    EXPECT_EQ(Bytes(kept + "/inside"), "a file of the player's");
  }
}

// Another program holding the history's lock never makes the coach wait:
// reading goes ahead, a game to save is kept in memory, the player is told,
// and it is saved when it is tried again with the lock free.
TEST(History, NeverWaitsForTheLock) {
  QTemporaryDir dir;
  Retries retries;
  History history(dir.path(), retries.Later());
  ASSERT_EQ(history.Add(Game(1, 5, 800, "Mission Accomplished!")), "");
  const QByteArray before = Bytes(history.path());
  const int held = ::open(QFile::encodeName(dir.path() + "/history.lock").constData(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  std::vector<QString> shown;
  history.OnMessage([&](const QString& message) { shown.push_back(message); });

  // On a thread of its own, so that a wait for the lock fails the test
  // rather than hanging it.
  auto saving = std::async(std::launch::async, [&] {
    History other(dir.path());
    const QString loaded = other.Load();
    return std::pair{loaded, history.Add(Game(2, 3, 0, "Total Mission Failure!"))};
  });
  if (saving.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ::close(held);  // lets it finish
    FAIL() << "waited for the lock";
  }
  const auto [loaded, message] = saving.get();
  EXPECT_EQ(loaded, "");
  EXPECT_EQ(message, QString("The game could not be saved yet: the history in %1 is in use by "
                             "another program. It is kept until it can be saved.")
                         .arg(dir.path()));
  EXPECT_EQ(history.unsaved(), 1);
  EXPECT_EQ(history.games().size(), 2u);
  EXPECT_EQ(Bytes(history.path()), before);
  ASSERT_EQ(retries.waiting.size(), 1u);
  EXPECT_EQ(retries.waiting[0].first, History::BusyRetry);

  // Still held when it is tried again: tried once more later.
  history.Add(Game(3, 3, 0, "Total Mission Failure!"));
  ASSERT_EQ(retries.waiting.size(), 1u);  // one retry waiting, not one for each game
  retries.RunAll();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].startsWith("2 games could not be saved yet")) << shown[0].toStdString();
  ASSERT_EQ(retries.waiting.size(), 1u);

  ::close(held);
  retries.RunAll();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], "");
  EXPECT_EQ(history.unsaved(), 0);
  EXPECT_TRUE(retries.waiting.empty());
  History again(dir.path());
  again.Load();
  EXPECT_EQ(again.games(), history.games());
}

// Records the calls that make a save last, with the name of the file each
// one touches, and makes them.
class RecordingDisk : public Disk {
 public:
  explicit RecordingDisk(QString folder) : folder_(std::move(folder)) {}
  std::vector<std::string> calls;
  std::size_t written = 0;  // bytes

  int Open(const char* path, int flags, mode_t mode) override {
    const int fd = Disk::Open(path, flags, mode);
    if (fd >= 0) names_[fd] = Name(path);
    // The lock file is made by every save: no data in it.
    if ((flags & O_CREAT) && !Name(path).ends_with(".lock"))
      calls.push_back("create " + Name(path));
    return fd;
  }
  ssize_t Write(int fd, const void* bytes, std::size_t size) override {
    const ssize_t n = Disk::Write(fd, bytes, size);
    if (n > 0) written += static_cast<std::size_t>(n);
    calls.push_back("write " + names_[fd]);
    return n;
  }
  int Truncate(int fd, off_t size) override {
    calls.push_back("truncate " + names_[fd]);
    return Disk::Truncate(fd, size);
  }
  int Sync(int fd) override {
    calls.push_back("sync " + names_[fd]);
    return Disk::Sync(fd);
  }
  int MakeFolder(const char* path, mode_t mode) override {
    calls.push_back("mkdir " + Name(path));
    return Disk::MakeFolder(path, mode);
  }
  int Link(const char* from, const char* to) override {
    calls.push_back("link " + Name(from) + " " + Name(to));
    return Disk::Link(from, to);
  }
  int Rename(const char* from, const char* to) override {
    calls.push_back("rename " + Name(from) + " " + Name(to));
    return Disk::Rename(from, to);
  }
  int RenameAside(const char* from, const char* to) override {
    calls.push_back("rename " + Name(from) + " " + Name(to));
    return Disk::RenameAside(from, to);
  }

 private:
  // Relative to the test's folder, with the time in a name left out.
  std::string Name(const char* path) const {
    std::string name = QString::fromLocal8Bit(path).replace(folder_, "~").toStdString();
    const std::size_t stamp = name.find(".unreadable-");
    if (stamp != std::string::npos) name = name.substr(0, stamp) + ".unreadable";
    return name;
  }
  QString folder_;
  std::map<int, std::string> names_;
};

// Whether `calls` has `before` and, after it, `after`.
bool Follows(const std::vector<std::string>& calls, const std::string& before,
             const std::string& after) {
  const auto first = std::find(calls.begin(), calls.end(), before);
  return first != calls.end() && std::find(first + 1, calls.end(), after) != calls.end();
}

// A save lasts through a power cut at any moment: the game's line is synced
// before Add returns, a new file's folder (and a new folder's parent) too;
// a damaged file's replacement is synced before it takes the history's
// name, the damaged file keeps a name of its own before that, and the
// folder is synced after. Read back from the calls, in order.
TEST(History, SyncsBeforeItSaysSaved) {
  QTemporaryDir dir;
  auto disk = std::make_shared<RecordingDisk>(dir.path());
  History history(dir.path() + "/data/gravlet", {}, disk);
  ASSERT_EQ(history.Add(Game(1, 5, 800, "Mission Accomplished!")), "");
  const std::vector<std::string> first = disk->calls;
  const std::string file = "~/data/gravlet/history.jsonl";
  for (const auto& [before, after] :
       std::vector<std::pair<std::string, std::string>>{{"mkdir ~/data", "sync ~"},
                                                        {"mkdir ~/data/gravlet", "sync ~/data"},
                                                        {"sync ~/data", "create " + file},
                                                        {"create " + file, "write " + file},
                                                        {"write " + file, "sync " + file},
                                                        {"sync " + file, "sync ~/data/gravlet"}}) {
    EXPECT_TRUE(Follows(first, before, after)) << before << " / " << after;
  }

  // Appended to a file that is there already: the file alone is synced.
  disk->calls.clear();
  ASSERT_EQ(history.Add(Game(2, 5, 800, "Mission Accomplished!")), "");
  EXPECT_EQ(disk->calls, (std::vector<std::string>{"write " + file, "sync " + file}));

  // A damaged file.
  const QByteArray text = Bytes(history.path());
  Write(history.path(), "garbage\n" + text);
  disk->calls.clear();
  History repaired(history.folder(), {}, disk);
  ASSERT_NE(repaired.Load(), "");
  const std::vector<std::string>& calls = disk->calls;
  const std::string fresh = file + ".new", aside = file + ".unreadable";
  for (const auto& [before, after] : std::vector<std::pair<std::string, std::string>>{
           {"write " + fresh, "sync " + fresh},
           {"sync " + fresh, "rename " + fresh + " " + file},
           {"link " + file + " " + aside, "rename " + fresh + " " + file},
           {"rename " + fresh + " " + file, "sync ~/data/gravlet"}}) {
    EXPECT_TRUE(Follows(calls, before, after)) << before << " / " << after;
  }
  EXPECT_EQ(calls.back(), "sync ~/data/gravlet");
  EXPECT_EQ(Bytes(history.path()), text);
}

// Saving writes the new game's line alone, however many games the file
// holds: the cost of a save does not grow with the history.
TEST(History, SavingWritesOnlyTheNewGame) {
  QTemporaryDir dir;
  std::string many;
  for (GameNumber n = 0; n < 20000; ++n) many += Serialize(Game(n, 5, 500, "x")) + "\n";
  Write(dir.path() + "/history.jsonl", QByteArray::fromStdString(many));
  auto disk = std::make_shared<RecordingDisk>(dir.path());
  History history(dir.path(), {}, disk);
  ASSERT_EQ(history.Load(), "");
  ASSERT_EQ(history.games().size(), 20000u);
  const GameRecord game = Game(20000, 5, 500, "x");
  ASSERT_EQ(history.Add(game), "");
  EXPECT_EQ(disk->written, Serialize(game).size() + 1);
  EXPECT_EQ(Bytes(history.path()), QByteArray::fromStdString(many + Serialize(game) + "\n"));
}

// Closing with games not saved asks what to do with them; Enter and Escape
// keep trying, which closes only once they are saved. Saved elsewhere, they
// are a history of their own there; discarded, they are gone.
TEST(History, AsksBeforeClosingWithGamesNotSaved) {
  QTemporaryDir dir;
  Retries retries;
  History history(dir.path(), retries.Later());
  EXPECT_FALSE(history.QuestionBeforeClosing());
  const int held =
      ::open(QFile::encodeName(dir.path() + "/history.lock").constData(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  history.Add(Game(1, 5, 800, "Mission Accomplished!"));
  std::optional<CloseQuestion> question = history.QuestionBeforeClosing();
  ASSERT_TRUE(question);
  EXPECT_EQ(question->text,
            QString("The game you finished could not be saved in %1 (the history is in use by "
                    "another program), and closing now loses it.\n\nSave it elsewhere, keep "
                    "trying with the coach open, or discard it?")
                .arg(dir.path()));
  EXPECT_EQ(question->byDefault, CloseChoice::KeepTrying);
  EXPECT_EQ(question->saveElsewhere, "Save Elsewhere...");
  EXPECT_EQ(question->keepTrying, "Keep Trying");
  EXPECT_EQ(question->discard, "Discard");

  QString message;
  EXPECT_FALSE(history.Close(CloseChoice::KeepTrying, {}, &message));
  EXPECT_TRUE(message.startsWith("The game could not be saved yet")) << message.toStdString();
  EXPECT_FALSE(history.Close(CloseChoice::SaveElsewhere, {}, &message));  // no file chosen
  EXPECT_EQ(history.unsaved(), 1);
  // Somewhere that cannot be written.
  EXPECT_FALSE(
      history.Close(CloseChoice::SaveElsewhere, dir.path() + "/no/such/folder/h.jsonl", &message));
  EXPECT_EQ(message, QString("Could not save the games in %1 (No such file or directory).")
                         .arg(dir.path() + "/no/such/folder/h.jsonl"));
  EXPECT_EQ(history.unsaved(), 1);

  const QString elsewhere = dir.path() + "/elsewhere.jsonl";
  EXPECT_TRUE(history.Close(CloseChoice::SaveElsewhere, elsewhere, &message));
  EXPECT_EQ(message, "");
  EXPECT_EQ(Bytes(elsewhere),
            QByteArray::fromStdString(Serialize(Game(1, 5, 800, "Mission Accomplished!")) + "\n"));
  EXPECT_FALSE(history.QuestionBeforeClosing());

  history.Add(Game(2, 5, 800, "Mission Accomplished!"));
  history.Add(Game(3, 5, 800, "Mission Accomplished!"));
  question = history.QuestionBeforeClosing();
  ASSERT_TRUE(question);
  EXPECT_TRUE(question->text.startsWith("The 2 games you finished could not be saved"));
  EXPECT_TRUE(question->text.endsWith("or discard them?"));
  EXPECT_TRUE(history.Close(CloseChoice::Discard, {}, &message));
  EXPECT_EQ(history.unsaved(), 0);

  // With the lock free, keeping trying saves and closes.
  history.Add(Game(4, 5, 800, "Mission Accomplished!"));
  ::close(held);
  EXPECT_TRUE(history.Close(CloseChoice::KeepTrying, {}, &message));
  History again(dir.path());
  again.Load();
  ASSERT_EQ(again.games().size(), 1u);
  EXPECT_EQ(again.games()[0].number, 4u);
}

// Runs `check` as a user the folder's permissions bind: as root, in a child
// that has become nobody. Returns what it found wrong.
std::string AsOrdinaryUser(const QString& folder, const std::function<std::string()>& check) {
  if (::geteuid() != 0) return check();
  constexpr uid_t Nobody = 65534;
  if (::chown(QFile::encodeName(QFileInfo(folder).path()).constData(), Nobody, Nobody) != 0 ||
      std::system(("chown -R 65534:65534 '" + folder.toStdString() + "'").c_str()) != 0) {
    return "could not hand the folder to nobody";
  }
  int pipe[2];
  if (::pipe(pipe) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    std::string wrong = ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0 ? check() : "setuid failed";
    (void)!::write(pipe[1], wrong.data(), wrong.size());
    ::_exit(0);
  }
  ::close(pipe[1]);
  std::string wrong;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) wrong.append(buffer, n);
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the child died: " + std::to_string(status) + " " + wrong;
  return wrong;
}

// The child appends games numbered from its second argument and says "k" on
// standard output after each append returns.
QString Appender() { return QStringLiteral(HISTORY_APPENDER); }

// A history that cannot be written is left as it was, the player is told
// where and why, and the game waits in memory until it can be saved.
TEST(History, UnwritableHistoryLosesNothing) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/gravlet";
  const GameRecord first = Game(1, 5, 800, "Mission Accomplished!");
  const GameRecord second = Game(2, 5, 500, "Mission Unsuccessful.");
  const GameRecord third = Game(3, 5, 0, "Total Mission Failure!");
  {
    History history(folder);
    ASSERT_EQ(history.Add(first), "");
  }
  const QByteArray before = Bytes(folder + "/history.jsonl");
  const std::string wrong = AsOrdinaryUser(folder, [&]() -> std::string {
    const QByteArray name = QFile::encodeName(folder);
    const QByteArray file = QFile::encodeName(folder + "/history.jsonl");
    if (::chmod(name.constData(), 0555) != 0 || ::chmod(file.constData(), 0444) != 0) {
      return "chmod";
    }
    Retries retries;
    History history(folder, retries.Later());
    if (history.Load() != "") return "the readable file was not read";
    const QString message = history.Add(second);
    const QString expected = QString(
                                 "The game could not be saved in %1 (writing: Permission "
                                 "denied). It is kept until it can be saved.")
                                 .arg(folder);
    if (message != expected) return "told: " + message.toStdString();
    if (Bytes(history.path()) != before) return "the file changed";
    if (history.games() != std::vector<GameRecord>{first, second}) return "the game was dropped";
    if (retries.waiting.size() != 1 || retries.waiting[0].first != History::FailedRetry) {
      return "no retry planned";
    }
    // Writable again: the waiting game is saved with the next.
    if (::chmod(name.constData(), 0700) != 0 || ::chmod(file.constData(), 0600) != 0) {
      return "chmod back";
    }
    if (history.Add(third) != "") return "not saved once writable";
    History again(folder);
    again.Load();
    if (again.games() != std::vector<GameRecord>{first, second, third}) return "not all saved";

    // A damaged file in a folder that cannot be written is left alone, and
    // nothing is appended to it.
    const QByteArray damaged = "garbage\n" + Bytes(history.path());
    Write(history.path(), damaged);
    if (::chmod(name.constData(), 0555) != 0) return "chmod";
    History reader(folder, retries.Later());
    const QString told = reader.Load();
    if (told != QString("The game history %1 is damaged (line 1 is not a whole game), and could "
                        "not be set aside (Permission denied): it is left as it is, and new "
                        "games are kept until it can be saved.")
                    .arg(history.path()))
      return "told: " + told.toStdString();
    if (reader.games().size() != 3) return "the good games were not read";
    if (Bytes(history.path()) != damaged) return "the damaged file changed";
    const QString added = reader.Add(first);
    if (!added.contains("(setting the damaged history aside: Permission denied)"))
      return "told: " + added.toStdString();
    if (Bytes(history.path()) != damaged) return "the damaged file changed";
    if (reader.unsaved() != 1) return "the game was dropped";
    return "";
  });
  EXPECT_EQ(wrong, "");
}

// Two coaches finishing games into one folder at once keep every game: two
// programs appending 300 games each, numbered apart.
TEST(History, TwoProgramsAtOnceKeepEveryGame) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/gravlet";
  constexpr int Each = 300;
  std::vector<pid_t> children;
  for (const int first : {0, 100000}) {
    const pid_t child = ::fork();
    if (child == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      const QByteArray program = QFile::encodeName(Appender());
      const QByteArray target = QFile::encodeName(folder);
      const std::string from = std::to_string(first), count = std::to_string(Each);
      ::execl(program.constData(), program.constData(), target.constData(), from.c_str(),
              count.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  History all(folder);
  ASSERT_EQ(all.Load().toStdString(), "");
  std::vector<GameNumber> numbers;
  for (const GameRecord& game : all.games()) numbers.push_back(game.number);
  std::sort(numbers.begin(), numbers.end());
  std::vector<GameNumber> expected;
  for (const GameNumber first : {0u, 100000u}) {
    for (GameNumber n = first; n < first + Each; ++n) expected.push_back(n);
  }
  EXPECT_EQ(numbers, expected);
}

TEST(History, SurvivesBeingKilledWhileAppending) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/gravlet";
  std::mt19937 random(2026);
  int kept = 0;      // games acknowledged so far, by every child
  int midWrite = 0;  // kills that left a line cut short
  constexpr int Rounds = 40;
  for (int round = 0; round < Rounds; ++round) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // The next child numbers its games after every game now in the file.
    History now(folder);
    ASSERT_EQ(now.Load(), "");
    const int first = static_cast<int>(now.games().size());
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(pipe[1], 1);
      ::close(pipe[0]);
      const QByteArray program = QFile::encodeName(Appender());
      const QByteArray target = QFile::encodeName(folder);
      const std::string from = std::to_string(first);
      ::execl(program.constData(), program.constData(), target.constData(), from.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipe[1]);
    // Killed at any moment once it has started appending.
    char buffer[256];
    int acknowledged = static_cast<int>(::read(pipe[0], buffer, 1));
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(acknowledged, 1) << "the appender did not start";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the appender stopped by itself: " << status;
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) acknowledged += n;
    ::close(pipe[0]);
    const QByteArray text = Bytes(folder + "/history.jsonl");
    midWrite += !text.isEmpty() && !text.endsWith('\n');

    History after(folder);
    ASSERT_EQ(after.Load(), "") << "round " << round;
    const std::vector<GameRecord> games = after.games();
    // Every game acknowledged is there, in order, and at most the one
    // being acknowledged when the kill came besides.
    ASSERT_GE(static_cast<int>(games.size()), first + acknowledged) << "round " << round;
    ASSERT_LE(static_cast<int>(games.size()), first + acknowledged + 1) << "round " << round;
    for (int i = 0; i < static_cast<int>(games.size()); ++i) {
      ASSERT_EQ(games[i].number, static_cast<GameNumber>(i)) << "round " << round;
    }
    kept += acknowledged;
  }
  std::printf("%d games acknowledged over %d kills; %d kills came mid-write\n", kept, Rounds,
              midWrite);
}

}  // namespace
}  // namespace gravlet::coach
