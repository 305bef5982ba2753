/*
 * Answers a refusal by sound or by a modal box. The platform name is looked at once, on
 * construction; after that, whether `bell_` is null decides which way a beep goes.
 */
#include "kit/feedback.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "core/texts.h"
#include "desktop/title_bar.h"
#include "kit/display_text.h"

namespace gravlet {

SystemFeedback::SystemFeedback()
    : SystemFeedback(QGuiApplication::platformName(), std::make_unique<DesktopBell>()) {}

SystemFeedback::SystemFeedback(const QString& platform, std::unique_ptr<DesktopBell> bell) {
  // On other platforms `bell` is destroyed unused and `bell_` stays null.
  if (platform.startsWith(QLatin1String("wayland"))) bell_ = std::move(bell);
}

void SystemFeedback::Beep() {
  if (bell_)
    bell_->Ring();
  else
    QApplication::beep();
}

void SystemFeedback::Message(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, LabelText(text::ProgramTitle), text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  // Some styles put a tick on OK; the box is meant to be bare.
  box.button(QMessageBox::Ok)->setIcon(QIcon());
  // Must come before exec(), which blocks until the box is closed.
  AddTitleBarWhereNeeded(box, TitleButtons::Close);
  box.exec();
}

}  // namespace gravlet
