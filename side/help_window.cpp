#include "side/help_window.h"

#include <QFont>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>

#include "core/texts.h"
#include "side/side_text.h"

namespace gravlet {
Help::Help(QWidget* mainWindow, const QIcon& icon)
    : SideWindow(mainWindow, icon, Kind::Ordinary),
      helpText_(new QPlainTextEdit(this)),
      cmdClose_(new QPushButton(QStringLiteral("&Close"), this)) {
  setObjectName(QStringLiteral("Help"));
  setWindowTitle(ToQString(text::RulesTitle));

  helpText_->setObjectName(QStringLiteral("HelpText"));
  helpText_->setAccessibleName(QStringLiteral("Rules"));
  MakeReadingBox(*helpText_, 13);
  QPalette palette = helpText_->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, QColor(255, 255, 255));
    palette.setColor(group, QPalette::Text, QColor(0, 128, 0));
  }
  helpText_->setPalette(palette);
  const QByteArray rules = RulesText();
  helpText_->setPlainText(ForTextBox(std::string_view(rules.constData(), rules.size())));
  helpText_->moveCursor(QTextCursor::Start);

  cmdClose_->setObjectName(QStringLiteral("cmdClose"));
  cmdClose_->setFont(BoldArial(11));
  cmdClose_->setAutoDefault(false);
  connect(cmdClose_, &QPushButton::clicked, this, &QWidget::close);

  // The Close button is the window's cancel button: Esc presses it wherever
  // the focus is.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, cmdClose_, &QPushButton::click);

  Place();
  LayOut();
  helpText_->setFocus();
}

WindowPlacement Help::PlacementOn(QSize screen, QMargins frame) const {
  return RulesPlacement(screen, frame);
}

void Help::resizeEvent(QResizeEvent* event) {
  SideWindow::resizeEvent(event);
  LayOut();
}

void Help::LayOut() {
  // Below a title bar of our own, where there is one.
  const QRect client = contentsRect();
  const RulesLayout layout = LayOutRules(client.size());
  helpText_->setGeometry(layout.text.translated(client.topLeft()));
  cmdClose_->setGeometry(layout.closeButton.translated(client.topLeft()));
}

}  // namespace gravlet
