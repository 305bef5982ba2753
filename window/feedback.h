// The two ways the window answers a refusal: the system beep, and the modal
// message box of a wrong DONE. Tests put a recorder in its place.
#pragma once

#include <QString>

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

class SystemFeedback final : public Feedback {
 public:
  void Beep() override;
  void Message(QWidget* owner, const QString& text) override;
};

}  // namespace gravlet
