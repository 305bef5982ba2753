/*
 * Keeps finished games in a file with one JSON object a line. Add puts a game in pending_, and
 * Save moves the waiting games to saved_ once their bytes are synced; if it fails or the lock is
 * held, a timer tries again. Repair sets a damaged file aside and carries its good lines on in a
 * new one. It needs the folder's lock, which Load and Save take before they call it, and
 * repairWanted_ passes the work from a Load that could not do it to the next Save.
 */
#include "coach/history.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "core/texts.h"

namespace gravlet::coach {
namespace {

// These words are the file's format: Parse compares with the same three, so changing one makes the
// lines already written unreadable.
const char* OutcomeName(ProbeOutcome outcome) {
  switch (outcome) {
    case ProbeOutcome::Hit: return "hit";
    case ProbeOutcome::Reflection: return "back";
    case ProbeOutcome::ExitElsewhere: break;
  }
  return "exit";
}

// A whole number in [low, high], or nothing.
std::optional<std::int64_t> Whole(const QJsonValue& value, std::int64_t low, std::int64_t high) {
  if (!value.isDouble()) return std::nullopt;
  const double d = value.toDouble();
  // A fraction does not survive the way there and back: 2.5 returns as 2 and is turned down.
  if (d != static_cast<double>(static_cast<std::int64_t>(d))) return std::nullopt;
  const auto n = static_cast<std::int64_t>(d);
  if (n < low || n > high) return std::nullopt;
  return n;
}

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Closes a descriptor when it goes.
struct Fd {
  // Not owned, and must outlive this, as the destructor closes through it. A negative fd is left
  // alone, so a failed open needs no special care.
  Disk* disk = nullptr;
  int fd = -1;
  ~Fd() {
    if (fd >= 0) disk->Close(fd);
  }
};

bool WriteAll(Disk& disk, int fd, const std::string& bytes) {
  // One write may take fewer bytes than asked: if 60 of 100 are written, the next round passes on
  // the last 40. An interrupted write is tried again; on any other error, errno tells the caller
  // why.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = disk.Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Syncing a file covers its contents; the name it was given or renamed to lasts only when the
// folder is synced as well.
bool SyncFolder(Disk& disk, const QByteArray& folder) {
  Fd dir{&disk, disk.Open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0)};
  return dir.fd >= 0 && disk.Sync(dir.fd) == 0;
}

QByteArray Parent(const QByteArray& path) {
  const int slash = path.lastIndexOf('/');
  // A slash at index 0 is the root itself, so "/a" gives "/" and not an empty path.
  return slash > 0 ? path.left(slash) : QByteArray("/");
}

// Makes the folder and the ones above it, private to the user as data
// folders are meant to be; each one made is synced into its parent.
bool MakeFolder(Disk& disk, const QByteArray& folder) {
  struct stat info;
  // Follows links, so a link to a folder is accepted as a folder.
  if (::stat(folder.constData(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  const int slash = folder.lastIndexOf('/');
  // The parents come first, as mkdir makes only the last part of a path. The recursion ends at the
  // first one that exists.
  if (slash > 0 && !MakeFolder(disk, folder.left(slash))) return false;
  // EEXIST here means that someone else made it after the look above, which serves as well.
  if (disk.MakeFolder(folder.constData(), 0700) != 0) return errno == EEXIST;
  return SyncFolder(disk, Parent(folder));
}

// Holds the folder's lock file while it lives, if it could be had at once,
// so that two coaches never write the history at the same moment.
class FolderLock {
 public:
  FolderLock(Disk& disk, const QString& folder) : fd_{&disk} {
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/history.lock"));
    fd_.fd = disk.Open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_.fd < 0) {
      error_ = errno;
      return;
    }
    // A lock held elsewhere comes back at once as EWOULDBLOCK instead of making the window wait.
    // Only an interrupted call is tried again.
    while (::flock(fd_.fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EINTR) {
        error_ = errno;
        return;
      }
    }
  }
  bool held() const { return error_ == 0; }
  // Held by someone else, which passes with time; any other error means the lock could not be had
  // at all, and the callers word the two differently.
  bool busy() const { return error_ == EWOULDBLOCK; }
  int error() const { return error_; }

 private:
  // Closing it gives up the lock. The lock file itself stays in the folder.
  Fd fd_;
  int error_ = 0;
};

struct FileContents {
  enum Kind { Missing, Read, Unreadable };
  Kind kind = Missing;
  std::vector<GameRecord> games;
  std::vector<std::string> good;  // the lines of those games, as they stand
  std::vector<int> bad;           // the lines that are not a whole game, from 1
  int lines = 0;                  // lines with something on them, the cut-off last one too
  QString problem;                // for Unreadable: what is wrong
};

// Reads the whole file. A last line without its newline that is not a whole
// game is one cut short while it was written: it is left out, not damage.
FileContents ReadHistory(const QString& path) {
  FileContents contents;
  const QByteArray name = QFile::encodeName(path);
  const int opened = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (opened < 0) {
    // No file yet counts as an empty history and not as damage.
    if (errno == ENOENT) return contents;
    contents.kind = FileContents::Unreadable;
    contents.problem = Reason(errno);
    return contents;
  }
  // Reading does not go through the history's own Disk; this one is here for Fd to close with.
  Disk system;
  Fd file{&system, opened};
  // Stands until the end of the file is reached, so each early return below only has to fill in
  // the problem.
  contents.kind = FileContents::Unreadable;
  struct stat info;
  if (::fstat(file.fd, &info) != 0) {
    contents.problem = Reason(errno);
    return contents;
  }
  if (S_ISDIR(info.st_mode)) {
    contents.problem = QStringLiteral("it is a folder, not a file");
    return contents;
  }
  if (!S_ISREG(info.st_mode)) {
    contents.problem = QStringLiteral("it is not a plain file");
    return contents;
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      contents.problem = Reason(errno);
      return contents;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  std::size_t start = 0;
  // Blank lines are counted here, so that the numbers match what an editor shows, but not in
  // contents.lines.
  for (int line = 1; start < bytes.size(); ++line) {
    std::size_t end = bytes.find('\n', start);
    const bool whole = end != std::string::npos;
    if (!whole) end = bytes.size();
    std::string text = bytes.substr(start, end - start);
    // For a last line without a newline this goes one past the size, which ends the loop.
    start = end + 1;
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    ++contents.lines;
    if (std::optional<GameRecord> game = Parse(text)) {
      contents.games.push_back(std::move(*game));
      contents.good.push_back(std::move(text));
    } else if (whole) {
      contents.bad.push_back(line);
    }
  }
  contents.kind = FileContents::Read;
  return contents;
}

// "line 3 is not a whole game", "2 lines are not whole games, the first line 3"
QString WhatIsWrong(const std::vector<int>& bad) {
  if (bad.size() == 1) return QStringLiteral("line %1 is not a whole game").arg(bad.front());
  return QStringLiteral("%1 lines are not whole games, the first line %2")
      .arg(bad.size())
      .arg(bad.front());
}

QString AsideStem(const QString& path) {
  return path + QStringLiteral(".unreadable-") +
         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// Gives the file at `path` a second name of its own beside it, never over
// another, by `put` (a link, or a rename); the new name, or nothing with
// errno set.
std::optional<QString> PutAside(const QString& path,
                                const std::function<int(const char*, const char*)>& put) {
  const QString stem = AsideStem(path);
  const QByteArray from = QFile::encodeName(path);
  // The stem is exact only to the second, so another file set aside in the same second becomes
  // "-2", and so on up to "-99". A taken name leads to the next one; any other error ends the
  // search.
  for (int n = 1; n < 100; ++n) {
    const QString aside = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
    if (put(from.constData(), QFile::encodeName(aside).constData()) == 0) return aside;
    if (errno != EEXIST && errno != ENOTEMPTY) return std::nullopt;
  }
  // Tells the caller that the names ran out. Repair depends on it to tell this case from a file
  // system that cannot link.
  errno = EEXIST;
  return std::nullopt;
}

// The last byte of the file and the length up to its last newline, read
// from the end: what an append needs to know, whatever the file's size.
struct Tail {
  bool endsWhole = true;  // empty, or ending in a newline
  off_t wholeLength = 0;  // up to and with the last newline
  std::string cut;        // what follows it
};
std::optional<Tail> ReadTail(int fd, off_t size) {
  Tail tail;
  // Already the answer for an empty file and for one that ends in a newline: all of it is whole
  // and nothing is cut.
  tail.wholeLength = size;
  if (size == 0) return tail;
  char last = 0;
  if (::pread(fd, &last, 1, size - 1) != 1) return std::nullopt;
  if (last == '\n') return tail;
  tail.endsWhole = false;
  char buffer[4096];
  // Goes back in blocks from the end until a newline turns up, putting each block before what was
  // gathered so far. For "ab", a newline and "cd", the size is 5 and the newline is at index 2, so
  // wholeLength is 3 and cut is "cd".
  for (off_t end = size; end > 0;) {
    const off_t from = std::max<off_t>(0, end - static_cast<off_t>(sizeof buffer));
    const ssize_t n = ::pread(fd, buffer, static_cast<std::size_t>(end - from), from);
    if (n != end - from) return std::nullopt;
    for (ssize_t i = n - 1; i >= 0; --i) {
      if (buffer[i] == '\n') {
        tail.wholeLength = from + i + 1;
        tail.cut = std::string(buffer + i + 1, static_cast<std::size_t>(n - i - 1)) + tail.cut;
        return tail;
      }
    }
    tail.cut = std::string(buffer, static_cast<std::size_t>(n)) + tail.cut;
    end = from;
  }
  // No newline anywhere: the whole file is one cut line, and dropping it leaves nothing.
  tail.wholeLength = 0;
  return tail;
}

QString LeftAlone(const QString& path, const QString& what, const QString& why) {
  return QStringLiteral(
             "The game history %1 is damaged (%2), and could not be set aside (%3): it is "
             "left as it is, and new games are kept until it can be saved.")
      .arg(path, what, why);
}

QString Games(int count) {
  return count == 1 ? QStringLiteral("The game") : QStringLiteral("%1 games").arg(count);
}

}  // namespace

int Disk::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t Disk::Write(int fd, const void* bytes, std::size_t size) {
  return ::write(fd, bytes, size);
}
int Disk::Truncate(int fd, off_t size) { return ::ftruncate(fd, size); }
int Disk::Sync(int fd) { return ::fsync(fd); }
int Disk::Close(int fd) { return ::close(fd); }
int Disk::MakeFolder(const char* path, mode_t mode) { return ::mkdir(path, mode); }
int Disk::Link(const char* from, const char* to) { return ::link(from, to); }
int Disk::Rename(const char* from, const char* to) { return ::rename(from, to); }
int Disk::RenameAside(const char* from, const char* to) {
  // The kernel answers EEXIST instead of writing over a file of that name, and PutAside counts on
  // that to move to its next name.
  const int done = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
  if (done == 0 || errno != EINVAL) return done;
  // A file system that cannot refuse to replace: look first.
  struct stat info;
  // Does not follow links, so a link that leads nowhere still counts as a name in use.
  if (::lstat(to, &info) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from, to);
}

GameRecord RecordOf(const CoachGame& game) {
  GameRecord record;
  record.number = game.number();
  record.gravlets = game.gravlets();
  for (const ProbeRecord& probe : game.probes()) {
    record.probes.push_back({probe.position, probe.outcome, probe.exit, probe.afterDone});
  }
  const lab::Layout marked = game.markedAtDone();
  for (int k = 0; k < SectorCount; ++k) {
    // The shift binds tighter than the &, so this tests bit k.
    if (marked >> k & 1) {
      record.marked.push_back(k);
      const ColRow at = SectorToColRow(k);
      if (game.board().Grid.occupied(at.row, at.col)) ++record.correct;
    }
  }
  // Needs every Gravlet: 4 right out of 5 is not accomplished.
  record.accomplished = record.correct == record.gravlets;
  record.score = game.board().Score;
  // The words the game showed: the second paragraph of the final report.
  const std::string& report = game.board().ReportText;
  const std::size_t first = report.find(ParaBreak);
  if (first != std::string::npos) {
    const std::size_t from = first + ParaBreak.size();
    // Takes what lies between the first break and the second. Without a second one, find gives
    // npos and substr runs to the end of the report.
    record.verdict = report.substr(from, report.find(ParaBreak, from) - from);
  }
  // The time at which the record is made, so it is right only if that happens as the game ends.
  record.finished = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
  return record;
}

std::vector<Summary> Summarize(const std::vector<GameRecord>& games) {
  // A map, so the summaries come out in rising order of the Gravlet count.
  std::map<int, Summary> byCount;
  std::map<int, double> totals;
  for (const GameRecord& game : games) {
    Summary& s = byCount[game.gravlets];
    // Must come before the count goes up: 0 games marks the first one, whose score is taken as it
    // is, even when it is negative.
    s.bestScore = s.games == 0 ? game.score : std::max(s.bestScore, game.score);
    s.gravlets = game.gravlets;
    ++s.games;
    totals[game.gravlets] += game.score;
    // A plain count for now; the division below turns it into a share, so 3 of 4 becomes 0.75.
    if (game.accomplished) s.accomplished += 1.0;
  }
  std::vector<Summary> summaries;
  for (auto& [count, s] : byCount) {
    // An entry exists only for a count that was met, so games is at least 1. The total is a
    // double, which keeps the fraction of the mean.
    s.meanScore = totals[count] / s.games;
    s.accomplished /= s.games;
    summaries.push_back(s);
  }
  return summaries;
}

std::string Serialize(const GameRecord& game) {
  QJsonArray probes;
  for (const KeptProbe& probe : game.probes) {
    QJsonObject p{{"position", probe.position}, {"outcome", OutcomeName(probe.outcome)}};
    // This and "free" are left out when they have nothing to say; Parse takes a missing exit on a
    // hit or reflection as -1 and a missing "free" as false.
    if (probe.outcome == ProbeOutcome::ExitElsewhere) p.insert("exit", probe.exit);
    if (probe.afterDone) p.insert("free", true);
    probes.append(p);
  }
  QJsonArray marked;
  for (int sector : game.marked) marked.append(sector);
  // The name under "game" is for people reading the file. Parse rebuilds the game from "number"
  // and "gravlets" and does not look at it.
  const QJsonObject object{
      {"game", QString::fromStdString(GameName(game.number, game.gravlets))},
      {"number", static_cast<qint64>(game.number)},
      {"gravlets", game.gravlets},
      {"probes", probes},
      {"marked", marked},
      {"correct", game.correct},
      {"accomplished", game.accomplished},
      {"score", game.score},
      {"verdict", QString::fromStdString(game.verdict)},
      {"finished", QString::fromStdString(game.finished)},
  };
  // The compact form has no line breaks, and JSON escapes those inside strings, so a record is one
  // line, as the reader needs.
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<GameRecord> Parse(const std::string& line) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  GameRecord game;
  // Each number is held to its range here, so the positions and sectors of a parsed record can be
  // used without checking them again. One value out of range turns down the whole line.
  const auto number = Whole(object["number"], 0, std::numeric_limits<GameNumber>::max());
  const auto gravlets = Whole(object["gravlets"], MinGravlets, MaxGravlets);
  const auto correct = Whole(object["correct"], 0, MaxGravlets);
  const auto score =
      Whole(object["score"], std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  if (!number || !gravlets || !correct || !score) return std::nullopt;
  if (!object["probes"].isArray() || !object["marked"].isArray()) return std::nullopt;
  if (!object["verdict"].isString() || !object["finished"].isString()) return std::nullopt;
  game.number = static_cast<GameNumber>(*number);
  game.gravlets = static_cast<int>(*gravlets);
  game.correct = static_cast<int>(*correct);
  game.score = static_cast<int>(*score);
  // Files written before it was kept: every Gravlet marked is the same.
  const QJsonValue accomplished = object["accomplished"];
  // The key may be missing, but if it is there it has to be a bool.
  if (!accomplished.isUndefined() && !accomplished.isBool()) return std::nullopt;
  game.accomplished = accomplished.isBool() ? accomplished.toBool() : game.correct == game.gravlets;
  game.verdict = object["verdict"].toString().toStdString();
  game.finished = object["finished"].toString().toStdString();
  for (const QJsonValue& value : object["probes"].toArray()) {
    // Anything that is not an object becomes an empty one, and then fails for want of a position.
    const QJsonObject p = value.toObject();
    const auto position = Whole(p["position"], 0, PositionCount - 1);
    const QString outcome = p["outcome"].toString();
    if (!position) return std::nullopt;
    // Starts as a hit, the outcome with nothing more to read. Only "back" and "exit" change it,
    // and an unknown word turns down the whole game.
    KeptProbe probe{static_cast<int>(*position), ProbeOutcome::Hit, -1, p["free"].toBool()};
    if (outcome == QLatin1String("back")) {
      probe.outcome = ProbeOutcome::Reflection;
    } else if (outcome == QLatin1String("exit")) {
      const auto exit = Whole(p["exit"], 0, PositionCount - 1);
      if (!exit) return std::nullopt;
      probe.outcome = ProbeOutcome::ExitElsewhere;
      probe.exit = static_cast<int>(*exit);
    } else if (outcome != QLatin1String("hit")) {
      return std::nullopt;
    }
    game.probes.push_back(probe);
  }
  for (const QJsonValue& value : object["marked"].toArray()) {
    const auto sector = Whole(value, 0, SectorCount - 1);
    if (!sector) return std::nullopt;
    game.marked.push_back(static_cast<int>(*sector));
  }
  return game;
}

QString History::DefaultFolder() {
  // Qt reads $XDG_DATA_HOME and falls back to ~/.local/share, as the
  // freedesktop.org base directories say.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/gravlet");
}

History::History(QString folder, Later later, std::shared_ptr<Disk> disk)
    : folder_(std::move(folder)),
      later_(std::move(later)),
      disk_(disk ? std::move(disk) : std::make_shared<Disk>()) {
  if (!later_) {
    // The context of the timers: when it is destroyed along with the history, calls still waiting
    // are dropped and do not reach an object that is gone. A Later passed in gets no such context.
    timers_ = std::make_unique<QObject>();
    later_ = [context = timers_.get()](std::chrono::milliseconds delay,
                                       std::function<void()> call) {
      QTimer::singleShot(delay, context, std::move(call));
    };
  }
}

History::~History() = default;

QString History::path() const { return folder_ + QLatin1Char('/') + QLatin1String(FileName); }

std::vector<GameRecord> History::games() const {
  std::vector<GameRecord> all = saved_;
  // The waiting games were finished after the saved ones, so they follow them.
  all.insert(all.end(), pending_.begin(), pending_.end());
  return all;
}

// A save problem hides the notice about a damaged file; the notice shows again once the problem is
// cleared.
QString History::Standing() const { return problem_.isEmpty() ? notice_ : problem_; }

QString History::Load() {
  // Games are only ever appended whole, so reading needs no lock; setting a
  // damaged file aside does, and waits for the next save if it is held.
  FileContents contents = ReadHistory(path());
  // Taken before any repair, so the good games show even if the file cannot be set aside.
  saved_ = std::move(contents.games);
  notice_.clear();
  if (contents.kind == FileContents::Missing ||
      (contents.kind == FileContents::Read && contents.bad.empty())) {
    return Standing();
  }
  // Set before the lock is tried, so that if Repair cannot run now, or fails, the next Save takes
  // it up.
  repairWanted_ = true;
  const FolderLock lock(*disk_, folder_);
  const QString what =
      contents.kind == FileContents::Read ? WhatIsWrong(contents.bad) : contents.problem;
  QString problem;
  if (lock.held()) {
    // The text in problem is not needed here, as Repair has put its own account in notice_, which
    // Standing returns.
    Repair(&problem);
  } else if (lock.busy()) {
    notice_ = QStringLiteral(
                  "The game history %1 is damaged (%2). Its good games are shown; it will be "
                  "set aside, kept whole, when the next game is saved.")
                  .arg(path(), what);
  } else {
    notice_ = LeftAlone(path(), what, Reason(lock.error()));
  }
  return Standing();
}

bool History::Repair(QString* problem) {
  // Read again now that the lock is held: another coach may have repaired the file or added to it
  // since the last look.
  FileContents contents = ReadHistory(path());
  saved_ = contents.games;
  if (contents.kind == FileContents::Missing ||
      (contents.kind == FileContents::Read && contents.bad.empty())) {
    repairWanted_ = false;
    return true;
  }
  Disk& disk = *disk_;
  const QByteArray target = QFile::encodeName(path());
  const QByteArray folder = QFile::encodeName(folder_);
  auto cannot = [&](const QString& what, const QString& why) {
    *problem = why;
    notice_ = LeftAlone(path(), what, why);
    return false;
  };

  if (contents.kind == FileContents::Unreadable) {
    // Nothing to carry on: the whole of it goes aside and the next game
    // starts a new file.
    const std::optional<QString> aside = PutAside(
        path(), [&disk](const char* from, const char* to) { return disk.RenameAside(from, to); });
    if (!aside) return cannot(contents.problem, Reason(errno));
    SyncFolder(disk, folder);
    saved_.clear();
    repairWanted_ = false;
    notice_ = QStringLiteral(
                  "Could not read the game history %1 (%2): it is kept as %3, and a new "
                  "history is started.")
                  .arg(path(), contents.problem, *aside);
    return true;
  }

  // The good lines, as they were, into a new file synced before it takes
  // the history's name; the damaged file keeps a name of its own first, so
  // that at every moment the history's name holds one whole file.
  const QString what = WhatIsWrong(contents.bad);
  std::string bytes;
  // Each line gets its newline back, including a whole last game that had lost it.
  for (const std::string& line : contents.good) bytes += line + '\n';
  const QByteArray fresh = QFile::encodeName(path() + QStringLiteral(".new"));
  {
    // Truncating clears what an interrupted repair may have left under this name. The block around
    // it closes the file before it is renamed.
    Fd out{&disk, disk.Open(fresh.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
    if (out.fd < 0) return cannot(what, Reason(errno));
    if (!WriteAll(disk, out.fd, bytes) || disk.Sync(out.fd) != 0) {
      // Kept before the unlink, which may change errno.
      const int error = errno;
      ::unlink(fresh.constData());
      return cannot(what, Reason(error));
    }
  }
  bool linked = true;
  std::optional<QString> aside =
      PutAside(path(), [&disk](const char* from, const char* to) { return disk.Link(from, to); });
  // EEXIST means that the names ran out, and a rename would look through the same ones.
  if (!aside && errno != EEXIST) {
    // A file system without links: renamed aside, the history's name is
    // empty until the new file takes it.
    linked = false;
    aside = PutAside(
        path(), [&disk](const char* from, const char* to) { return disk.RenameAside(from, to); });
  }
  if (!aside) {
    const int error = errno;
    ::unlink(fresh.constData());
    return cannot(what, Reason(error));
  }
  // The second name has to be on disk before the rename below takes the first one away, or a crash
  // between them could leave the damaged file without a name.
  if (linked) SyncFolder(disk, folder);
  if (disk.Rename(fresh.constData(), target.constData()) != 0) {
    const int error = errno;
    ::unlink(fresh.constData());
    // The history's name still holds the damaged file, so the extra link can go. After a rename,
    // the name aside is the only one the file has, and it is kept.
    if (linked) ::unlink(QFile::encodeName(*aside).constData());
    return cannot(what, Reason(error));
  }
  SyncFolder(disk, folder);
  repairWanted_ = false;
  // Counts the cut-off last line too, which is not among the bad ones: 7 lines with 5 good ones
  // make 2 set aside.
  const int setAside = contents.lines - static_cast<int>(contents.good.size());
  notice_ = QStringLiteral(
                "The game history %1 was damaged (%2). The whole file is kept as %3; %4 %5 "
                "kept in the history and %6 set aside.")
                .arg(path(), what, *aside)
                .arg(contents.good.size())
                .arg(contents.good.size() == 1 ? QStringLiteral("line was")
                                               : QStringLiteral("lines were"))
                .arg(setAside);
  return true;
}

History::Saved History::Save(QString* problem) {
  if (pending_.empty()) return Saved::Done;
  Disk& disk = *disk_;
  const QByteArray folder = QFile::encodeName(folder_);
  auto failed = [&](const QString& what, int error) {
    *problem = what + QStringLiteral(": ") + Reason(error);
    return Saved::Failed;
  };
  if (!MakeFolder(disk, folder)) return failed(QStringLiteral("making the folder"), errno);
  // Held until the return, over the repair, the look at the last line and the append, as each
  // counts on no other coach writing in between.
  const FolderLock lock(disk, folder_);
  if (lock.busy()) return Saved::Busy;
  if (!lock.held()) return failed(QStringLiteral("locking it"), lock.error());

  const QByteArray target = QFile::encodeName(path());
  Fd file{&disk};
  bool created = false;
  // Two rounds at most. If what bears the history's name cannot take a line, the first round asks
  // for a repair, and the second starts with it and fails if that did not help.
  for (int attempt = 0; file.fd < 0; ++attempt) {
    if (repairWanted_ && !Repair(problem)) {
      *problem = QStringLiteral("setting the damaged history aside: ") + *problem;
      return Saved::Failed;
    }
    // Tried without creating first, so that created is true only for a new name, the one case
    // where the folder must be synced at the end. Reading is asked for as well, because ReadTail
    // needs it.
    file.fd = disk.Open(target.constData(), O_RDWR | O_APPEND | O_CLOEXEC, 0);
    if (file.fd < 0 && errno == ENOENT) {
      created = true;
      file.fd =
          disk.Open(target.constData(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    struct stat info;
    const bool plain = file.fd >= 0 && ::fstat(file.fd, &info) == 0 && S_ISREG(info.st_mode);
    // A folder cannot be opened for writing; that error goes on to the repair instead of ending
    // the save.
    if (file.fd < 0 && errno != EISDIR) return failed(QStringLiteral("writing"), errno);
    if (plain) break;
    // Not a file that can take a line: set aside whole, once.
    if (attempt > 0) return failed(QStringLiteral("writing"), EISDIR);
    // The exchange leaves -1 behind, which keeps Fd from closing the descriptor a second time and
    // lets the loop go on.
    if (file.fd >= 0) disk.Close(std::exchange(file.fd, -1));
    repairWanted_ = true;
  }

  struct stat info;
  if (::fstat(file.fd, &info) != 0) return failed(QStringLiteral("reading"), errno);
  const std::optional<Tail> tail = ReadTail(file.fd, info.st_size);
  // A read that comes up short sets no errno, so EIO is given when there is none.
  if (!tail) return failed(QStringLiteral("reading"), errno ? errno : EIO);
  std::string bytes;
  // Where the file is cut back to if the append fails: its present size, or the end of its last
  // whole line once a broken one has been dropped.
  off_t before = info.st_size;
  if (!tail->endsWhole) {
    if (Parse(tail->cut)) {
      bytes.push_back('\n');  // a whole game that lost only its newline
    } else {
      // Cut short by a crash before it was saved: the lock is held, so no
      // one is writing it now.
      if (disk.Truncate(file.fd, tail->wholeLength) != 0) {
        return failed(QStringLiteral("writing"), errno);
      }
      before = tail->wholeLength;
    }
  }
  // All the waiting games go out in one buffer with one sync, so they are saved together or go on
  // waiting together.
  for (const GameRecord& waiting : pending_) bytes += Serialize(waiting) + '\n';
  if (!WriteAll(disk, file.fd, bytes) || disk.Sync(file.fd) != 0) {
    // Kept before the truncate, which may change errno.
    const int error = errno;
    // Half a game would be read back as nothing, a whole one twice.
    disk.Truncate(file.fd, before);
    return failed(QStringLiteral("writing"), error);
  }
  // Reached only after the sync; the failures above return with pending_ untouched, so no game
  // leaves it before it is written.
  saved_.insert(saved_.end(), pending_.begin(), pending_.end());
  const int count = static_cast<int>(pending_.size());
  pending_.clear();
  // A new file lasts only once the folder holding its name is on disk.
  if (created && !SyncFolder(disk, folder)) {
    *problem = QStringLiteral("%1 saved in %2, but the folder could not be synced to disk (%3).")
                   .arg(Games(count), path(), Reason(errno));
  }
  // Done even when the folder could not be synced: the games are in the file, and another try
  // would write them twice. The warning reaches the player through *problem.
  return Saved::Done;
}

QString History::Retry() {
  QString why;
  const Saved saved = Save(&why);
  // Counted after the save, so it is the number still waiting; the Done case does not use it.
  const int count = unsaved();
  const QString kept = count == 1 ? QStringLiteral("It is kept until it can be saved.")
                                  : QStringLiteral("They are kept until they can be saved.");
  switch (saved) {
    // Empty after a plain success, which clears an older problem; otherwise it is the warning
    // about the folder.
    case Saved::Done: problem_ = why; break;
    case Saved::Busy:
      // Kept apart from the full sentence because QuestionBeforeClosing puts it into a text of its
      // own.
      reason_ = QStringLiteral("the history is in use by another program");
      problem_ = QStringLiteral(
                     "%1 could not be saved yet: the history in %2 is in use by "
                     "another program. %3")
                     .arg(Games(count), folder_, kept);
      break;
    case Saved::Failed:
      reason_ = why;
      problem_ = QStringLiteral("%1 could not be saved in %2 (%3). %4")
                     .arg(Games(count), folder_, why, kept);
      break;
  }
  if (saved != Saved::Done) ScheduleRetry(saved);
  return Standing();
}

QString History::Add(GameRecord game) {
  pending_.push_back(std::move(game));
  return Retry();
}

void History::ScheduleRetry(Saved why) {
  // One timer at a time is enough, since a retry writes everything in pending_, including games
  // added while it waited.
  if (retrying_) return;
  retrying_ = true;
  later_(why == Saved::Busy ? BusyRetry : FailedRetry, [this] {
    // Cleared before Retry, which could not set the next timer otherwise.
    retrying_ = false;
    // A later Add or an answer at closing may have emptied the list while the timer ran.
    if (pending_.empty()) return;
    const QString message = Retry();
    if (show_) show_(message);
  });
}

std::optional<CloseQuestion> History::QuestionBeforeClosing() const {
  if (pending_.empty()) return std::nullopt;
  const bool one = pending_.size() == 1;
  CloseQuestion question;
  question.text = QStringLiteral(
                      "%1 could not be saved in %2 (%3), and closing now loses %4.\n\n"
                      "Save %5 elsewhere, keep trying with the coach open, or discard %5?")
                      .arg(one ? QStringLiteral("The game you finished")
                               : QStringLiteral("The %1 games you finished").arg(pending_.size()),
                           folder_, reason_, one ? QStringLiteral("it") : QStringLiteral("them"),
                           one ? QStringLiteral("it") : QStringLiteral("them"));
  return question;
}

QString History::SaveElsewhere(const QString& file) {
  Disk& disk = *disk_;
  const QByteArray name = QFile::encodeName(file);
  std::string bytes;
  for (const GameRecord& waiting : pending_) bytes += Serialize(waiting) + '\n';
  auto failed = [&](int error) {
    return QStringLiteral("Could not save the games in %1 (%2).").arg(file, Reason(error));
  };
  bool created = false;
  // Opened for appending and not truncated, so games already in the chosen file stay there.
  Fd out{&disk, disk.Open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC, 0)};
  if (out.fd < 0 && errno == ENOENT) {
    created = true;
    out.fd = disk.Open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  }
  if (out.fd < 0) return failed(errno);
  if (!WriteAll(disk, out.fd, bytes) || disk.Sync(out.fd) != 0) return failed(errno);
  if (created && !SyncFolder(disk, Parent(name))) return failed(errno);
  // Only now, as an error above leaves the games waiting and the player can choose again.
  pending_.clear();
  problem_.clear();
  // An empty text means success, and Close tests for just that.
  return {};
}

// True means that no game is waiting any more. False leaves them in pending_, with the reason in
// the message, or with no message when no file was chosen.
bool History::Close(CloseChoice choice, const QString& file, QString* message) {
  message->clear();
  switch (choice) {
    case CloseChoice::SaveElsewhere:
      if (file.isEmpty()) return false;  // no file chosen: nothing happens
      *message = SaveElsewhere(file);
      return message->isEmpty();
    case CloseChoice::KeepTrying:
      // One more try at once; only if games are still waiting does the answer become false.
      Retry();
      if (pending_.empty()) return true;
      *message = Standing();
      return false;
    // This also ends the retries: a timer still running finds the list empty and does nothing.
    case CloseChoice::Discard: pending_.clear(); return true;
  }
  return false;
}

}  // namespace gravlet::coach
