// The two ways the window answers a refusal: the system beep, and the modal
// message box of a wrong DONE. Tests put a recorder in its place.
#pragma once

#include <QString>
#include <memory>

#include "kit/desktop_bell.h"

class QWidget;

namespace gravlet {

class Feedback {
 public:
  virtual ~Feedback() = default;
  virtual void Beep() = 0;
  // A modal box over `owner` titled "Gravlet" with one OK button and no icon;
  // returns once it is closed. `text` uses '\n' for its line breaks.
  virtual void Message(QWidget* owner, const QString& text) = 0;
};

// The toolkit's beep where the platform has one; Qt's Wayland back end has
// none, so there the desktop's bell sounds instead.
class SystemFeedback final : public Feedback {
 public:
  SystemFeedback();
  // `platform` as QGuiApplication::platformName() says it.
  SystemFeedback(const QString& platform, std::unique_ptr<DesktopBell> bell);
  void Beep() override;
  void Message(QWidget* owner, const QString& text) override;

 private:
  std::unique_ptr<DesktopBell> bell_;  // null where the toolkit beeps
};

}  // namespace gravlet
