#pragma once

// The modal dialog in which the user assigns an input to one game control: it waits for a key
// (keyboard capture) or a joystick axis, button or hat (joystick capture), writes it into the
// binding and closes. Escape and "Cancel" leave the binding alone; "None" clears it.
//
// The dialog polls its own input component 60 times a second with a frame timer while a
// capture is open; the component is initialised when a capture starts and released when the
// dialog hides.

#include <QDialog>
#include <QTimer>

#include <memory>

#include "settings/message_boxes.h"
#include "shared/input/game_controller.h"
#include "shared/input/power_input.h"
#include "shared/timer/power_timer.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace pelicarto {

class TControllerPanel;
class TQtInput;

class TGetKeyWindow : public QDialog {
  Q_OBJECT

 public:
  enum : int { kCaptureKeyboard = 0, kCaptureJoystick = 1 };

  // The backend feeds the input component; without one the dialog reads its own key events
  // and the SDL joysticks. The clock times the polling.
  explicit TGetKeyWindow(QWidget* parent = nullptr, TInputBackend* backend = nullptr,
                         TTimerClock& clock = SteadyTimerClock(), TMessageBoxes& messages = QtMessageBoxes());
  ~TGetKeyWindow() override;

  // The bindings; set by the caller before each capture. Not owned.
  TGameController* GameController = nullptr;

  // Starts a capture for binding `index` and returns when the dialog has closed (at once when
  // a joystick capture finds no joystick).
  void StartControlChange(int type, int index);
  // Shows the controller test panel for joystick 0 (nothing is captured) until Escape, "Cancel"
  // or the close box; "Joystick not found" when there is none.
  void ShowControllerTest();

  TPowerInput& PowerInput1() { return *powerInput_; }
  // The dialog's own keyboard backend; null when the caller gave a backend.
  TQtInput* OwnInput() const { return ownBackend_.get(); }
  TPowerTimer& CaptureTimer() { return powerTimer_; }
  TControllerPanel* ControllerPanel() const { return controllerPanel_; }
  bool Capturing() const { return powerTimer_.MayProcess(); }
  bool Testing() const { return testMode_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void FormShow();
  // One step of the capture timer (60 a second): reads the devices and assigns what is pressed.
  void PollCapture();
  // The timer's render step: refreshes the controller test panel while it is shown.
  void UpdateTestPanel();
  void btnNoneClick();
  void btnCancelClick();
  void btnTestClick();
  void AssignKey(uint8_t key);
  void AssignJoystickControl(TJoyControlType type, TJoyAnalogType axis, bool inverse, int32_t povValue,
                             int32_t povId, int32_t button);
  void StopInput();
  bool TestMode() const;
  void BuildControllerPanel();

  std::unique_ptr<TQtInput> ownBackend_;
  std::unique_ptr<TPowerInput> powerInput_;
  TPowerTimer powerTimer_;
  QTimer idleTimer_;  // runs the frame timer's idle passes while a capture is open
  bool testMode_ = false;  // the controller test instead of a capture
  TMessageBoxes& messages_;

  QFrame* Panel1;
  QLabel* lbInfo;
  QLabel* lbJoyDebug;
  QFrame* Panel2;
  QPushButton* btnNone;
  QPushButton* btnCancel;
  QToolButton* btnTest;
  QCheckBox* chInverseControl;
  TControllerPanel* controllerPanel_ = nullptr;

  int controlIndexChange = 0;
  int controlTypeChange = kCaptureKeyboard;
};

}  // namespace pelicarto
