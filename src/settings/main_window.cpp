/*
 * Builds the tabs and buttons of the settings window and moves values between them and a TConfig.
 * The constructor creates the widgets and fills the screen mode list; the configuration is created
 * and loaded at the first show event, so config_ and GameController are null until then and the
 * click handlers check for that. ShowConfigValues copies the configuration into the widgets and
 * StoreWindowValues copies it back, with matching scales. Key bindings take another path: the
 * capture dialog works directly on GameController, and RefreshControlCaptions then renews the
 * button texts. Only zapiszkfg writes the file.
 */
#include "settings/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStandardItemModel>
#include <QStringDecoder>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <exception>

#include "settings/fonts.h"
#include "settings/get_key_window.h"
#include "shared/config/folders.h"

namespace pelicarto {
namespace {

constexpr int kBarHeight = 39;
constexpr int kHeaderHeight = 28;
// A row is 24 high in a pitch of 28, which leaves a gap of 4 between neighbouring buttons.
constexpr int kRowPitch = 28;
constexpr int kRowHeight = 24;
const char* const kTagProperty = "Tag";

// No layout manages these labels, so adjustSize is needed to fit the widget to its text. The
// parent owns the label.
QLabel* MakeLabel(const QString& text, QWidget* parent, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->move(left, top);
  label->adjustSize();
  return label;
}

// Both ends of the range are included. QSlider clamps later setValue calls to it, so a configured
// value outside the range shows as the nearest end.
QSlider* MakeSlider(const char* name, QWidget* parent, QRect place, int min, int max) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(QString::fromLatin1(name));
  slider->setGeometry(place);
  slider->setRange(min, max);
  slider->setTickPosition(QSlider::TicksBothSides);
  slider->setTickInterval(1);
  slider->setSingleStep(1);
  slider->setPageStep(2);
  return slider;
}

// The pair "\r\n" must go first: replacing single '\r' characters first would turn each Windows
// line end into two breaks. "a\r\nb\r\n" becomes "a\nb\n" and then "a\nb". Just one closing break
// is dropped, so an empty last line that was meant stays.
QString JoinLines(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

}  // namespace

// The mark is cut off before decoding, 3 bytes for UTF-8 and 2 for UTF-16, so it never reaches the
// text. Empty input matches no mark and gives an empty string.
QString DecodeReadMeText(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return JoinLines(QString::fromUtf8(bytes.mid(3)));
  if (bytes.startsWith("\xFF\xFE")) {
    // The whole text is decoded in one call, so the decoder has no state to carry over to a next
    // one.
    QStringDecoder decode(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
    return JoinLines(decode(bytes.mid(2)));
  }
  if (bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decode(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless);
    return JoinLines(decode(bytes.mid(2)));
  }
  // Without a mark the result depends on the machine: the same bytes can read differently under
  // another system encoding.
  QStringDecoder decode(QStringConverter::System, QStringConverter::Flag::Stateless);
  return JoinLines(decode(bytes));
}

TMain::TMain() : TMain(TOptions{}) {}

// A message box object or key window passed in the options is kept by reference or pointer, so it
// must outlive this window. The widgets get fixed positions, which is why the window size is fixed
// too.
TMain::TMain(TOptions options)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      modeSource_(std::move(options.graphicsModes)),
      messages_(options.messages != nullptr ? *options.messages : QtMessageBoxes()),
      keyWindow_(options.keyWindow) {
  setObjectName(QStringLiteral("Main"));
  setWindowTitle(QString::fromLatin1(kApplicationTitle));
  setFont(UiFont(13));
  setFixedSize(kClientWidth, kClientHeight);
  // There may be no screen at all, and then the position is left to the system. On an available
  // area 1920 wide the left edge is (1920 - 715) / 2 = 602 from the area's own left, which a side
  // panel can shift away from 0.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.left() + (area.width() - kClientWidth) / 2, area.top() + (area.height() - kClientHeight) / 2);
  }

  // The bottom bar.
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(0, kClientHeight - kBarHeight, kClientWidth, kBarHeight);
  Panel1->setFrameShape(QFrame::NoFrame);
  // A child widget does not paint its own background unless this is on; without it the Button
  // colour role below would have no visible effect.
  Panel1->setAutoFillBackground(true);
  Panel1->setBackgroundRole(QPalette::Button);
  btnanuluj = new QPushButton(QStringLiteral("Cancel"), Panel1);
  btnanuluj->setObjectName(QStringLiteral("btnanuluj"));
  btnanuluj->setGeometry(461, 6, 106, 25);
  btnanuluj->setAutoDefault(false);
  connect(btnanuluj, &QPushButton::clicked, this, [this] { CancelClick(); });
  btnok = new QPushButton(QStringLiteral("Save and exit"), Panel1);
  btnok->setObjectName(QStringLiteral("btnok"));
  btnok->setGeometry(573, 6, 134, 25);
  btnok->setAutoDefault(false);
  connect(btnok, &QPushButton::clicked, this, [this] { SaveAndExitClick(); });

  pgcMain = new QTabWidget(this);
  pgcMain->setObjectName(QStringLiteral("pgcMain"));
  pgcMain->setGeometry(0, 0, kClientWidth, kClientHeight - kBarHeight);

  // Read Me First
  tabReadMe = new QWidget;
  tabReadMe->setObjectName(QStringLiteral("tabReadMe"));
  memReadMe = new QPlainTextEdit(tabReadMe);
  memReadMe->setObjectName(QStringLiteral("memReadMe"));
  memReadMe->setReadOnly(true);
  memReadMe->setFrameShape(QFrame::NoFrame);
  memReadMe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memReadMe->setTabChangesFocus(false);
  memReadMe->setFont(FixedFont(15));
  auto* readMeLayout = new QVBoxLayout(tabReadMe);
  readMeLayout->setContentsMargins(5, 5, 5, 5);
  readMeLayout->addWidget(memReadMe);
  pgcMain->addTab(tabReadMe, QStringLiteral("Read Me First"));

  // Graphics
  tabGraphics = new QWidget;
  tabGraphics->setObjectName(QStringLiteral("tabGraphics"));
  MakeLabel(QStringLiteral("Screen size"), tabGraphics, 16, 18)->setObjectName(QStringLiteral("Label6"));
  cbGraphicsMode = new QComboBox(tabGraphics);
  cbGraphicsMode->setObjectName(QStringLiteral("cbGraphicsMode"));
  cbGraphicsMode->setGeometry(144, 15, 430, 24);
  cbGraphicsMode->setMaxVisibleItems(16);
  chfullscreen = new QCheckBox(QStringLiteral("Full screen"), tabGraphics);
  chfullscreen->setObjectName(QStringLiteral("chfullscreen"));
  chfullscreen->setGeometry(144, 55, 89, 17);
  // The Polish text says that colour depth and refresh rate do not matter in windowed mode.
  chfullscreen->setToolTip(
      QStringLiteral("w trybie okienkowym nie ma znaczenia g\u0142\u0119bia kolor\u00f3w i cz\u0119stotliwo\u015b\u0107"));
  MakeLabel(QStringLiteral("Visibility range"), tabGraphics, 16, 96)->setObjectName(QStringLiteral("Label3"));
  // This slider counts in tens: positions 2 to 13 stand for a visibility range of 20 to 130. The
  // brightness slider below holds its value unscaled.
  TrWidocznosc = MakeSlider("TrWidocznosc", tabGraphics, {144, 86, 430, 38}, 2, 13);
  MakeLabel(QStringLiteral("Screen brightness"), tabGraphics, 16, 143)->setObjectName(QStringLiteral("Label4"));
  TrJasnosc = MakeSlider("TrJasnosc", tabGraphics, {144, 130, 430, 36}, 2, 10);
  chGrass = new QCheckBox(QStringLiteral("Show grass and bushes on the ground (slower)"), tabGraphics);
  chGrass->setObjectName(QStringLiteral("chGrass"));
  chGrass->setGeometry(144, 179, 393, 17);
  // Help for new pilots, off unless chosen: the game's HUD stays as it always was.
  chFlightInstruments = new QCheckBox(QStringLiteral("Flight instruments"), tabGraphics);
  chFlightInstruments->setObjectName(QStringLiteral("chFlightInstruments"));
  chFlightInstruments->setGeometry(144, 205, 393, 17);
  chFlightInstruments->setToolTip(
      QStringLiteral("Labels on the shield, fuel and height gauges, and the vertical speed above the landing "
                     "indicator: green is slow enough to touch down, red is a crash"));
  pgcMain->addTab(tabGraphics, QStringLiteral("Graphics"));

  // Sound FX
  tabSound = new QWidget;
  tabSound->setObjectName(QStringLiteral("tabSound"));
  cbdzwiek = new QComboBox(tabSound);
  cbdzwiek->setObjectName(QStringLiteral("cbdzwiek"));
  cbdzwiek->setGeometry(16, 21, 313, 24);
  // The item index is the number stored as Sound.Output, so the order of these two entries is part
  // of the file format.
  cbdzwiek->addItems({QStringLiteral("No sound"), QStringLiteral("Directsound")});
  MakeLabel(QStringLiteral("Sound volume"), tabSound, 16, 72)->setObjectName(QStringLiteral("Label1"));
  // Volumes are also kept in tens: 0 to 25 here means 0 to 250 in the configuration.
  TrVolDzw = MakeSlider("TrVolDzw", tabSound, {136, 62, 375, 37}, 0, 25);
  MakeLabel(QStringLiteral("Music volume"), tabSound, 16, 126)->setObjectName(QStringLiteral("Label2"));
  TrVolMuz = MakeSlider("TrVolMuz", tabSound, {136, 117, 375, 38}, 0, 25);
  pgcMain->addTab(tabSound, QStringLiteral("Sound FX"));

  // Controls
  tabControls = new QWidget;
  tabControls->setObjectName(QStringLiteral("tabControls"));
  ButPrzywrocDomyslne = new QToolButton(tabControls);
  ButPrzywrocDomyslne->setObjectName(QStringLiteral("ButPrzywrocDomyslne"));
  ButPrzywrocDomyslne->setText(QStringLiteral("Set default controls"));
  ButPrzywrocDomyslne->setGeometry(9, 10, 305, 24);
  ButPrzywrocDomyslne->setFocusPolicy(Qt::NoFocus);
  connect(ButPrzywrocDomyslne, &QToolButton::clicked, this, [this] { DefaultControlsClick(); });
  // The joystick column: its dead zone, and the controller test next to the defaults button.
  ButControllerTest = new QToolButton(tabControls);
  ButControllerTest->setObjectName(QStringLiteral("ButControllerTest"));
  ButControllerTest->setText(QStringLiteral("Controller test"));
  ButControllerTest->setGeometry(320, 10, 150, 24);
  ButControllerTest->setFocusPolicy(Qt::NoFocus);
  connect(ButControllerTest, &QToolButton::clicked, this, [this] { ControllerTestClick(); });
  Label5 = MakeLabel(QStringLiteral("Joystick deadzone"), tabControls, 17, 48);
  Label5->setObjectName(QStringLiteral("Label5"));
  trDeadZone = MakeSlider("trDeadZone", tabControls, {136, 38, 513, 37}, 0, 100);
  klawskrol = new QScrollArea(tabControls);
  klawskrol->setObjectName(QStringLiteral("klawskrol"));
  klawskrol->setGeometry(3, 88, 701, 315);
  klawskrol->setFrameShape(QFrame::NoFrame);
  // The content keeps the size that BuildControlList gives it instead of being fitted to the
  // viewport; that is what makes a long list scroll.
  klawskrol->setWidgetResizable(false);
  klawskrol->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  klawskrol->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  klawskrol->verticalScrollBar()->setTracking(true);
  // Wheel events over the list end up at the viewport, because the labels and buttons in it do not
  // use them. The filter has to sit there to set the scrolling distance.
  klawskrol->viewport()->installEventFilter(this);
  klawskrolContent = new QWidget;
  klawskrolContent->setObjectName(QStringLiteral("klawskrolContent"));
  // The vertical bar is always visible and the horizontal one is off, so the content must leave
  // room for the bar or its right edge could not be reached. With a bar 16 wide the content gets
  // 701 - 16 = 685.
  const int contentWidth = klawskrol->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, klawskrol);
  klawskrolContent->resize(contentWidth, kHeaderHeight);
  ControlsHeader = new QHeaderView(Qt::Horizontal, klawskrolContent);
  ControlsHeader->setObjectName(QStringLiteral("ControlsHeader"));
  // The model has no rows, just the three captions. setModel does not take ownership, so the
  // header is made its parent.
  auto* headerModel = new QStandardItemModel(0, 3, ControlsHeader);
  headerModel->setHorizontalHeaderLabels(
      {QStringLiteral("Control name"), QStringLiteral("Joystick"), QStringLiteral("Keyboard")});
  headerModel->setHeaderData(0, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
  headerModel->setHeaderData(1, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
  headerModel->setHeaderData(2, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
  ControlsHeader->setModel(headerModel);
  ControlsHeader->setSectionsClickable(false);
  ControlsHeader->setSectionResizeMode(QHeaderView::Fixed);
  ControlsHeader->setStretchLastSection(false);
  ControlsHeader->setHighlightSections(false);
  ControlsHeader->setGeometry(0, 0, contentWidth, kHeaderHeight);
  // The content widget was made without a parent; from here on the scroll area owns it.
  klawskrol->setWidget(klawskrolContent);
  pgcMain->addTab(tabControls, QStringLiteral("Controls"));

  if (keyWindow_ == nullptr) keyWindow_ = new TGetKeyWindow(this, nullptr, SteadyTimerClock(), messages_);

  FormCreate();
}

TMain::~TMain() = default;

void TMain::FormCreate() {
  FillDisplayModes();
}

// GraphicsModes_ and the combo box are filled in the same order, so an index in one is valid in
// the other; SelectConfiguredMode and StoreWindowValues rely on this.
void TMain::FillDisplayModes() {
  GraphicsModes_ = modeSource_ ? modeSource_() : TGraphicsModeList{};
  cbGraphicsMode->clear();
  for (const auto& mode : GraphicsModes_) cbGraphicsMode->addItem(QString::fromStdString(mode.visual));
  // Qt selects the first item when items are added to an empty combo box. This undoes it until the
  // configured mode is known.
  cbGraphicsMode->setCurrentIndex(-1);
}

void TMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events come again when a hidden window is shown once more. Without the flag the
  // configuration would be reloaded over unsaved edits and a second set of rows would be built.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

// The order matters: GameController points into config_, so it is set as soon as the object
// exists, and wczytajkfg already uses it. The header sections must have their widths before
// BuildControlList reads them.
void TMain::FormShow() {
  config_ = std::make_unique<TConfig>(GetConfigFileName());
  config_->JsonHeader = kConfigHeader;
  GameController = &config_->GameController;
  GameController->SetInput(&keyWindow_->PowerInput1());
  config_->PrepareControls();
  config_->SetDefaults();
  wczytajkfg();

  // Header: the name column takes what the two fixed columns leave.
  ControlsHeader->resizeSection(0, klawskrol->width() - 415);
  ControlsHeader->resizeSection(1, 200);
  ControlsHeader->resizeSection(2, 200);

  BuildControlList();
  LoadReadMe();
  pgcMain->setCurrentWidget(tabReadMe);
}

// Adds one label and two buttons for each control and must run once. The loop stops at the smaller
// of Count() and kGameControlCount, which keeps the index inside the widget arrays.
void TMain::BuildControlList() {
  QFont bold = font();
  bold.setBold(true);
  const int headerHeight = ControlsHeader->height();
  // With no controls the content stays just as high as the header.
  int bottom = headerHeight;
  for (int i = 0; i < GameController->Count() && i < kGameControlCount; ++i) {
    // With a header height of 28, row 0 starts at 33 and row 2 at 28 * 2 + 28 + 5 = 89.
    const int top = kRowPitch * i + headerHeight + 5;
    auto* label = new QLabel(QString::fromStdString(GameController->Control(i).name), klawskrolContent);
    label->setObjectName(QStringLiteral("ControlLabel%1").arg(i));
    label->setGeometry(10, top, ControlsHeader->sectionSize(0) - 2, kRowHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    label->show();
    klawisze_labele[static_cast<std::size_t>(i)] = label;

    // Column 0 the keyboard, under "Keyboard"; column 1 the joystick, under "Joystick". The tag
    // says both: the capture type (column) times 1000, plus the control.
    for (int column = 0; column < 2; ++column) {
      auto* button = new QToolButton(klawskrolContent);
      button->setObjectName((column == 0 ? QStringLiteral("KeyButton%1") : QStringLiteral("JoyButton%1")).arg(i));
      // Column 0 starts at 701 - 215 = 486 and column 1 at 701 - 415 = 286, so the keyboard button
      // is the right-hand one although its column number is lower. Both fall under the matching
      // header sections.
      button->setGeometry(klawskrol->width() - (column == 0 ? 215 : 415), top, 195, kRowHeight);
      button->setAutoRaise(true);
      button->setFont(bold);
      button->setFocusPolicy(Qt::NoFocus);
      // The joystick button of control 7 gets 1007, which BindingButtonClick splits into 1 and 7.
      // This holds as long as there are fewer than 1000 controls.
      const int tag = i + 1000 * column;
      button->setProperty(kTagProperty, tag);
      connect(button, &QToolButton::clicked, this, [this, tag] { BindingButtonClick(tag); });
      button->show();
      klawisze_zmien[static_cast<std::size_t>(column)][static_cast<std::size_t>(i)] = button;
    }
    bottom = top + kRowHeight;
  }
  // The scroll range follows from this height. With 20 controls the last row starts at 565 and the
  // content is 589 high, against a scroll area of 315.
  klawskrolContent->resize(klawskrolContent->width(), bottom);
  RefreshControlCaptions();
}

// Needs config_ to exist. The defaults are set again after an exception because loading may have
// changed some values before it failed. Both outcomes go on to update the widgets.
void TMain::wczytajkfg() {
  try {
    config_->LoadConfig();
  } catch (...) {
    // A missing or damaged file: start from the defaults, silently.
    config_->SetDefaults();
  }
  ShowConfigValues();
}

// The window's values reach config_ before the write, so they stay there even when the write
// fails. config_ must exist.
bool TMain::zapiszkfg() {
  try {
    StoreWindowValues();
    config_->SaveConfig();
    return true;
  } catch (const std::exception& e) {
    messages_.ShowMessage(this, QStringLiteral("Error while saving config file"), QString::fromStdString(e.what()));
    return false;
  }
}

// A mode matches when size, colour depth and refresh rate are all equal, and the first match wins.
// If the file asks for 75 Hz and the list has that size with 60 Hz alone, the last entry of the
// list is selected, and a later save stores that one.
void TMain::SelectConfiguredMode() {
  if (GraphicsModes_.empty()) {
    cbGraphicsMode->setCurrentIndex(-1);
    return;
  }
  const TScreenConfig& screen = config_->Screen;
  for (std::size_t i = 0; i < GraphicsModes_.size(); ++i) {
    const TGraphicsMode& m = GraphicsModes_[i];
    if (m.x == screen.Width && m.y == screen.Height && m.bpp == screen.BPP && m.hz == screen.Hz) {
      cbGraphicsMode->setCurrentIndex(static_cast<int>(i));
      return;
    }
  }
  // The empty list was handled above, so the index is at least 0.
  cbGraphicsMode->setCurrentIndex(static_cast<int>(GraphicsModes_.size()) - 1);
}

// Integer division picks the slider position: a volume of 87 shows as 8, which StoreWindowValues
// turns into 80.
void TMain::ShowConfigValues() {
  SelectConfiguredMode();
  chfullscreen->setChecked(config_->Screen.FullScreen);
  const int output = config_->Sound.Output;
  // An output number without an entry in the box shows as no selection.
  cbdzwiek->setCurrentIndex(output == 0 || output == 1 ? output : -1);
  TrVolDzw->setValue(config_->Sound.SoundVolume / 10);
  TrVolMuz->setValue(config_->Sound.MusicVolume / 10);
  TrWidocznosc->setValue(config_->Display.VisibilityRange / 10);
  TrJasnosc->setValue(config_->Display.Brightness);
  chGrass->setChecked(config_->Display.ShowGrass);
  chFlightInstruments->setChecked(config_->Extensions.FlightInstruments);
  trDeadZone->setValue(GameController->DeadZone());
  RefreshControlCaptions();
}

// Runs before a save and also before the capture dialog opens, so that the dialog works with the
// dead zone now on the slider. Key bindings are not touched, as they are already in
// GameController.
void TMain::StoreWindowValues() {
  // With no mode to choose from, the screen keeps what the file said.
  const int mode = cbGraphicsMode->currentIndex();
  if (mode >= 0 && mode < static_cast<int>(GraphicsModes_.size())) {
    const TGraphicsMode& m = GraphicsModes_[static_cast<std::size_t>(mode)];
    config_->Screen.Width = m.x;
    config_->Screen.Height = m.y;
    config_->Screen.BPP = m.bpp;
    config_->Screen.Hz = m.hz;
  }
  config_->Screen.FullScreen = chfullscreen->isChecked();
  config_->Sound.Output = cbdzwiek->currentIndex();
  config_->Sound.SoundVolume = TrVolDzw->value() * 10;
  config_->Sound.MusicVolume = TrVolMuz->value() * 10;
  config_->Display.VisibilityRange = TrWidocznosc->value() * 10;
  config_->Display.Brightness = TrJasnosc->value();
  config_->Display.ShowGrass = chGrass->isChecked();
  config_->Extensions.FlightInstruments = chFlightInstruments->isChecked();
  GameController->SetDeadZone(trDeadZone->value());
}

// wczytajkfg calls this at the first show before any button exists, so null entries are skipped;
// BuildControlList calls it again once the rows are there.
void TMain::RefreshControlCaptions() {
  for (int i = 0; i < kGameControlCount && i < GameController->Count(); ++i) {
    const TGameControl& control = GameController->Control(i);
    if (QToolButton* button = klawisze_zmien[0][static_cast<std::size_t>(i)])
      button->setText(QString::fromStdString(control.GetKeyAsString()));
    if (QToolButton* button = klawisze_zmien[1][static_cast<std::size_t>(i)])
      button->setText(QString::fromStdString(control.GetJoyAsString()));
  }
}

// The name is relative, so the file is looked for in the current directory, which need not be the
// program's own.
void TMain::LoadReadMe() {
  QFile file(QStringLiteral("ReadMe.txt"));
  QString error;
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.readAll();
    // readAll cannot report a failure itself and may return part of the file; the error state
    // decides whether the text is shown or the message below.
    if (file.error() == QFileDevice::NoError) {
      memReadMe->setPlainText(DecodeReadMeText(bytes));
      return;
    }
  }
  memReadMe->setPlainText(
      QStringLiteral("There should be the ReadMe file in here but it looks like someone removed it or there is "
                     "no privilige to load it from current directory.\nLoading error: ") +
      file.errorString());
}

// If the window was never shown there is no configuration, and it closes without saving.
void TMain::SaveAndExitClick() {
  // After a failed save the window stays open with every edit in place, so that the user can
  // mend the cause and save again (or leave with "Cancel").
  if (config_ && !zapiszkfg()) return;
  close();
}

// Edits that are already in config_ go away with the window.
void TMain::CancelClick() {
  close();
}

// Tag 1007 starts the change with column 1 and control 7. The captions are renewed when
// StartControlChange returns; if it throws, they keep their texts and the error is shown instead
// of escaping into Qt's event loop.
void TMain::BindingButtonClick(int tag) {
  if (!config_) return;
  try {
    StoreWindowValues();
    keyWindow_->GameController = GameController;
    keyWindow_->StartControlChange(tag / 1000, tag % 1000);
    RefreshControlCaptions();
  } catch (const std::exception& e) {
    messages_.ShowMessage(this, QString::fromLatin1(kApplicationTitle), QString::fromStdString(e.what()));
  }
}

// The current slider values are stored first, so the test sees the dead zone the user has just
// set.
void TMain::ControllerTestClick() {
  if (!config_) return;
  StoreWindowValues();
  keyWindow_->GameController = GameController;
  keyWindow_->ShowControllerTest();
}

// Changes the configuration in memory; the file follows with the next save.
void TMain::DefaultControlsClick() {
  if (!config_) return;
  config_->SetDefaultControls();
  RefreshControlCaptions();
}

// One notch of a usual wheel gives 120, which moves the list by 120 pixels, a little over four
// rows. Turning up gives a positive delta, hence the minus, and the bar clamps the result.
// Returning true keeps the scroll area from scrolling a second time for the same event.
bool TMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == klawskrol->viewport() && event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<const QWheelEvent*>(event);
    QScrollBar* bar = klawskrol->verticalScrollBar();
    bar->setValue(bar->value() - wheel->angleDelta().y());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace pelicarto
