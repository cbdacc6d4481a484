#pragma once

// Live indicators for one joystick: one small panel per axis pair, single axis, hat switch and
// button, each moving or colouring a marker by the current reading. The panel lays its
// indicators out in rows, left to right, in the order they were added.

#include <QColor>
#include <QFrame>
#include <QString>

#include <memory>
#include <vector>

#include "shared/input/game_controller.h"

class QLabel;

namespace pelicarto {

// A plain shape: a rounded rectangle or a circle, filled with a brush, outlined with a pen.
class TShape : public QWidget {
  Q_OBJECT

 public:
  enum class TKind { kRoundRect, kCircle };
  TShape(TKind kind, QWidget* parent);
  TKind Kind() const { return kind_; }
  QColor Brush() const { return brush_; }
  void SetBrush(QColor brush);
  void SetPen(QColor pen);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TKind kind_;
  QColor brush_{Qt::white};
  QColor pen_{Qt::black};
};

// What every indicator does.
class TIndicator : public QFrame {
  Q_OBJECT

 public:
  TIndicator(QWidget* owner, TPowerInput* input, TShape::TKind markerKind);
  ~TIndicator() override;

  // Reads the current value and moves or colours the marker.
  virtual void UpdatePosition() = 0;

  TShape* Background() const { return shBackground; }
  TShape* Marker() const { return shPosition; }
  QLabel* NameLabel() const { return lbName; }

 protected:
  // The background's rectangle: the client area below the name label.
  QRect BackgroundRect() const;
  void resizeEvent(QResizeEvent* event) override;

  TShape* shBackground;
  TShape* shPosition;
  QLabel* lbName;
  std::unique_ptr<TGameControl> GameControl;  // read through, never bound to anything
  int JoyNum = 0;
};

class TAnalog1DIndicator : public TIndicator {
  Q_OBJECT

 public:
  TAnalog1DIndicator(QWidget* owner, TPowerInput* input);
  void Prepare(int joyNum, TJoyAnalogType analogType, const QString& name);
  void SetConfig(int deadZone) { DeadZone = deadZone; }
  int GetDeadZone() const { return DeadZone; }
  void UpdatePosition() override;

 private:
  TJoyAnalogType AnalogType = anNotUsed;
  int DeadZone = 0;
};

class TAnalog2DIndicator : public TIndicator {
  Q_OBJECT

 public:
  TAnalog2DIndicator(QWidget* owner, TPowerInput* input);
  void Prepare(int joyNum, TJoyAnalogType analogTypeX, TJoyAnalogType analogTypeY, const QString& name);
  void SetConfig(int deadZone) { DeadZone = deadZone; }
  int GetDeadZone() const { return DeadZone; }
  void UpdatePosition() override;

 private:
  TJoyAnalogType AnalogTypeX = anNotUsed;
  TJoyAnalogType AnalogTypeY = anNotUsed;
  int DeadZone = 0;
};

class TButtonIndicator : public TIndicator {
  Q_OBJECT

 public:
  TButtonIndicator(QWidget* owner, TPowerInput* input);
  void Prepare(int joyNum, int button, const QString& name);
  void UpdatePosition() override;

 private:
  int Button = 0;
};

class TPOVIndicator : public TIndicator {
  Q_OBJECT

 public:
  TPOVIndicator(QWidget* owner, TPowerInput* input);
  void Prepare(int joyNum, int povId, const QString& name);
  void UpdatePosition() override;

 private:
  int POVid = 0;
};

// Marker placement, in the background's coordinates (left, top, width, height) and the
// marker's size. Readings are axis values after the dead zone (-32768..32767).
int Marker1DTop(const QRect& background, int markerHeight, int value);
QPoint Marker2DPosition(const QRect& background, QSize marker, int valueX, int valueY);
QPoint MarkerPOVPosition(const QRect& background, QSize marker, TPOVValues directions);

class TControllerPanel : public QFrame {
  Q_OBJECT

 public:
  TControllerPanel(QWidget* owner, TPowerInput* input);

  void AddAnalog1DIndicator(int joyNum, TJoyAnalogType analogType, const QString& name);
  void AddAnalog2DIndicator(int joyNum, TJoyAnalogType analogTypeX, TJoyAnalogType analogTypeY,
                            const QString& name);
  void AddButtonIndicator(int joyNum, int button, const QString& name);
  void AddPOVIndicator(int joyNum, int povId, const QString& name);

  // Gives every axis indicator the dead zone (raw axis units).
  void UpdateConfig(int deadZone);
  // Refreshes every indicator in the order they were added.
  void Update();

  const std::vector<TIndicator*>& Indicators() const { return indicators_; }

  static constexpr int indicator2DWidth = 120;
  static constexpr int indicatorHeight = 120;
  static constexpr int indicator1DWidth = 40;
  static constexpr int spacing = 10;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Append(TIndicator* indicator, int width);
  void ArrangeIndicators();

  TPowerInput* Input;
  std::vector<TIndicator*> indicators_;  // children of the panel
};

}  // namespace pelicarto
