// Feedbacks for tests: one that keeps what it was asked for instead of
// beeping or showing a box, and one that keeps nothing at all.
#pragma once

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "kit/feedback.h"

namespace gravlet::testing {

// The beeps and message texts, and both in order as "beep" and "message".
struct Recorded {
  int beeps = 0;
  QStringList messages;
  std::vector<std::string> events;
};

// A window owns its feedback: a test that reads the record after the window
// is gone hands in a record of its own; otherwise the feedback keeps one.
class RecordingFeedback final : public Feedback {
 public:
  RecordingFeedback() = default;
  explicit RecordingFeedback(Recorded& kept) : record_(&kept) {}

  void Beep() override {
    ++record_->beeps;
    record_->events.push_back("beep");
  }
  void Message(QWidget*, const QString& text) override {
    record_->messages << text;
    record_->events.push_back("message");
  }

  Recorded& record() { return *record_; }

 private:
  Recorded own_;
  Recorded* record_ = &own_;
};

// For tests that count the heap: nothing asked for is kept.
class SilentFeedback final : public Feedback {
 public:
  void Beep() override {}
  void Message(QWidget*, const QString&) override {}
};

}  // namespace gravlet::testing
