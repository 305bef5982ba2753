#include "coach/question.h"

#include <QMessageBox>

#include "desktop/title_bar.h"

namespace gravlet::coach {

bool AskYesNo(QWidget* owner, const QString& text) {
  const QString title = owner ? owner->window()->windowTitle() : QStringLiteral("Gravlet Coach");
  // As QMessageBox::question builds it, with room for a title bar of our own.
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, owner);
  box.addButton(QMessageBox::Yes);
  box.setDefaultButton(box.addButton(QMessageBox::No));
  box.setEscapeButton(QMessageBox::No);
  AddTitleBarWhereNeeded(box, TitleButtons::Close);
  box.exec();
  return box.standardButton(box.clickedButton()) == QMessageBox::Yes;
}

}  // namespace gravlet::coach
