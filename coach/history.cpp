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
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

#include "core/texts.h"

namespace gravlet::coach {
namespace {

constexpr std::string_view Accomplished = "Mission Accomplished!";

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
  if (d != static_cast<double>(static_cast<std::int64_t>(d))) return std::nullopt;
  const auto n = static_cast<std::int64_t>(d);
  if (n < low || n > high) return std::nullopt;
  return n;
}

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Closes a descriptor when it goes.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool WriteAll(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool SyncFolder(const QByteArray& folder) {
  Fd dir{::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  return dir.fd >= 0 && ::fsync(dir.fd) == 0;
}

// Makes the folder and the ones above it, private to the user as data
// folders are meant to be.
bool MakeFolder(const QByteArray& folder) {
  struct stat info;
  if (::stat(folder.constData(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  const int slash = folder.lastIndexOf('/');
  if (slash > 0 && !MakeFolder(folder.left(slash))) return false;
  return ::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST;
}

// Holds the folder's lock file for as long as it lives, so that two coaches
// never write the history at once.
class FolderLock {
 public:
  explicit FolderLock(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/history.lock"));
    fd_.fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_.fd < 0) {
      error_ = errno;
      return;
    }
    while (::flock(fd_.fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        error_ = errno;
        return;
      }
    }
  }
  bool held() const { return error_ == 0; }
  int error() const { return error_; }

 private:
  Fd fd_;
  int error_ = 0;
};

struct FileContents {
  enum Kind { Missing, Read, Unreadable };
  Kind kind = Missing;
  std::string bytes;
  std::vector<GameRecord> games;
  QString problem;  // for Unreadable: what is wrong, "line 3 is not a whole game"
  bool folder = false;
};

FileContents ReadHistory(const QString& path) {
  FileContents contents;
  const QByteArray name = QFile::encodeName(path);
  Fd file{::open(name.constData(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    if (errno == ENOENT) return contents;
    contents.kind = FileContents::Unreadable;
    contents.problem = Reason(errno);
    return contents;
  }
  contents.kind = FileContents::Unreadable;
  struct stat info;
  if (::fstat(file.fd, &info) != 0) {
    contents.problem = Reason(errno);
    return contents;
  }
  if (S_ISDIR(info.st_mode)) {
    contents.folder = true;
    contents.problem = QStringLiteral("it is a folder, not a file");
    return contents;
  }
  if (!S_ISREG(info.st_mode)) {
    contents.problem = QStringLiteral("it is not a plain file");
    return contents;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      contents.problem = Reason(errno);
      return contents;
    }
    if (n == 0) break;
    contents.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  std::size_t start = 0;
  for (int line = 1; start < contents.bytes.size(); ++line) {
    std::size_t end = contents.bytes.find('\n', start);
    if (end == std::string::npos) end = contents.bytes.size();
    const std::string text = contents.bytes.substr(start, end - start);
    start = end + 1;
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::optional<GameRecord> game = Parse(text);
    if (!game) {
      contents.problem = QStringLiteral("line %1 is not a whole game").arg(line);
      contents.games.clear();
      return contents;
    }
    contents.games.push_back(std::move(*game));
  }
  contents.kind = FileContents::Read;
  return contents;
}

// Renames the file at `path` to a name of its own beside it, never over
// another; the new name, or nothing with errno set.
std::optional<QString> SetAside(const QString& path) {
  const QString stem = path + QStringLiteral(".unreadable-") +
                       QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const QByteArray from = QFile::encodeName(path);
  for (int n = 1; n < 100; ++n) {
    const QString aside = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
    const QByteArray to = QFile::encodeName(aside);
    int done = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (done != 0 && errno == EINVAL) {
      // A file system that cannot refuse to replace: look first.
      struct stat info;
      if (::lstat(to.constData(), &info) == 0) {
        errno = EEXIST;
      } else {
        done = ::rename(from.constData(), to.constData());
      }
    }
    if (done == 0) {
      SyncFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
      return aside;
    }
    if (errno != EEXIST && errno != ENOTEMPTY) return std::nullopt;
  }
  errno = EEXIST;
  return std::nullopt;
}

}  // namespace

GameRecord RecordOf(const CoachGame& game) {
  GameRecord record;
  record.number = game.number();
  record.gravlets = game.gravlets();
  for (const ProbeRecord& probe : game.probes()) {
    record.probes.push_back({probe.position, probe.outcome, probe.exit, probe.afterDone});
  }
  const lab::Layout marked = game.markedAtDone();
  for (int k = 0; k < SectorCount; ++k) {
    if (marked >> k & 1) {
      record.marked.push_back(k);
      const ColRow at = SectorToColRow(k);
      if (game.board().Grid.occupied(at.row, at.col)) ++record.correct;
    }
  }
  record.score = game.board().Score;
  // The status is the second paragraph of the final report.
  const std::string& report = game.board().ReportText;
  const std::size_t first = report.find(ParaBreak);
  if (first != std::string::npos) {
    const std::size_t from = first + ParaBreak.size();
    record.verdict = report.substr(from, report.find(ParaBreak, from) - from);
  }
  record.finished = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
  return record;
}

std::vector<Summary> Summarize(const std::vector<GameRecord>& games) {
  std::map<int, Summary> byCount;
  std::map<int, double> totals;
  for (const GameRecord& game : games) {
    Summary& s = byCount[game.gravlets];
    s.bestScore = s.games == 0 ? game.score : std::max(s.bestScore, game.score);
    s.gravlets = game.gravlets;
    ++s.games;
    totals[game.gravlets] += game.score;
    if (game.verdict == Accomplished) s.accomplished += 1.0;
  }
  std::vector<Summary> summaries;
  for (auto& [count, s] : byCount) {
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
    if (probe.outcome == ProbeOutcome::ExitElsewhere) p.insert("exit", probe.exit);
    if (probe.afterDone) p.insert("free", true);
    probes.append(p);
  }
  QJsonArray marked;
  for (int sector : game.marked) marked.append(sector);
  const QJsonObject object{
      {"game", QString::fromStdString(GameName(game.number, game.gravlets))},
      {"number", static_cast<qint64>(game.number)},
      {"gravlets", game.gravlets},
      {"probes", probes},
      {"marked", marked},
      {"correct", game.correct},
      {"score", game.score},
      {"verdict", QString::fromStdString(game.verdict)},
      {"finished", QString::fromStdString(game.finished)},
  };
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<GameRecord> Parse(const std::string& line) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  GameRecord game;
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
  game.verdict = object["verdict"].toString().toStdString();
  game.finished = object["finished"].toString().toStdString();
  for (const QJsonValue& value : object["probes"].toArray()) {
    const QJsonObject p = value.toObject();
    const auto position = Whole(p["position"], 0, PositionCount - 1);
    const QString outcome = p["outcome"].toString();
    if (!position) return std::nullopt;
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

History::History(QString folder) : folder_(std::move(folder)) {}

QString History::path() const { return folder_ + QLatin1Char('/') + QLatin1String(FileName); }

std::vector<GameRecord> History::games() const {
  std::vector<GameRecord> all = saved_;
  all.insert(all.end(), pending_.begin(), pending_.end());
  return all;
}

QString History::Load() {
  // Reading needs no lock (the file is only ever replaced whole), but
  // setting it aside does; in a folder that cannot take the lock file
  // nothing can be set aside anyway.
  const FolderLock lock(folder_);
  FileContents contents = ReadHistory(path());
  saved_ = std::move(contents.games);
  if (contents.kind != FileContents::Unreadable) return {};
  const QString problem = contents.problem;
  const std::optional<QString> aside = SetAside(path());
  if (!aside) {
    return QStringLiteral(
               "Could not read the game history %1 (%2), nor set it aside (%3): it is "
               "left as it is, and new games are kept only until the coach closes.")
        .arg(path(), problem, Reason(errno));
  }
  return QStringLiteral(
             "Could not read the game history %1 (%2): it is kept as %3, and a new "
             "history is started.")
      .arg(path(), problem, *aside);
}

QString History::Add(GameRecord game) {
  pending_.push_back(std::move(game));
  const QByteArray folder = QFile::encodeName(folder_);
  auto failed = [&](const QString& what, int error) {
    return QStringLiteral(
               "Could not save the game in %1 (%2: %3); it is kept until the coach "
               "closes and saved with the next game.")
        .arg(path(), what, Reason(error));
  };
  if (!MakeFolder(folder)) return failed(QStringLiteral("making the folder"), errno);
  const FolderLock lock(folder_);
  if (!lock.held()) return failed(QStringLiteral("locking it"), lock.error());

  // The file as it is now: another coach may have added to it.
  FileContents contents = ReadHistory(path());
  QString message;
  if (contents.kind == FileContents::Unreadable) {
    const std::optional<QString> aside = SetAside(path());
    if (!aside) {
      return QStringLiteral(
                 "Could not read the game history %1 (%2), nor set it aside (%3): it "
                 "is left as it is, and new games are kept only until the coach "
                 "closes.")
          .arg(path(), contents.problem, Reason(errno));
    }
    message = QStringLiteral(
                  "Could not read the game history %1 (%2): it is kept as %3, and a "
                  "new history is started.")
                  .arg(path(), contents.problem, *aside);
    contents = {};
  }

  std::string bytes = std::move(contents.bytes);
  if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
  for (const GameRecord& waiting : pending_) bytes += Serialize(waiting) + '\n';

  const QByteArray fresh = QFile::encodeName(path() + QStringLiteral(".new"));
  const QByteArray target = QFile::encodeName(path());
  {
    Fd out{::open(fresh.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
    if (out.fd < 0) return failed(QStringLiteral("writing"), errno);
    if (!WriteAll(out.fd, bytes) || ::fsync(out.fd) != 0) {
      const int error = errno;
      ::unlink(fresh.constData());
      return failed(QStringLiteral("writing"), error);
    }
    const int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0) {
      const int error = errno;
      ::unlink(fresh.constData());
      return failed(QStringLiteral("writing"), error);
    }
  }
  if (::rename(fresh.constData(), target.constData()) != 0) {
    const int error = errno;
    ::unlink(fresh.constData());
    return failed(QStringLiteral("replacing the file"), error);
  }
  saved_ = std::move(contents.games);
  saved_.insert(saved_.end(), pending_.begin(), pending_.end());
  pending_.clear();
  // The rename itself lasts only once the folder is on disk; the games are
  // in the file already, so they are not written again.
  if (!SyncFolder(folder)) {
    return QStringLiteral(
               "The game was saved in %1, but the folder could not be synced to "
               "disk (%2).")
        .arg(path(), Reason(errno));
  }
  return message;
}

}  // namespace gravlet::coach
