/*
 * Drives the settings window as a user would, with real clicks and key presses, and judges it by
 * its widgets and by the config file it leaves behind. The shared fixture gives a test its own
 * config home and current folder, writes a config file when the test needs one, opens the window
 * on a fixed list of display modes, and reads the file back afterwards as JSON or raw bytes. The
 * key capture dialog runs on a manual clock and messages go to a recorder, so nothing waits for a
 * person. One test carries a saved binding on into the game's own config and input classes to
 * prove that both sides agree on it.
 */
#include "settings/main_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <unistd.h>

#include <SDL.h>

#include "settings/controller_panel.h"
#include "settings/get_key_window.h"
#include "settings/qt_test_support.h"
#include "shared/config/folders.h"
#include "shared/input/power_input.h"
#include "shared/input/scan_codes.h"
#include "shared/input/scripted_input.h"
#include "shared/test_support.h"

namespace pelicarto {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Makes a folder the current directory for the lifetime of the object.
class TScopedCwd {
 public:
  // The old folder is stored by the initialiser before the body changes the current one; the other
  // way round the destructor would restore the wrong place. Copying is deleted because a copy
  // would switch the folder back a second time, at its own end of life.
  explicit TScopedCwd(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  TScopedCwd(const TScopedCwd&) = delete;
  TScopedCwd& operator=(const TScopedCwd&) = delete;
  ~TScopedCwd() { fs::current_path(old_); }

 private:
  fs::path old_;
};

// The modes are given out of order on purpose. The tests rely on the built list having 800 x 600
// at index 0 and 1280 x 1024 at index 3, the last of four.
TGraphicsModeList TestModes() {
  return BuildGraphicsModes({{1024, 768, 32, 60, {}}, {800, 600, 32, 60, {}}, {1280, 1024, 32, 75, {}},
                             {1024, 768, 16, 60, {}}});
}

// A file as a user might have saved it, in the order and layout the program writes.
json SavedFile() {
  // Two bindings differ from the rest so that tests can tell file values from defaults: the rocket
  // control has Space where its default is S, and control 0 has joystick button 5 while the others
  // have -1, no button.
  json controls = json::array();
  for (int i = 0; i < kGameControlCount; ++i) {
    controls.push_back({{"Key", i == kCtlShootRocket ? DIK_SPACE : GameControlDefault(i).key},
                        {"Joy",
                         {{"JoyNum", 0},
                          {"AnalogType", 0},
                          {"ControlType", i == 0 ? 2 : 0},
                          {"Button", i == 0 ? 5 : -1},
                          {"POVid", -1},
                          {"POVValue", -1},
                          {"Inverse", false}}}});
  }
  json file = json::object();
  // The numbers are picked to survive a round trip through the sliders: volumes and visibility are
  // multiples of 10, so music 120 shows as 12 and is saved as 120 again, while brightness 5 is
  // shown as it is.
  file["Screen"] = {{"Width", 800}, {"Height", 600}, {"BPP", 32}, {"Hz", 60}, {"FullScreen", true}};
  file["Sound"] = {{"Output", 0}, {"MusicVolume", 120}, {"SoundVolume", 70}};
  file["Display"] = {{"Brightness", 5}, {"VisibilityRange", 60}, {"DefaultCamera", 1}, {"ShowGrass", true}};
  file["GameController"] = {{"ControlList", controls}, {"DeadZone", 10}};
  // The window has no widget for these values in the tests; they are here to prove that a save
  // hands them on unchanged.
  file["SandboxSettings"] = {{"mapSize", 3},         {"terrainHeight", 4}, {"difficultyLevel", 20},
                             {"windStrength", 0},    {"gravity", 2},       {"airDensity", 3},
                             {"fightersCount", 0},   {"landfieldsCount", 2}, {"survivorsCount", 3},
                             {"turretsCount", 1}};
  return file;
}

// Members are public because the case tables hold lambdas that reach the helpers through a
// MainWindowTest reference, which protected access would forbid in a derived test class.
class MainWindowTest : public ::testing::Test {
 public:
  // Both scoped members read the paths of the temporary folders, which works because the folders
  // are declared, and so built, before them.
  MainWindowTest()
      : configHome_("XDG_CONFIG_HOME", home_.path().string()), cwd_(gameFolder_.path()) {}

  // The name is asked for again at each call instead of being kept, so it follows XDG_CONFIG_HOME
  // when a test points that at another folder.
  fs::path ConfigFile() const { return GetConfigFileName(); }

  void WriteConfig(const json& file) {
    // In a fresh config home the parent folder does not exist yet; when it already does, this call
    // does nothing.
    fs::create_directories(ConfigFile().parent_path());
    test::WriteAll(ConfigFile(), file.dump());
  }
  json ReadConfig() const { return json::parse(test::ReadAll(ConfigFile())); }

  // Creates and shows the window (its configuration is read when it is first shown).
  TMain& Open(TGraphicsModeList modes = TestModes()) {
    TMain::TOptions options;
    // The list is captured by value, so the callback stays usable after Open has returned and its
    // parameter is gone.
    options.graphicsModes = [modes] { return modes; };
    options.messages = &messages;
    keyWindow = std::make_unique<TGetKeyWindow>(nullptr, nullptr, clock, messages);
    options.keyWindow = keyWindow.get();
    window = std::make_unique<TMain>(options);
    window->show();
    // EXPECT is used since the ASSERT macros need a function that returns void. A window that
    // never shows is reported here, and the test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return *window;
  }

  // Looks the widget up by object name and C++ type together, so a widget of the right name but
  // another type counts as missing. The failure names the widget, yet null is still returned, and
  // a caller that goes on to use the pointer must reckon with that.
  template <typename T>
  T* Find(const char* name) const {
    T* w = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  int Slider(const char* name) const { return Find<QSlider>(name)->value(); }
  // The temporary byte array made from the name lives until the full expression ends, so the
  // pointer passed to Find is valid during the search.
  QToolButton* KeyButton(int i) const { return Find<QToolButton>(QStringLiteral("KeyButton%1").arg(i).toLatin1()); }
  QToolButton* JoyButton(int i) const { return Find<QToolButton>(QStringLiteral("JoyButton%1").arg(i).toLatin1()); }

  void Click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // A hidden window is the sign that the save was accepted: after a failed one the window stays
  // visible, so this helper suits successful saves.
  void SaveAndExit() {
    Click(Find<QPushButton>("btnok"));
    EXPECT_FALSE(window->isVisible());
  }

  // Clicks a key button and presses `key` in the capture dialog.
  void AssignKey(int control, Qt::Key key) {
    // The steps must be registered before the click at the end, because that click opens a modal
    // dialog and does not return until the dialog has closed.
    test::WhenModalOpens(*keyWindow, [&] {
      keyWindow->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(keyWindow.get()));
      QTest::keyPress(keyWindow.get(), key);
      // Time is moved by hand and the capture timer's idle step is called directly, so the dialog
      // reads the key without waiting for the real clock.
      clock.Advance(16'667);
      keyWindow->CaptureTimer().Idle();
    });
    Click(KeyButton(control));
  }

  // Declaration order matters in both directions. Folders come before the environment and current
  // folder that point into them, so at the end those are restored before the folders go. The
  // window comes last and is destroyed first, while the key window, clock and recorder it works
  // with still exist.
  test::TTempFolder home_;
  test::TTempFolder gameFolder_;
  test::TScopedEnv configHome_;
  TScopedCwd cwd_;
  test::TManualClock clock;
  test::TMessageRecorder messages;
  std::unique_ptr<TGetKeyWindow> keyWindow;
  std::unique_ptr<TMain> window;
};

TEST_F(MainWindowTest, FirstRunShowsTheDefaultsAndSavesACompleteFile) {
  // Guards the premise of the test: were a file already there, the values below would not be
  // defaults.
  ASSERT_FALSE(fs::exists(ConfigFile()));
  TMain& w = Open();
  EXPECT_EQ(w.windowTitle(), "Pelicarto: Configuration");
  EXPECT_EQ(w.size(), QSize(715, 476));
  EXPECT_EQ(Find<QTabWidget>("pgcMain")->currentWidget(), Find<QWidget>("tabReadMe"));

  for (int i = 0; i < kGameControlCount; ++i) {
    EXPECT_EQ(Find<QLabel>(QStringLiteral("ControlLabel%1").arg(i).toLatin1())->text().toStdString(),
              GameControlDefault(i).name);
    EXPECT_EQ(KeyButton(i)->text().toStdString(), GetKeyName(GameControlDefault(i).key)) << i;
  }
  EXPECT_EQ(KeyButton(0)->text(), "Arrow Left");
  // Volume and visibility sliders count in tens: 25 here is saved below as 250, and 9 as 90.
  EXPECT_EQ(Slider("TrVolDzw"), 25);
  EXPECT_EQ(Slider("TrVolMuz"), 25);
  EXPECT_EQ(Slider("TrWidocznosc"), 9);
  EXPECT_EQ(Slider("TrJasnosc"), 2);  // the default 0 is below the slider's range
  EXPECT_EQ(Find<QComboBox>("cbdzwiek")->currentText(), "Directsound");
  EXPECT_FALSE(Find<QCheckBox>("chfullscreen")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("chGrass")->isChecked());
  auto* modes = Find<QComboBox>("cbGraphicsMode");
  ASSERT_EQ(modes->count(), 4);
  // With no saved mode to match, the last entry of the list is chosen, and the save below writes
  // that mode out in full.
  EXPECT_EQ(modes->currentIndex(), 3);
  EXPECT_EQ(modes->currentText(), "1280 x 1024     32 bpp      75 Hz");

  SaveAndExit();
  EXPECT_TRUE(messages.shown.empty());
  const json file = ReadConfig();
  EXPECT_EQ(file["Header"], kConfigHeader);
  EXPECT_EQ(file["Screen"], json({{"Width", 1280}, {"Height", 1024}, {"BPP", 32}, {"Hz", 75}, {"FullScreen", false}}));
  EXPECT_EQ(file["Sound"], json({{"Output", 1}, {"MusicVolume", 250}, {"SoundVolume", 250}}));
  // Brightness shows that a save writes what the widgets hold and not what was loaded: the default
  // 0 was raised to 2 by the slider, and 2 goes into the file.
  EXPECT_EQ(file["Display"],
            json({{"Brightness", 2}, {"VisibilityRange", 90}, {"DefaultCamera", 1}, {"ShowGrass", false}}));
  EXPECT_EQ(file["GameController"]["DeadZone"], 0);
  // The literal 19 pins the length of the saved list separately from kGameControlCount, so a
  // change of that constant does not pass unnoticed.
  ASSERT_EQ(file["GameController"]["ControlList"].size(), 19u);
  for (int i = 0; i < kGameControlCount; ++i)
    EXPECT_EQ(file["GameController"]["ControlList"][i]["Key"], GameControlDefault(i).key) << i;
  EXPECT_EQ(file["SandboxSettings"]["difficultyLevel"], 5);
}

TEST_F(MainWindowTest, ValuesFromTheFileAreShownClampedAndSavedAsShown) {
  // A case changes one copy of the saved file, then states what the window must show and what must
  // be written back. The two differ in scale, so both are spelled out.
  struct TCase {
    const char* name;
    std::function<void(json&)> edit;
    std::function<void(MainWindowTest&)> shown;
    std::function<void(const json&)> saved;
  };
  // Visibility 95 loses its remainder and shows as 9, saved as 90; 500 would be 50 but stops at
  // the slider's end, 13, saved as 130.
  const TCase cases[] = {
      {"visibility 95", [](json& f) { f["Display"]["VisibilityRange"] = 95; },
       [](MainWindowTest& t) { EXPECT_EQ(t.Slider("TrWidocznosc"), 9); },
       [](const json& f) { EXPECT_EQ(f["Display"]["VisibilityRange"], 90); }},
      {"visibility 500", [](json& f) { f["Display"]["VisibilityRange"] = 500; },
       [](MainWindowTest& t) { EXPECT_EQ(t.Slider("TrWidocznosc"), 13); },
       [](const json& f) { EXPECT_EQ(f["Display"]["VisibilityRange"], 130); }},
      {"output 2", [](json& f) { f["Sound"]["Output"] = 2; },
       [](MainWindowTest& t) {
         // Output 2 matches no entry of the box, so nothing is selected, and the index -1 itself
         // is what gets saved.
         EXPECT_EQ(t.Find<QComboBox>("cbdzwiek")->currentIndex(), -1);
         EXPECT_EQ(t.Find<QComboBox>("cbdzwiek")->currentText(), "");
       },
       [](const json& f) { EXPECT_EQ(f["Sound"]["Output"], -1); }},
      {"volumes and brightness out of range",
       [](json& f) {
         // These values go past both ends of their ranges: -15 rises to 0, while 999, 40 and 150
         // come down to 250, 10 and 100 in the saved file.
         f["Sound"]["SoundVolume"] = -15;
         f["Sound"]["MusicVolume"] = 999;
         f["Display"]["Brightness"] = 40;
         f["GameController"]["DeadZone"] = 150;
       },
       [](MainWindowTest& t) {
         EXPECT_EQ(t.Slider("TrVolDzw"), 0);
         EXPECT_EQ(t.Slider("TrVolMuz"), 25);
         EXPECT_EQ(t.Slider("TrJasnosc"), 10);
       },
       [](const json& f) {
         EXPECT_EQ(f["Sound"]["SoundVolume"], 0);
         EXPECT_EQ(f["Sound"]["MusicVolume"], 250);
         EXPECT_EQ(f["Display"]["Brightness"], 10);
         EXPECT_EQ(f["GameController"]["DeadZone"], 100);
       }},
      {"a mode the display does not offer", [](json& f) { f["Screen"]["Width"] = 1600; },
       [](MainWindowTest& t) { EXPECT_EQ(t.Find<QComboBox>("cbGraphicsMode")->currentIndex(), 3); },
       [](const json& f) {
         // Width 1600 with the file's height 600 matches no mode, so the last one replaces the
         // size, depth and rate together. FullScreen is a separate box and keeps the file's true.
         EXPECT_EQ(f["Screen"], json({{"Width", 1280}, {"Height", 1024}, {"BPP", 32}, {"Hz", 75}, {"FullScreen", true}}));
       }},
      {"every value as saved",
       [](json&) {},
       [](MainWindowTest& t) {
         EXPECT_EQ(t.Find<QComboBox>("cbGraphicsMode")->currentIndex(), 0);
         EXPECT_TRUE(t.Find<QCheckBox>("chfullscreen")->isChecked());
         EXPECT_TRUE(t.Find<QCheckBox>("chGrass")->isChecked());
         EXPECT_EQ(t.Find<QComboBox>("cbdzwiek")->currentText(), "No sound");
         EXPECT_EQ(t.Slider("TrVolDzw"), 7);
         EXPECT_EQ(t.Slider("TrVolMuz"), 12);
         EXPECT_EQ(t.Slider("TrWidocznosc"), 6);
         EXPECT_EQ(t.Slider("TrJasnosc"), 5);
         EXPECT_EQ(t.Slider("trDeadZone"), 10);
         EXPECT_EQ(t.KeyButton(kCtlShootRocket)->text(), "Space");
       },
       [](const json& f) {
         json expected = SavedFile();
         expected["Header"] = kConfigHeader;
         // Comparing whole documents also catches an extra section or a lost field that checks on
         // single values would miss.
         EXPECT_EQ(f, expected);  // the sandbox and the joystick halves pass through
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting again from a fresh copy keeps one case's edit out of the next; the file on disk is
    // overwritten in the same way.
    json file = SavedFile();
    c.edit(file);
    WriteConfig(file);
    Open();
    c.shown(*this);
    SaveAndExit();
    EXPECT_TRUE(messages.shown.empty());
    c.saved(ReadConfig());
  }
}

// The flight instruments are an extension: off by default, and a file saved with them off is the
// file the program always wrote, byte for byte.
TEST_F(MainWindowTest, FlightInstrumentsAreOffByDefaultAndSavedOnlyWhenOn) {
  Open();
  auto* box = Find<QCheckBox>("chFlightInstruments");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "Flight instruments");
  EXPECT_FALSE(box->isChecked());
  // On the Graphics tab, under the grass box and clear of the other controls.
  EXPECT_EQ(box->parentWidget(), Find<QWidget>("tabGraphics"));
  const QRect grass = Find<QCheckBox>("chGrass")->geometry();
  EXPECT_EQ(box->geometry().left(), grass.left());
  EXPECT_GT(box->geometry().top(), grass.bottom());
  // Direct children share one parent, so their rectangles use the same coordinates and can be
  // compared. Deeper widgets have positions relative to another parent and would give false
  // overlaps.
  for (QWidget* other : Find<QWidget>("tabGraphics")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other == box) continue;
    EXPECT_FALSE(other->geometry().intersects(box->geometry())) << other->objectName().toStdString();
  }
  SaveAndExit();
  const std::string plain = test::ReadAll(ConfigFile());
  // Off is expressed by the section being absent, not by a stored false, which is what keeps the
  // file identical to the plain one.
  EXPECT_EQ(plain.find("Extensions"), std::string::npos);

  // Left off: saved again unchanged.
  Open();
  EXPECT_FALSE(Find<QCheckBox>("chFlightInstruments")->isChecked());
  SaveAndExit();
  EXPECT_EQ(test::ReadAll(ConfigFile()), plain);

  // On: the file gains the section at its end and nothing else changes.
  Open();
  Find<QCheckBox>("chFlightInstruments")->setChecked(true);
  SaveAndExit();
  const std::string on = test::ReadAll(ConfigFile());
  // The closing brace of the plain text is cut off and the section with a new brace put in its
  // place, so {"A":1} would become {"A":1,"Extensions":{...}}. This holds because the file ends
  // exactly at that brace, without a line break.
  EXPECT_EQ(on, plain.substr(0, plain.size() - 1) + R"(,"Extensions":{"FlightInstruments":true}})");

  // Shown from the file, and switched off again gives the plain file back.
  Open();
  EXPECT_TRUE(Find<QCheckBox>("chFlightInstruments")->isChecked());
  Find<QCheckBox>("chFlightInstruments")->setChecked(false);
  SaveAndExit();
  EXPECT_EQ(test::ReadAll(ConfigFile()), plain);

  // "Cancel" keeps the file as it was.
  Open();
  Find<QCheckBox>("chFlightInstruments")->setChecked(true);
  Click(Find<QPushButton>("btnanuluj"));
  EXPECT_EQ(test::ReadAll(ConfigFile()), plain);
}

TEST_F(MainWindowTest, ADamagedFileGivesDefaultsSilently) {
  json file = SavedFile();
  // One missing field is enough for the file to count as damaged; no syntax error is needed.
  file["Display"].erase("Brightness");
  WriteConfig(file);
  Open();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(Slider("TrVolDzw"), 25);      // sound: back to the defaults
  EXPECT_EQ(Slider("TrWidocznosc"), 9);
  // Index 0 is the file's 800 x 600, whereas the default choice would be index 3. The file's Space
  // for the rocket control, on the other hand, is lost and its default S returns.
  EXPECT_EQ(Find<QComboBox>("cbGraphicsMode")->currentIndex(), 0);  // the screen read before the fault stays
  EXPECT_EQ(KeyButton(kCtlShootRocket)->text(), "S");
}

TEST_F(MainWindowTest, CancelAndTheCloseBoxLeaveTheFileAlone) {
  WriteConfig(SavedFile());
  // Raw bytes are kept instead of parsed JSON, so even a rewrite with equal values in another
  // layout would be noticed.
  const std::string before = test::ReadAll(ConfigFile());

  // "Set default controls", then "Cancel".
  Open();
  Click(Find<QToolButton>("ButPrzywrocDomyslne"));
  EXPECT_EQ(KeyButton(kCtlShootRocket)->text(), "S");
  // One more edit beside the controls, so that Cancel has to drop changes from more than one tab.
  Find<QSlider>("TrVolDzw")->setValue(1);
  Click(Find<QPushButton>("btnanuluj"));
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(test::ReadAll(ConfigFile()), before);

  // A new key, then the close box.
  Open();
  AssignKey(kCtlShootRocket, Qt::Key_K);
  EXPECT_EQ(KeyButton(kCtlShootRocket)->text(), "K");
  window->close();
  EXPECT_EQ(test::ReadAll(ConfigFile()), before);
}

TEST_F(MainWindowTest, DefaultControlsAndANewKeyAreSaved) {
  WriteConfig(SavedFile());
  Open();
  Find<QSlider>("TrVolMuz")->setValue(3);  // edited before the capture: kept through it
  // The defaults take the rocket control from Space back to S first, so Space is free when the
  // next line gives it to another control. Both keys are checked in the saved file.
  Click(Find<QToolButton>("ButPrzywrocDomyslne"));
  AssignKey(kCtlGoUp, Qt::Key_Space);
  EXPECT_EQ(KeyButton(kCtlGoUp)->text(), "Space");
  EXPECT_EQ(Slider("TrVolMuz"), 3);
  SaveAndExit();
  const json file = ReadConfig();
  const json& list = file["GameController"]["ControlList"];
  EXPECT_EQ(list[kCtlGoUp]["Key"], DIK_SPACE);
  EXPECT_EQ(list[kCtlShootRocket]["Key"], DIK_S);
  EXPECT_EQ(list[0]["Joy"]["Button"], 5);  // joystick halves untouched by the defaults
  EXPECT_EQ(file["Sound"]["MusicVolume"], 30);
}

// The joystick column: a capture button per control, captions from the file, the dead zone shown;
// without a joystick the capture says so and changes nothing.
TEST_F(MainWindowTest, TheJoystickColumnShowsTheBindingsAndTheDeadZone) {
  WriteConfig(SavedFile());  // control 0 on button 6 (5 counted from 0), dead zone 10
  Open();
  EXPECT_EQ(JoyButton(0)->text(), "Button 6");
  EXPECT_EQ(JoyButton(1)->text(), "Not used");
  auto* deadZone = Find<QSlider>("trDeadZone");
  EXPECT_TRUE(deadZone->isEnabled());
  EXPECT_FALSE(deadZone->isHidden());
  EXPECT_EQ(deadZone->value(), 10);
  EXPECT_FALSE(Find<QLabel>("Label5")->isHidden());
  // The new value is set before the default controls are restored further down, and 25 must still
  // be saved: the dead zone is not among the things that button resets.
  deadZone->setValue(25);

  // Runs just on machines without a joystick, as a real one would make these clicks open a dialog.
  // SDL reports an error as a negative count, which is taken as none too.
  if (SDL_NumJoysticks() <= 0) {
    Click(JoyButton(1));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Joystick not found");
    Click(Find<QToolButton>("ButControllerTest"));
    // The recorder adds up over the test, so 2 means that the controller test gave one message of
    // its own.
    EXPECT_EQ(messages.shown.size(), 2u);
  }
  Click(Find<QToolButton>("ButPrzywrocDomyslne"));
  EXPECT_EQ(JoyButton(0)->text(), "Button 6");  // the defaults leave joystick halves alone
  SaveAndExit();
  const json file = ReadConfig();
  EXPECT_EQ(file["GameController"]["DeadZone"], 25);
  EXPECT_EQ(file["GameController"]["ControlList"][0]["Joy"]["Button"], 5);
}

// A virtual game pad bound through the window acts in the game: its button is captured into
// "Shoot a rocket", saved, and a game reading that file fires on the pad's button.
TEST_F(MainWindowTest, AVirtualPadBoundHereFiresInTheGame) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  // An SDL library without virtual joystick support returns a negative index. The test is then
  // skipped, after giving back the subsystem it started.
  if (device < 0) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  }
  SDL_GameController* pad = SDL_GameControllerOpen(device);
  ASSERT_NE(pad, nullptr);
  // The pad's raw button number is asked from SDL because its mapping decides it. The program's
  // own number for this button is checked separately, as the caption "Button 6" and as index 5 in
  // the game.
  const int rightShoulder = SDL_GameControllerGetBindForButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER).value.button;

  Open();
  // The capture window opens, the pad's right shoulder goes down, the next step takes it.
  test::WhenModalOpens(*keyWindow, [&] {
    keyWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(keyWindow.get()));
    SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(pad), rightShoulder, SDL_PRESSED);
    // The capture may need more than one step to notice the button, so up to three are made, and
    // the loop ends as soon as the dialog has closed itself.
    for (int step = 0; step < 3 && keyWindow->isVisible(); ++step) {
      clock.Advance(16'667);
      keyWindow->CaptureTimer().Idle();
    }
  });
  Click(JoyButton(kCtlShootRocket));
  // Let go here so that the controller test below starts with no button held.
  SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(pad), rightShoulder, SDL_RELEASED);
  EXPECT_EQ(JoyButton(kCtlShootRocket)->text(), "Button 6");  // the right shoulder, button 5

  // The controller test from the tab: the panel of joystick 0, shown and following the pad.
  bool testing = false, panelShown = false;
  test::WhenModalOpens(*keyWindow, [&] {
    // The state is copied into flags while the dialog is open, because after reject() Testing() is
    // false again, as checked below. The panel pointer is tested for null before it is used.
    testing = keyWindow->Testing();
    panelShown = keyWindow->ControllerPanel() != nullptr && keyWindow->ControllerPanel()->isVisible();
    keyWindow->reject();
  });
  Click(Find<QToolButton>("ButControllerTest"));
  EXPECT_TRUE(testing);
  EXPECT_TRUE(panelShown);
  EXPECT_FALSE(keyWindow->Testing());
  SaveAndExit();
  // The pad is closed before its device is detached, and the subsystem is left last, in the
  // reverse of the order in which they were set up.
  SDL_GameControllerClose(pad);
  SDL_JoystickDetachVirtual(device);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);

  // The game's side: the saved bindings over a pad in the same layout.
  TScriptedInput devices;
  auto& scripted = devices.AddJoystick();
  scripted.caps = {6, 17, 1};
  TPowerInput input(&devices);
  input.SetDoJoystick(true);
  TConfig game(ConfigFile());
  // The input is attached and the controls prepared before anything is loaded into them. Defaults
  // come before LoadConfig, so the values in the file have the last word.
  game.GameController.SetInput(&input);
  game.PrepareControls();
  game.SetDefaults();
  game.LoadConfig();
  ASSERT_EQ(input.Initialize(), 0);
  // A first read with nothing pressed gives the starting point: without it, a control that always
  // reads as pressed would pass the check further down.
  ASSERT_EQ(input.Update(), 0);
  EXPECT_FALSE(game.GameController.Control(kCtlShootRocket).Pressed());
  // Index 5 is the saved button, and 0x80 is the high bit that marks a button as down in
  // DirectInput style state. The guns control is checked as well, to show that the press reaches
  // the bound control alone.
  scripted.state.rgbButtons[5] = 0x80;
  ASSERT_EQ(input.Update(), 0);
  EXPECT_TRUE(game.GameController.Control(kCtlShootRocket).Pressed());
  EXPECT_FALSE(game.GameController.Control(kCtlShootGuns).Pressed());
}

TEST_F(MainWindowTest, WithNoDisplayModesTheScreenKeepsItsValues) {
  json file = SavedFile();
  // A mode that is not in the usual test list either, so these numbers can reach the saved file
  // solely by being carried over from the loaded one.
  file["Screen"] = {{"Width", 1366}, {"Height", 768}, {"BPP", 24}, {"Hz", 59}, {"FullScreen", false}};
  WriteConfig(file);
  Open(TGraphicsModeList{});
  EXPECT_EQ(Find<QComboBox>("cbGraphicsMode")->currentIndex(), -1);
  AssignKey(kCtlDropSurvivor, Qt::Key_T);  // the key buttons work
  EXPECT_EQ(KeyButton(kCtlDropSurvivor)->text(), "T");
  // The box works without any mode selected: the save takes FullScreen from it and leaves the
  // other four screen values as they were read.
  Find<QCheckBox>("chfullscreen")->setChecked(true);
  SaveAndExit();
  EXPECT_TRUE(messages.shown.empty());
  const json saved = ReadConfig();
  EXPECT_EQ(saved["Screen"], json({{"Width", 1366}, {"Height", 768}, {"BPP", 24}, {"Hz", 59}, {"FullScreen", true}}));
  EXPECT_EQ(saved["GameController"]["ControlList"][kCtlDropSurvivor]["Key"], DIK_T);
}

// A failed save shows the error and keeps the window open with the edits; once the cause is
// mended "Save and exit" saves them and closes, while "Cancel" still leaves without saving.
// The failures are ones that hold even for root, to whom permission bits mean nothing.
TEST_F(MainWindowTest, AFailedSaveKeepsTheWindowAndItsEdits) {
  struct TBlock {
    const char* name;
    bool fileAsFolder;  // else a folder stands where the file goes
  };
  // In the first case the config home itself is a plain file, so no folder can be made below it;
  // in the second the config file's own path is already a folder and cannot be opened for writing.
  const TBlock blocks[] = {{"a file where a folder must be", true}, {"a folder as the file", false}};
  for (const TBlock& block : blocks) {
    for (const bool retry : {true, false}) {
      SCOPED_TRACE(std::string(block.name) + (retry ? ", saved again" : ", cancelled"));
      test::TTempFolder scratch;
      const bool fileAsFolder = block.fileAsFolder;
      const fs::path configHome = fileAsFolder ? scratch.path() / "blocker" : scratch.path();
      // Must be set before ConfigFile() is called below, as the path follows it. Being declared
      // after the scratch folder, it is undone before that folder is removed.
      test::TScopedEnv home("XDG_CONFIG_HOME", configHome.string());
      if (fileAsFolder)
        test::WriteAll(configHome, "not a folder");
      else
        fs::create_directories(ConfigFile());
      // The recorder is shared by all four passes, so it is emptied for the count of one message
      // below to hold.
      messages.shown.clear();
      window.reset();
      Open();
      Find<QSlider>("TrVolDzw")->setValue(7);
      Find<QCheckBox>("chGrass")->setChecked(true);

      Click(Find<QPushButton>("btnok"));
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_EQ(messages.shown[0].title, "Error while saving config file");
      EXPECT_TRUE(messages.shown[0].text.contains("Cannot write file"))
          << messages.shown[0].text.toStdString();
      EXPECT_TRUE(window->isVisible());
      EXPECT_EQ(Slider("TrVolDzw"), 7);
      EXPECT_TRUE(Find<QCheckBox>("chGrass")->isChecked());

      // For a folder, fs::remove succeeds only when it is empty, so this also fails the test if
      // the refused save left something inside.
      fs::remove(fileAsFolder ? configHome : ConfigFile());  // the user mends the cause
      if (retry) {
        SaveAndExit();
        // Still 1: the second save gave no message of its own.
        EXPECT_EQ(messages.shown.size(), 1u);
        const json file = ReadConfig();
        EXPECT_EQ(file["Sound"]["SoundVolume"], 70);
        EXPECT_EQ(file["Display"]["ShowGrass"], true);
      } else {
        Click(Find<QPushButton>("btnanuluj"));
        EXPECT_FALSE(window->isVisible());
        // After the cause was mended a write would have succeeded, so the missing file shows that
        // Cancel did not try one.
        EXPECT_FALSE(fs::exists(ConfigFile()));
      }
    }
  }
}

TEST_F(MainWindowTest, TheControlListScrollsByTheWheel) {
  Open();
  Find<QTabWidget>("pgcMain")->setCurrentWidget(Find<QWidget>("tabControls"));
  auto* list = Find<QScrollArea>("klawskrol");
  QScrollBar* bar = list->verticalScrollBar();
  // The first turn below must be able to move a full 120; with a shorter range the bar would stop
  // early and the exact values would not hold.
  ASSERT_GE(bar->maximum(), 120);
  // Sends the event straight to the viewport, where a real wheel event over the list arrives. A
  // delta of 120 is one notch of a common mouse wheel, and negative means turning towards the
  // user.
  auto wheel = [&](int delta) {
    const QPointF at(100, 100);
    QWheelEvent event(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &event);
  };
  wheel(-120);  // towards the user: down the list
  EXPECT_EQ(bar->value(), 120);
  wheel(-240);
  // From 120, a turn of 240 would reach 360; the bar stops at its maximum instead, and the next
  // turn counts back from there.
  EXPECT_EQ(bar->value(), bar->maximum());
  wheel(120);
  EXPECT_EQ(bar->value(), bar->maximum() - 120);

  // The header lies in the list, the joystick column beside the keyboard's.
  auto* header = Find<QHeaderView>("ControlsHeader");
  EXPECT_EQ(header->sectionSize(0), 701 - 415);
  EXPECT_EQ(header->model()->headerData(1, Qt::Horizontal).toString(), "Joystick");
  EXPECT_EQ(header->model()->headerData(2, Qt::Horizontal).toString(), "Keyboard");
  // Row 18 is the last of the 19 controls: its top is 504 + 28 + 5 = 537. The keyboard button
  // starts at 486 and the joystick one at 286; the latter is 195 wide and ends 5 short of the
  // former.
  EXPECT_EQ(KeyButton(18)->geometry(), QRect(701 - 215, 28 * 18 + 28 + 5, 195, 24));
  EXPECT_EQ(JoyButton(18)->geometry(), QRect(701 - 415, 28 * 18 + 28 + 5, 195, 24));
}

TEST_F(MainWindowTest, ReadMeFromTheCurrentFolder) {
  // No bytes means that no file is written at all, which differs from an empty file.
  struct TCase {
    const char* name;
    std::optional<std::string> bytes;
    QString shown;
  };
  const QString polish = QStringLiteral("Za\u017c\u00f3\u0142\u0107");
  // The UTF-16 texts contain zero bytes, so their lengths, 10 and 14, are given; without them the
  // string would end at the first zero. The expected texts also show that a CR LF pair becomes one
  // line feed and that the final line break is dropped.
  const TCase cases[] = {
      {"missing", std::nullopt,
       "There should be the ReadMe file in here but it looks like someone removed it or there is no privilige to "
       "load it from current directory.\nLoading error: No such file or directory"},
      {"plain", std::string("Line one\r\nLine two\r\n"), "Line one\nLine two"},
      {"utf-8 mark", std::string("\xEF\xBB\xBF") + polish.toStdString() + "\n", polish},
      {"utf-16 mark", std::string("\xFF\xFEZ\0a\0\x7C\x01\n\0", 10), QStringLiteral("Za\u017c")},
      {"utf-16 big-endian mark", std::string("\xFE\xFF\0Z\0a\x01\x7C\0\r\0\n\0x", 14), QStringLiteral("Za\u017c\nx")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the file of the previous case; removing a file that is not there is no error. The
    // fixture has made this folder the current one, which is where the window looks.
    fs::remove(gameFolder_.path() / "ReadMe.txt");
    if (c.bytes) test::WriteAll(gameFolder_.path() / "ReadMe.txt", *c.bytes);
    Open();
    EXPECT_EQ(Find<QPlainTextEdit>("memReadMe")->toPlainText(), c.shown);
    // Even the missing file is explained inside the tab and brings up no message.
    EXPECT_TRUE(messages.shown.empty());
  }
}

}  // namespace
}  // namespace pelicarto
