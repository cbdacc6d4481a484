#pragma once

// The settings program's main window: four tabs (the read-me text, graphics, sound, controls)
// over a bar with "Cancel" and "Save and exit". It edits the configuration file shared with
// the game; nothing is written before "Save and exit".

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "settings/graphics_modes.h"
#include "settings/message_boxes.h"
#include "shared/config/config.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QHeaderView;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSlider;
class QTabWidget;
class QToolButton;

namespace pelicarto {

class TGetKeyWindow;

// The text written as the configuration file's header.
inline constexpr const char* kConfigHeader = "Pelicarto configuration file";

// Reads "ReadMe.txt" text: a byte-order mark selects UTF-8 or UTF-16, otherwise the system's
// encoding is used. Lines are joined with '\n'; a closing line break adds no empty line.
QString DecodeReadMeText(const QByteArray& bytes);

class TMain : public QWidget {
  Q_OBJECT

 public:
  struct TOptions {
    std::function<TGraphicsModeList()> graphicsModes = GetGraphicsModes;
    TMessageBoxes* messages = nullptr;  // null: real message boxes
    TGetKeyWindow* keyWindow = nullptr;  // null: the window makes its own capture dialog
  };

  explicit TMain(TOptions options);
  TMain();
  ~TMain() override;

  // Loads the configuration file into the configuration (defaults on any error).
  void wczytajkfg();
  // Stores the window's values and saves the file; errors are shown in a message box.
  // Returns whether the file was saved.
  bool zapiszkfg();

  TConfig* Config() const { return config_.get(); }
  const TGraphicsModeList& GraphicsModes() const { return GraphicsModes_; }
  TGetKeyWindow& KeyWindow() const { return *keyWindow_; }

  static constexpr int kClientWidth = 715;
  static constexpr int kClientHeight = 476;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  // "Save and exit": saves and closes; after a failed save the window stays open.
  void SaveAndExitClick();
  void CancelClick();
  // A binding's key or joystick button: tag = control + 1000 x column (0 keyboard, 1 joystick).
  void BindingButtonClick(int tag);
  // "Set default controls": the default keys; the joystick halves stay.
  void DefaultControlsClick();
  void ControllerTestClick();
  void StoreWindowValues();
  void ShowConfigValues();
  void FillDisplayModes();
  void RefreshControlCaptions();
  void LoadReadMe();
  void SelectConfiguredMode();
  void BuildControlList();

  std::function<TGraphicsModeList()> modeSource_;
  TMessageBoxes& messages_;
  TGetKeyWindow* keyWindow_;
  bool shown_ = false;

  TGraphicsModeList GraphicsModes_;
  TGameController* GameController = nullptr;
  std::unique_ptr<TConfig> config_;
  std::array<QLabel*, kGameControlCount> klawisze_labele{};
  std::array<std::array<QToolButton*, kGameControlCount>, 2> klawisze_zmien{};

  QFrame* Panel1;
  QPushButton* btnanuluj;
  QPushButton* btnok;
  QTabWidget* pgcMain;
  QWidget* tabReadMe;
  QPlainTextEdit* memReadMe;
  QWidget* tabGraphics;
  QComboBox* cbGraphicsMode;
  QCheckBox* chfullscreen;
  QSlider* TrWidocznosc;
  QSlider* TrJasnosc;
  QCheckBox* chGrass;
  QCheckBox* chFlightInstruments;
  QWidget* tabSound;
  QComboBox* cbdzwiek;
  QSlider* TrVolDzw;
  QSlider* TrVolMuz;
  QWidget* tabControls;
  QToolButton* ButPrzywrocDomyslne;
  QToolButton* ButControllerTest;
  QLabel* Label5;
  QSlider* trDeadZone;
  QScrollArea* klawskrol;
  QWidget* klawskrolContent;
  QHeaderView* ControlsHeader;
};

}  // namespace pelicarto
