#pragma once

// Shared pieces of the settings program's tests: the Qt application (offscreen platform, made
// once for the whole test program), a clock advanced by hand, a recorder of message boxes and
// a way to act inside a modal dialog.

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

#include "settings/message_boxes.h"
#include "shared/timer/power_timer.h"

namespace pelicarto::test {

class TManualClock final : public TTimerClock {
 public:
  bool HasHighResolution() override { return true; }
  int64_t Frequency() override { return 1'000'000; }
  int64_t Counter() override { return now_; }
  uint32_t Milliseconds() override { return static_cast<uint32_t>(now_ / 1000); }
  void Advance(int64_t microseconds) { now_ += microseconds; }

 private:
  int64_t now_ = 1'000'000;
};

struct TShownMessage {
  QString title;
  QString text;
};

class TMessageRecorder final : public TMessageBoxes {
 public:
  void ShowMessage(QWidget* /*parent*/, const QString& title, const QString& text) override {
    shown.push_back({title, text});
  }
  std::vector<TShownMessage> shown;
};

// Runs `steps` once the modal dialog's own event loop runs (scheduled before the call that
// opens it). If the steps leave the dialog open, it is cancelled so that the test goes on, and
// `leftOpen` (when given) is set.
inline void WhenModalOpens(QDialog& dialog, std::function<void()> steps, bool* leftOpen = nullptr) {
  if (leftOpen != nullptr) *leftOpen = false;
  QTimer::singleShot(0, &dialog, [&dialog, steps = std::move(steps), leftOpen] {
    steps();
    if (dialog.isVisible()) {
      if (leftOpen != nullptr) *leftOpen = true;
      dialog.reject();
    }
  });
}

}  // namespace pelicarto::test
