#include "coach/history_view.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace gravlet::coach {
namespace {

QTableWidget* Table(const QStringList& headers, const QString& name, QWidget* parent) {
  auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  table->setObjectName(name);
  table->setAccessibleName(name);
  table->setHorizontalHeaderLabels(headers);
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

void Put(QTableWidget* table, int row, int column, const QString& text, bool number) {
  auto* item = new QTableWidgetItem(text);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  table->setItem(row, column, item);
}

// "2026-12-14T19:04:22Z" as the player's clock shows it; anything else as it is.
QString LocalTime(const std::string& utc) {
  const QDateTime when = QDateTime::fromString(QString::fromStdString(utc), Qt::ISODate);
  if (!when.isValid()) return QString::fromStdString(utc);
  return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

}  // namespace

HistoryView::HistoryView(QWidget* owner) : QWidget(nullptr) {
  // No parent: a child window would be held above the coach by the window
  // manager. It goes when the coach goes.
  if (owner) connect(owner, &QObject::destroyed, this, [this] { delete this; });
  setWindowTitle(QStringLiteral("Gravlet Coach: History"));
  resize(640, 420);  // room for every column of both tables
  setObjectName(QStringLiteral("History"));
  setAccessibleName(QStringLiteral("Game history"));
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("Message"));
  message_->setWordWrap(true);
  message_->hide();
  summaries_ =
      Table({QStringLiteral("Gravlets"), QStringLiteral("Games"), QStringLiteral("Mean score"),
             QStringLiteral("Mission Accomplished!"), QStringLiteral("Best score")},
            QStringLiteral("Summaries"), this);
  summaries_->setSelectionMode(QAbstractItemView::NoSelection);
  summaries_->setFocusPolicy(Qt::NoFocus);
  games_ = Table({QStringLiteral("Game"), QStringLiteral("Finished"), QStringLiteral("Probes"),
                  QStringLiteral("Score"), QStringLiteral("Verdict")},
                 QStringLiteral("Games"), this);
  replay_ = new QPushButton(QStringLiteral("&Replay"), this);
  replay_->setObjectName(QStringLiteral("Replay"));
  replay_->setEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(message_);
  layout->addWidget(summaries_);
  layout->addWidget(games_, 1);
  layout->addWidget(replay_, 0, Qt::AlignRight);

  connect(games_, &QTableWidget::itemSelectionChanged, this,
          [this] { replay_->setEnabled(!games_->selectedItems().isEmpty()); });
  // Enter or a double click on a game plays it again, as the button does.
  connect(games_, &QTableWidget::activated, this, [this] { ReplaySelected(); });
  connect(replay_, &QPushButton::clicked, this, [this] { ReplaySelected(); });
}

void HistoryView::SetHistory(const std::vector<GameRecord>& games, const QString& message) {
  message_->setText(message);
  message_->setVisible(!message.isEmpty());

  const std::vector<Summary> summaries = Summarize(games);
  summaries_->setRowCount(static_cast<int>(summaries.size()));
  for (int row = 0; row < static_cast<int>(summaries.size()); ++row) {
    const Summary& s = summaries[row];
    Put(summaries_, row, 0, QString::number(s.gravlets), true);
    Put(summaries_, row, 1, QString::number(s.games), true);
    Put(summaries_, row, 2, QString::number(s.meanScore, 'f', 1), true);
    Put(summaries_, row, 3, QStringLiteral("%1%").arg(std::lround(s.accomplished * 100)), true);
    Put(summaries_, row, 4, QString::number(s.bestScore), true);
  }
  summaries_->resizeColumnsToContents();
  // As tall as its rows: the games below take the rest.
  int rows = 0;
  for (int row = 0; row < summaries_->rowCount(); ++row) rows += summaries_->rowHeight(row);
  summaries_->setFixedHeight(summaries_->horizontalHeader()->sizeHint().height() + rows +
                             2 * summaries_->frameWidth());

  shown_.assign(games.rbegin(), games.rend());
  games_->clearSelection();
  games_->setRowCount(static_cast<int>(shown_.size()));
  for (int row = 0; row < static_cast<int>(shown_.size()); ++row) {
    const GameRecord& game = shown_[row];
    const auto probes = std::count_if(game.probes.begin(), game.probes.end(),
                                      [](const KeptProbe& p) { return !p.afterDone; });
    Put(games_, row, 0, QString::fromStdString(GameName(game.number, game.gravlets)), false);
    Put(games_, row, 1, LocalTime(game.finished), false);
    Put(games_, row, 2, QString::number(probes), true);
    Put(games_, row, 3, QString::number(game.score), true);
    Put(games_, row, 4, QString::fromStdString(game.verdict), false);
  }
  games_->resizeColumnsToContents();
  // Made current, a row is chosen too.
  if (!shown_.empty()) games_->setCurrentCell(0, 0);
  replay_->setEnabled(!games_->selectedItems().isEmpty());
}

void HistoryView::ShowOver(const QWidget* owner) {
  if (!placed_ && owner) {
    // Centred on the coach's frame, as far as the frame is known before
    // the first showing.
    QRect frame = frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    move(frame.topLeft());
    placed_ = true;
  }
  show();
  raise();
  activateWindow();
  games_->setFocus();
}

void HistoryView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void HistoryView::ReplaySelected() {
  const QList<QTableWidgetItem*> selected = games_->selectedItems();
  if (selected.isEmpty()) return;
  const GameRecord& game = shown_[static_cast<std::size_t>(selected.front()->row())];
  emit ReplayRequested(game.number, game.gravlets);
}

namespace {

std::pair<CloseChoice, QString> AskByDialog(QWidget* parent, const CloseQuestion& question) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Gravlet Coach"), question.text,
                  QMessageBox::NoButton, parent);
  QPushButton* elsewhere = box.addButton(question.saveElsewhere, QMessageBox::AcceptRole);
  QPushButton* trying = box.addButton(question.keepTrying, QMessageBox::RejectRole);
  QPushButton* discard = box.addButton(question.discard, QMessageBox::DestructiveRole);
  QPushButton* byDefault = question.byDefault == CloseChoice::SaveElsewhere ? elsewhere
                           : question.byDefault == CloseChoice::Discard     ? discard
                                                                            : trying;
  box.setDefaultButton(byDefault);
  box.setEscapeButton(trying);
  box.exec();
  if (box.clickedButton() == discard) return {CloseChoice::Discard, {}};
  if (box.clickedButton() != elsewhere) return {CloseChoice::KeepTrying, {}};
  const QString file = QFileDialog::getSaveFileName(
      parent, QStringLiteral("Save the games elsewhere"),
      QDir::homePath() + QStringLiteral("/gravlet-history.jsonl"),
      QStringLiteral("Game history (*.jsonl)"), nullptr, QFileDialog::DontConfirmOverwrite);
  return {CloseChoice::SaveElsewhere, file};
}

}  // namespace

bool AskBeforeClosing(QWidget* parent, History& history, const CloseAsker& ask) {
  for (;;) {
    const std::optional<CloseQuestion> question = history.QuestionBeforeClosing();
    if (!question) return true;
    const auto [choice, file] = ask ? ask(*question) : AskByDialog(parent, *question);
    QString message;
    if (history.Close(choice, file, &message)) return true;
    // Saving elsewhere failed: say why and ask again; otherwise stay open.
    if (choice != CloseChoice::SaveElsewhere || file.isEmpty()) return false;
    if (!ask) QMessageBox::warning(parent, QStringLiteral("Gravlet Coach"), message);
  }
}

}  // namespace gravlet::coach
