/*
 * Runs a modal dialog that polls its input devices instead of acting on key events.
 * StartControlChange and ShowControllerTest each initialise the input component, let the frame
 * timer process, start the Qt idle timer and then block in exec(). The idle timer drives the frame
 * timer, whose process step is PollCapture: it assigns what is pressed, refreshes the test panel
 * or cancels on Escape. Closing the dialog hides it, and the hide event stops the timers and
 * finalises the input. testMode_ decides whether a step captures or only displays.
 */
#include "settings/get_key_window.h"

#include <QCheckBox>
#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "settings/controller_panel.h"
#include "settings/fonts.h"
#include "settings/qt_input.h"
#include "shared/input/scan_codes.h"

namespace pelicarto {
namespace {

constexpr int kClientWidth = 749;
constexpr int kClientHeight = 505;
constexpr int kButtonBarHeight = 56;
// At 60 steps a second a step is due about every 16.7 ms, so a pass every 4 ms gives roughly four
// chances per step and keeps the delay small.
constexpr int kIdlePassMs = 4;

struct TPanelAxes {
  TJoyAnalogType x;
  TJoyAnalogType y;
  TJoyAnalogType z;
  const char* pairName;
  const char* zName;
};

// Each row becomes one two-axis and one single-axis indicator, so the eight rows give 16
// indicators. Row order is also the order on the panel.
constexpr TPanelAxes kPanelAxes[] = {
    {anXAxisL, anYAxisL, anZAxisL, "Axis 1 XY", "Axis 1 Z"},
    {anXAxisR, anYAxisR, anZAxisR, "Axis 1R XY", "Axis 1R Z"},
    {anXAxisVL, anYAxisVL, anZAxisVL, "Axis 2 XY", "Axis 2 Z"},
    {anXAxisVR, anYAxisVR, anZAxisVR, "Axis 2R XY", "Axis 2R Z"},
    {anXAxisAL, anYAxisAL, anZAxisAL, "Axis 3 XY", "Axis 3 Z"},
    {anXAxisAR, anYAxisAR, anZAxisAR, "Axis 3R XY", "Axis 3R Z"},
    {anXAxisFL, anYAxisFL, anZAxisFL, "Axis 4 XY", "Axis 4 Z"},
    {anXAxisFR, anYAxisFR, anZAxisFR, "Axis 4R XY", "Axis 4R Z"},
};

}  // namespace

TGetKeyWindow::TGetKeyWindow(QWidget* parent, TInputBackend* backend, TTimerClock& clock, TMessageBoxes& messages)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint),
      powerTimer_(clock),
      messages_(messages) {
  setObjectName(QStringLiteral("GetKeyWindow"));
  setWindowTitle(QStringLiteral("Control change"));
  setFont(UiFont(13));
  setFixedSize(kClientWidth, kClientHeight);
  setModal(true);

  if (backend == nullptr) {
    // ownBackend_ is declared before powerInput_, so it is destroyed after the component that was
    // handed its pointer. Keep that member order.
    ownBackend_ = std::make_unique<TQtInput>(this);
    backend = ownBackend_.get();
  }
  powerInput_ = std::make_unique<TPowerInput>(backend);
  powerInput_->SetDoKeyboard(true);
  powerInput_->SetDoMouse(false);
  powerInput_->SetDoJoystick(true);

  powerTimer_.SetFPS(60);
  // Stays off until a capture or test starts; Capturing() reports this same flag.
  powerTimer_.SetMayProcess(false);
  powerTimer_.SetMayRender(false);
  powerTimer_.SetMayRealTime(false);
  powerTimer_.SetOnProcess([this] { PollCapture(); });
  powerTimer_.SetOnRender([this] { UpdateTestPanel(); });
  idleTimer_.setTimerType(Qt::PreciseTimer);
  idleTimer_.setInterval(kIdlePassMs);
  connect(&idleTimer_, &QTimer::timeout, this, [this] { powerTimer_.Idle(); });

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(0, 0, kClientWidth, kClientHeight - kButtonBarHeight);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setAutoFillBackground(true);
  {
    // The labels created below are children of Panel1 and inherit this palette, so it sets their
    // text colour too.
    QPalette p = Panel1->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Highlight));
    p.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
    Panel1->setPalette(p);
  }

  lbInfo = new QLabel(QStringLiteral("Press a key or ESC to cancel"), Panel1);
  lbInfo->setObjectName(QStringLiteral("lbInfo"));
  // Needs the frame style and line width set above, because contentsRect() leaves out the border
  // they produce.
  lbInfo->setGeometry(Panel1->contentsRect());
  lbInfo->setAlignment(Qt::AlignCenter);
  lbInfo->setWordWrap(true);
  lbInfo->setFont(UiFont(23, true));

  lbJoyDebug = new QLabel(Panel1);
  lbJoyDebug->setObjectName(QStringLiteral("lbJoyDebug"));
  lbJoyDebug->setGeometry(Panel1->contentsRect().left(), Panel1->contentsRect().top(),
                          Panel1->contentsRect().width(), 16);
  lbJoyDebug->hide();

  chInverseControl = new QCheckBox(QStringLiteral("Inverse control for analog axis"), Panel1);
  chInverseControl->setObjectName(QStringLiteral("chInverseControl"));
  chInverseControl->setGeometry(32, 400, 481, 17);
  chInverseControl->setFocusPolicy(Qt::NoFocus);  // keys go to the capture, never to the box

  Panel2 = new QFrame(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setGeometry(0, kClientHeight - kButtonBarHeight, kClientWidth, kButtonBarHeight);
  Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);

  btnTest = new QToolButton(Panel2);
  btnTest->setObjectName(QStringLiteral("btnTest"));
  btnTest->setText(QStringLiteral("Controller test"));
  btnTest->setCheckable(true);
  btnTest->setGeometry(10, 14, 111, 25);
  btnTest->setFocusPolicy(Qt::NoFocus);
  btnTest->hide();
  connect(btnTest, &QToolButton::clicked, this, [this] { btnTestClick(); });

  btnNone = new QPushButton(QStringLiteral("None"), Panel2);
  btnNone->setObjectName(QStringLiteral("btnNone"));
  btnNone->setGeometry(145, 14, 105, 25);
  btnNone->setFocusPolicy(Qt::NoFocus);
  // Push buttons in a QDialog are auto-default, so without this Enter could click one while the
  // user means to bind Enter.
  btnNone->setAutoDefault(false);
  connect(btnNone, &QPushButton::clicked, this, [this] { btnNoneClick(); });

  btnCancel = new QPushButton(QStringLiteral("Cancel"), Panel2);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setGeometry(272, 14, 99, 25);
  btnCancel->setFocusPolicy(Qt::NoFocus);
  btnCancel->setAutoDefault(false);
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

// Cleans up here as well as in hideEvent, because the base destructor can no longer reach this
// class's override. After a normal close Finalize() therefore runs a second time.
TGetKeyWindow::~TGetKeyWindow() {
  idleTimer_.stop();
  powerTimer_.SetMayProcess(false);
  powerInput_->Finalize();
}

void TGetKeyWindow::StartControlChange(int type, int index) {
  powerInput_->Initialize();
  powerInput_->Update();
  // The idle timer cannot fire before an event loop runs, so the index and type set below are in
  // place for the first poll.
  powerTimer_.SetMayProcess(true);
  idleTimer_.start();
  controlIndexChange = index;
  controlTypeChange = type;

  if (type == kCaptureJoystick) {
    if (powerInput_->JoystickCount() == 0) {
      // The dialog was never shown, so no hide event will do this. It also comes before the
      // message, whose own event loop would otherwise keep the polling going.
      StopInput();
      messages_.ShowMessage(parentWidget(), QString(), QStringLiteral("Joystick not found"));
      return;
    }
    lbInfo->setText(QStringLiteral("Move a joystick, press a button or ESC to cancel"));
    // Starts from the binding's present inversion, so assigning a new axis keeps it unless the
    // user changes the box.
    chInverseControl->setChecked(GameController != nullptr &&
                                 GameController->Control(index).IsAnalogInversed());
    chInverseControl->show();
  } else {
    lbInfo->setText(QStringLiteral("Press a key on the keyboard or ESC to cancel"));
    chInverseControl->hide();
  }
  exec();
}

void TGetKeyWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TGetKeyWindow::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // A spontaneous hide comes from the window system, for example on minimising, and must not end
  // the capture; closing the dialog hides it from within the program.
  if (!event->spontaneous()) StopInput();
}

void TGetKeyWindow::FormShow() {
  if (controllerPanel_ == nullptr) BuildControllerPanel();
  // Applied on every show, not just when the panel is built, so a changed dead zone reaches an
  // existing panel.
  controllerPanel_->UpdateConfig(GameController != nullptr ? GameController->CalculatedDeadZone() : 0);
  if (TestMode()) controllerPanel_->Update();
  controllerPanel_->setVisible(TestMode());
}

// Adds the axes first, then hats, then buttons. With one hat and ten buttons that makes 16 + 1 +
// 10 = 27 indicators; without a GameController only the 16 axis ones. Indices are 0-based but
// labels count from 1, so button 0 reads "Btn 1".
void TGetKeyWindow::BuildControllerPanel() {
  controllerPanel_ = new TControllerPanel(Panel1, powerInput_.get());
  controllerPanel_->setObjectName(QStringLiteral("ControllerPanel"));
  controllerPanel_->setGeometry(1, 1, Panel1->width() - 2, Panel1->height() - 2);
  controllerPanel_->hide();
  constexpr int kJoy = 0;
  for (const auto& a : kPanelAxes) {
    controllerPanel_->AddAnalog2DIndicator(kJoy, a.x, a.y, QString::fromLatin1(a.pairName));
    controllerPanel_->AddAnalog1DIndicator(kJoy, a.z, QString::fromLatin1(a.zName));
  }
  const int hats = GameController != nullptr ? GameController->GetJoyPOVCount() : 0;
  const int buttons = GameController != nullptr ? GameController->GetJoyButtonsCount() : 0;
  for (int i = 0; i < hats; ++i) controllerPanel_->AddPOVIndicator(kJoy, i, QStringLiteral("POV %1").arg(i + 1));
  for (int i = 0; i < buttons; ++i)
    controllerPanel_->AddButtonIndicator(kJoy, i, QStringLiteral("Btn %1").arg(i + 1));
}

bool TGetKeyWindow::TestMode() const {
  return testMode_;
}

void TGetKeyWindow::ShowControllerTest() {
  powerInput_->Initialize();
  powerInput_->Update();
  if (powerInput_->JoystickCount() == 0) {
    StopInput();
    messages_.ShowMessage(parentWidget(), QString(), QStringLiteral("Joystick not found"));
    return;
  }
  // The panel shows joystick 0 as it is now (its hats and buttons may differ from the last time).
  delete controllerPanel_;
  // Cleared so that FormShow, called when exec() shows the dialog, builds a new panel.
  controllerPanel_ = nullptr;
  // Must be set before exec(), since FormShow reads it to decide whether the panel is visible.
  testMode_ = true;
  powerTimer_.SetMayProcess(true);
  idleTimer_.start();
  lbInfo->setText(QString());
  chInverseControl->hide();
  // "None" would clear the binding at controlIndexChange, which a test never sets; it comes back
  // after exec().
  btnNone->hide();
  exec();
  testMode_ = false;
  btnNone->show();
}

void TGetKeyWindow::PollCapture() {
  // Ticks still due in a pass after the dialog closed belong to no capture.
  if (!powerTimer_.MayProcess() || GameController == nullptr) return;
  // A non-zero result skips the whole step, so even Escape waits for a later one.
  if (powerInput_->Update() != 0) return;
  // Tested before any capture, so Escape wins over another key held in the same step and is not
  // assigned here.
  if (powerInput_->GetKbdKey(DIK_ESCAPE)) {
    reject();
    return;
  }
  if (!TestMode()) {
    if (controlTypeChange == kCaptureKeyboard) {
      if (const uint8_t k = GameController->GetKeyPressed(); k != 0) AssignKey(k);
    } else {
      TJoyControlType type = jctNone;
      TJoyAnalogType axis = anNotUsed;
      int32_t button = -1;
      int32_t povId = -1;
      int32_t povValue = -1;
      GameController->GetJoyPressed(type, axis, button, povId, povValue);
      // With jctNone nothing is assigned and the dialog keeps waiting. The inverse box is read at
      // the moment of capture, so it has to be set before the axis is moved.
      if (type == jctAnalog || type == jctButton || type == jctPOV)
        AssignJoystickControl(type, axis, chInverseControl->isChecked(), povValue, povId, button);
    }
  }
  if (TestMode() && controllerPanel_ != nullptr) controllerPanel_->Update();
}

void TGetKeyWindow::UpdateTestPanel() {
  if (TestMode() && controllerPanel_ != nullptr) controllerPanel_->Update();
}

// A key of 0 clears the binding. accept() hides the dialog, which stops the polling through
// hideEvent; without a GameController it closes with nothing written.
void TGetKeyWindow::AssignKey(uint8_t key) {
  if (GameController != nullptr) GameController->Control(controlIndexChange).SetKey(key);
  accept();
}

// Each type uses just its own arguments, and callers pass the rest as -1 or anNotUsed. Bindings go
// to joystick 0, the one the test panel shows.
void TGetKeyWindow::AssignJoystickControl(TJoyControlType type, TJoyAnalogType axis, bool inverse,
                                          int32_t povValue, int32_t povId, int32_t button) {
  if (GameController != nullptr) {
    TGameControl& control = GameController->Control(controlIndexChange);
    constexpr int32_t kJoy = 0;
    switch (type) {
      case jctAnalog:
        control.SetJoyAnalog(kJoy, axis, inverse);
        break;
      case jctButton:
        control.SetJoyButton(kJoy, button);
        break;
      case jctPOV:
        control.SetJoyPOV(kJoy, povId, povValue);
        break;
      case jctNone:
        control.SetJoyNone(kJoy);
        break;
    }
  }
  accept();
}

void TGetKeyWindow::btnNoneClick() {
  if (controlTypeChange == kCaptureKeyboard)
    AssignKey(0);
  else
    AssignJoystickControl(jctNone, anNotUsed, false, -1, -1, -1);
}

void TGetKeyWindow::btnCancelClick() {
  reject();
}

void TGetKeyWindow::btnTestClick() {
  FormShow();
}

void TGetKeyWindow::StopInput() {
  // Stopping the idle timer alone is not enough: one pass may still have several steps due, and
  // PollCapture drops them by checking this flag.
  powerTimer_.SetMayProcess(false);
  idleTimer_.stop();
  powerInput_->Finalize();
}

}  // namespace pelicarto
