/*
 * Shows joystick readings as small panels whose markers move or change colour. TControllerPanel
 * creates the indicators, tells each what to read before giving it its size, and places them in
 * wrapping rows. On Update, and when it is resized, an indicator reads the joystick through its
 * own TGameControl and places its marker from the result. Axis indicators start with a dead zone
 * of 0, so UpdateConfig has to follow the adding of axes.
 */
#include "settings/controller_panel.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace pelicarto {
namespace {

constexpr int kAxisFull = 32767;
constexpr int kLabelHeight = 20;
constexpr int kMarkerSize = 20;
const QColor kIndicatorColour(0x99, 0xB4, 0xD1);  // the colour of an active window's title

// round(travel * value / 32767), halves to even.
int Scaled(int travel, int value) {
  // 32767 gives the full travel. The other end, -32768, comes out a hair beyond it and is rounded
  // back: travel 40 gives about -40.001, so -40.
  const double v = static_cast<double>(travel) * static_cast<double>(value) / kAxisFull;
  return static_cast<int>(std::nearbyint(v));
}

}  // namespace

// --- TShape ------------------------------------------------------------------------------

TShape::TShape(TKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  // Lets mouse events through to the indicator beneath, which the shapes would otherwise cover.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShape::SetBrush(QColor brush) {
  // Button indicators set their brush on each update, so an unchanged colour returns early and
  // costs no repaint.
  if (brush_ == brush) return;
  brush_ = brush;
  update();
}

void TShape::SetPen(QColor pen) {
  pen_ = pen;
  update();
}

void TShape::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(pen_, 1));
  painter.setBrush(brush_);
  // Moved in by half a pixel, the one-pixel outline covers whole pixels and is not clipped at the
  // widget's edge.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (kind_ == TKind::kCircle) {
    painter.drawEllipse(r);
  } else {
    const qreal radius = std::min(r.width(), r.height()) / 4;
    painter.drawRoundedRect(r, radius, radius);
  }
}

// --- marker placement --------------------------------------------------------------------

int Marker1DTop(const QRect& background, int markerHeight, int value) {
  // Centre plus scaled travel, less half the marker. With a background from 20 to 120 and a marker
  // of 20, the centre is 70 and the travel 40: value 0 gives top 60, 32767 gives 100 and -32768
  // gives 20, so the marker just reaches both edges.
  const int cy = background.top() + background.height() / 2;
  const int ay = background.height() / 2 - markerHeight / 2;
  return cy + Scaled(ay, value) - markerHeight / 2;
}

QPoint Marker2DPosition(const QRect& background, QSize marker, int valueX, int valueY) {
  // Each axis is scaled on its own, so a full diagonal reaches the corner. A 120 x 100 background
  // at (0, 20) and a marker of 20 give (50, 60) at rest and (100, 100) with both axes at 32767.
  const int cx = background.left() + background.width() / 2;
  const int cy = background.top() + background.height() / 2;
  const int ax = background.width() / 2 - marker.width() / 2;
  const int ay = background.height() / 2 - marker.height() / 2;
  return {cx + Scaled(ax, valueX) - marker.width() / 2, cy + Scaled(ay, valueY) - marker.height() / 2};
}

QPoint MarkerPOVPosition(const QRect& background, QSize marker, TPOVValues directions) {
  // Right wins over left and up over down if both are set; with neither, the marker stays in the
  // middle. With the sizes of the example above, up and right together give (100, 20).
  const int sx = directions.Contains(povRight) ? 1 : directions.Contains(povLeft) ? -1 : 0;
  const int sy = directions.Contains(povUp) ? -1 : directions.Contains(povDown) ? 1 : 0;
  const int cx = background.left() + background.width() / 2;
  const int cy = background.top() + background.height() / 2;
  const int ax = background.width() / 2 - marker.width() / 2;
  const int ay = background.height() / 2 - marker.height() / 2;
  return {cx + sx * ax - marker.width() / 2, cy + sy * ay - marker.height() / 2};
}

// --- TIndicator --------------------------------------------------------------------------

TIndicator::TIndicator(QWidget* owner, TPowerInput* input, TShape::TKind markerKind)
    : QFrame(owner), GameControl(std::make_unique<TGameControl>(input)) {
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, kIndicatorColour);
  setPalette(p);
  // Qt stacks child widgets in order of creation, so the background has to be made before the
  // marker or it would hide it. The children are deleted with their parent.
  shBackground = new TShape(TShape::TKind::kRoundRect, this);
  shBackground->SetBrush(Qt::white);
  shBackground->SetPen(Qt::black);
  shPosition = new TShape(markerKind, this);
  shPosition->SetBrush(Qt::black);
  shPosition->move(0, 0);
  lbName = new QLabel(this);
  lbName->setAlignment(Qt::AlignCenter);
  lbName->setGeometry(0, 0, width(), kLabelHeight);
}

TIndicator::~TIndicator() = default;

QRect TIndicator::BackgroundRect() const {
  return {0, kLabelHeight, width(), std::max(0, height() - kLabelHeight)};
}

void TIndicator::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  lbName->setGeometry(0, 0, width(), kLabelHeight);
  shBackground->setGeometry(BackgroundRect());
  // Comes last, since the marker is placed from the new size. It runs the derived class's version,
  // which reads the joystick, so Prepare should have been called by then.
  UpdatePosition();
}

// --- the four kinds ----------------------------------------------------------------------

TAnalog1DIndicator::TAnalog1DIndicator(QWidget* owner, TPowerInput* input)
    : TIndicator(owner, input, TShape::TKind::kRoundRect) {
  shPosition->setGeometry(0, 0, width(), kMarkerSize);
}

void TAnalog1DIndicator::Prepare(int joyNum, TJoyAnalogType analogType, const QString& name) {
  JoyNum = joyNum;
  AnalogType = analogType;
  lbName->setText(name);
}

void TAnalog1DIndicator::UpdatePosition() {
  const QRect bg = BackgroundRect();
  const int v = GameControl->GetAnalogValue(JoyNum, AnalogType, DeadZone);
  shPosition->setGeometry(0, Marker1DTop(bg, kMarkerSize, v), bg.width(), kMarkerSize);
}

TAnalog2DIndicator::TAnalog2DIndicator(QWidget* owner, TPowerInput* input)
    : TIndicator(owner, input, TShape::TKind::kCircle) {
  shPosition->resize(kMarkerSize, kMarkerSize);
}

void TAnalog2DIndicator::Prepare(int joyNum, TJoyAnalogType analogTypeX, TJoyAnalogType analogTypeY,
                                 const QString& name) {
  JoyNum = joyNum;
  AnalogTypeX = analogTypeX;
  AnalogTypeY = analogTypeY;
  lbName->setText(name);
}

void TAnalog2DIndicator::UpdatePosition() {
  const int vx = GameControl->GetAnalogValue(JoyNum, AnalogTypeX, DeadZone);
  const int vy = GameControl->GetAnalogValue(JoyNum, AnalogTypeY, DeadZone);
  shPosition->move(Marker2DPosition(BackgroundRect(), shPosition->size(), vx, vy));
}

TButtonIndicator::TButtonIndicator(QWidget* owner, TPowerInput* input)
    : TIndicator(owner, input, TShape::TKind::kRoundRect) {
  shPosition->SetBrush(Qt::white);
}

void TButtonIndicator::Prepare(int joyNum, int button, const QString& name) {
  JoyNum = joyNum;
  Button = button;
  lbName->setText(name);
}

void TButtonIndicator::UpdatePosition() {
  const QRect bg = BackgroundRect();
  const int side = bg.width();
  // A square as wide as the background, centred in its height: 40 x 100 from top 20 gives top 50.
  shPosition->setGeometry(0, bg.top() + (bg.height() - side) / 2, side, side);
  // The joystick is checked first, so a missing one is shown as released without its buttons being
  // read.
  const bool pressed = GameControl->JoyAvailable(JoyNum) && GameControl->GetButtonValue(JoyNum, Button) != 0;
  shPosition->SetBrush(pressed ? Qt::black : Qt::white);
}

TPOVIndicator::TPOVIndicator(QWidget* owner, TPowerInput* input)
    : TIndicator(owner, input, TShape::TKind::kCircle) {
  shPosition->resize(kMarkerSize, kMarkerSize);
}

void TPOVIndicator::Prepare(int joyNum, int povId, const QString& name) {
  JoyNum = joyNum;
  POVid = povId;
  lbName->setText(name);
}

void TPOVIndicator::UpdatePosition() {
  const TPOVValues directions = GameControl->GetPOVValues(JoyNum, POVid);
  shPosition->move(MarkerPOVPosition(BackgroundRect(), shPosition->size(), directions));
}

// --- TControllerPanel --------------------------------------------------------------------

TControllerPanel::TControllerPanel(QWidget* owner, TPowerInput* input) : QFrame(owner), Input(input) {
  setFrameShape(QFrame::NoFrame);
}

void TControllerPanel::Append(TIndicator* indicator, int width) {
  indicators_.push_back(indicator);
  // The size has to be set before ArrangeIndicators, which reads it. show() is needed because Qt
  // leaves a child hidden when it is added to a parent already visible.
  indicator->resize(width, indicatorHeight);
  indicator->show();
  ArrangeIndicators();
}

void TControllerPanel::AddAnalog1DIndicator(int joyNum, TJoyAnalogType analogType, const QString& name) {
  auto* indicator = new TAnalog1DIndicator(this, Input);
  indicator->Prepare(joyNum, analogType, name);
  Append(indicator, indicator1DWidth);
}

void TControllerPanel::AddAnalog2DIndicator(int joyNum, TJoyAnalogType analogTypeX, TJoyAnalogType analogTypeY,
                                            const QString& name) {
  auto* indicator = new TAnalog2DIndicator(this, Input);
  indicator->Prepare(joyNum, analogTypeX, analogTypeY, name);
  Append(indicator, indicator2DWidth);
}

void TControllerPanel::AddButtonIndicator(int joyNum, int button, const QString& name) {
  auto* indicator = new TButtonIndicator(this, Input);
  indicator->Prepare(joyNum, button, name);
  Append(indicator, indicator1DWidth);
}

void TControllerPanel::AddPOVIndicator(int joyNum, int povId, const QString& name) {
  auto* indicator = new TPOVIndicator(this, Input);
  indicator->Prepare(joyNum, povId, name);
  Append(indicator, indicator2DWidth);
}

void TControllerPanel::UpdateConfig(int deadZone) {
  for (TIndicator* indicator : indicators_) {
    // The cast gives null for other kinds, so buttons and hats are passed over. A marker reflects
    // the new dead zone at its next reading.
    if (auto* a1 = qobject_cast<TAnalog1DIndicator*>(indicator)) a1->SetConfig(deadZone);
    if (auto* a2 = qobject_cast<TAnalog2DIndicator*>(indicator)) a2->SetConfig(deadZone);
  }
}

void TControllerPanel::Update() {
  for (TIndicator* indicator : indicators_) indicator->UpdatePosition();
}

void TControllerPanel::ArrangeIndicators() {
  int x = 0;
  int y = 0;
  for (TIndicator* indicator : indicators_) {
    // An indicator may end exactly on the right edge. At width 300, two of width 120 start at 0
    // and 130, and one of 40 at 260 still fits; the next one starts a row at y 130.
    if (x + indicator->width() > width()) {
      y += indicatorHeight + spacing;
      x = 0;
    }
    indicator->move(x, y);
    x += indicator->width() + spacing;
  }
}

void TControllerPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  ArrangeIndicators();
}

}  // namespace pelicarto
