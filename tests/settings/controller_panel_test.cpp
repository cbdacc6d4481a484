/*
 * Checks how raw joystick readings become marker positions, first through the free placement
 * functions and then through a whole panel. The capture dialog builds the panel from the scripted
 * backend, so the tests open and close that dialog before they look at the indicators. Readings
 * then travel from the script through the dialog's power input to the markers, which takes an
 * input update followed by a panel update. The remaining tests cover the row layout and the panel
 * without a joystick.
 */
#include "settings/controller_panel.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "settings/get_key_window.h"
#include "settings/qt_test_support.h"
#include "shared/config/config.h"
#include "shared/input/scripted_input.h"

namespace pelicarto {
namespace {

// Both backgrounds start at y = 20 and are 100 high. A marker 20 high therefore travels 80 pixels,
// with its top between 20 and 100 and its centre position at 60.
const QRect k1DBackground(0, 20, 40, 100);
const QRect k2DBackground(0, 20, 120, 100);

TEST(ControllerPanelMarkers, SingleAxisMovesDownForPositiveValues) {
  struct TCase {
    int value;
    int top;
  };
  // Half of the 80 pixels of travel lies on either side of 60: 16384 is about half deflection and
  // adds 20, giving 80, while -8192 takes off 10, giving 50. The extra step at -32768 must not
  // push the marker past 20.
  const TCase cases[] = {
      {0, 60}, {32767, 100}, {-32767, 20}, {-32768, 20}, {16384, 80}, {-8192, 50},
  };
  for (const auto& c : cases) EXPECT_EQ(Marker1DTop(k1DBackground, 20, c.value), c.top) << c.value;
  // Full deflection puts the marker's edge on the background's edge.
  EXPECT_EQ(Marker1DTop(k1DBackground, 20, 32767) + 20, k1DBackground.bottom() + 1);
  EXPECT_EQ(Marker1DTop(k1DBackground, 20, -32767), k1DBackground.top());
}

TEST(ControllerPanelMarkers, TwoAxesAndHatDirections) {
  const QSize marker(20, 20);
  // Horizontally the marker travels 120 - 20 = 100 pixels, so the centre is at x = 50. Vertically
  // the figures are those of the single axis.
  EXPECT_EQ(Marker2DPosition(k2DBackground, marker, 0, 0), QPoint(50, 60));
  EXPECT_EQ(Marker2DPosition(k2DBackground, marker, 32767, -32767), QPoint(100, 20));
  EXPECT_EQ(Marker2DPosition(k2DBackground, marker, -32767, 16384), QPoint(0, 80));

  struct TCase {
    // The list only refers to its elements. They live as long as the table because TCase is
    // initialized as an aggregate; a constructor storing the list would leave it dangling.
    std::initializer_list<TPOVValue> directions;
    QPoint at;
  };
  const TCase cases[] = {
      {{}, {50, 60}},
      {{povUp}, {50, 20}},
      {{povDown}, {50, 100}},
      {{povLeft}, {0, 60}},
      {{povRight}, {100, 60}},
      {{povUp, povRight}, {100, 20}},
      {{povDown, povLeft}, {0, 100}},
  };
  for (const auto& c : cases) {
    TPOVValues set;
    for (TPOVValue d : c.directions) set.Include(d);
    EXPECT_EQ(MarkerPOVPosition(k2DBackground, marker, set), c.at) << int(set.bits);
  }
}

// The panel as the capture dialog builds it, with a scripted joystick 0.
class ControllerPanelTest : public ::testing::Test {
 protected:
  // Five buttons and one hat are what the layout test later finds as indicators. The bindings read
  // from the dialog's own input, so they and the panel see the same joystick.
  void SetUp() override {
    joystick.caps = {8, 5, 1};
    config.GameController.SetInput(&window.PowerInput1());
    config.PrepareControls();
    config.SetDefaults();
    window.GameController = &config.GameController;
  }

  // Opens a joystick capture so that the dialog builds its panel, and closes it again, keeping
  // the input open for reading when `keepReading`.
  TControllerPanel& BuildPanel() {
    // The action is registered first because StartControlChange returns only once the dialog has
    // closed.
    test::WhenModalOpens(window, [] {});
    window.StartControlChange(TGetKeyWindow::kCaptureJoystick, 0);
    EXPECT_NE(window.ControllerPanel(), nullptr);
    return *window.ControllerPanel();
  }

  // Finds an indicator by its label text. An unknown name is recorded as a failure and gives null.
  TIndicator* Named(TControllerPanel& panel, const QString& name) {
    for (TIndicator* i : panel.Indicators())
      if (i->NameLabel()->text() == name) return i;
    ADD_FAILURE() << name.toStdString();
    return nullptr;
  }

  // Declaration order matters: the joystick reference comes out of the backend, and the window is
  // given the backend, the clock and the messages, so these must be constructed before it and
  // outlive it.
  TScriptedInput backend;
  TScriptedInput::TJoystickScript& joystick = backend.AddJoystick();
  test::TManualClock clock;
  test::TMessageRecorder messages;
  TGetKeyWindow window{nullptr, &backend, clock, messages};
  TConfig config{"unused.config"};
};

TEST_F(ControllerPanelTest, FlowLayoutOfA747PixelPanel) {
  TControllerPanel& panel = BuildPanel();
  EXPECT_EQ(panel.geometry(), QRect(1, 1, 747, 447));
  // Asks whether the panel would show if the window did; isVisible() would be false anyway now
  // that the dialog is closed.
  EXPECT_FALSE(panel.isVisibleTo(&window));  // built, but the test mode is off

  const auto& list = panel.Indicators();
  ASSERT_EQ(list.size(), 16u + 1u + 5u);
  // Widths alternate between 120 and 40 with gaps of 10. The eighth indicator ends at 670 + 40 =
  // 710, and another 120 from x = 720 would pass 747, so the ninth starts a row 120 + 10 = 130
  // lower.
  const int xs[] = {0, 130, 180, 310, 360, 490, 540, 670};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(list[i]->pos(), QPoint(xs[i % 8], i < 8 ? 0 : 130)) << i;
    EXPECT_EQ(list[i]->size(), i % 2 == 0 ? QSize(120, 120) : QSize(40, 120)) << i;
  }
  EXPECT_EQ(list[0]->NameLabel()->text(), "Axis 1 XY");
  EXPECT_EQ(list[15]->NameLabel()->text(), "Axis 4R Z");
  EXPECT_EQ(list[16]->NameLabel()->text(), "POV 1");
  EXPECT_EQ(list[16]->pos(), QPoint(0, 260));
  EXPECT_EQ(list[17]->NameLabel()->text(), "Btn 1");
  EXPECT_EQ(list[17]->pos(), QPoint(130, 260));
  EXPECT_EQ(list[21]->NameLabel()->text(), "Btn 5");
  EXPECT_EQ(list[21]->pos(), QPoint(330, 260));
}

TEST_F(ControllerPanelTest, AnIndicatorWiderThanThePanelStartsANewRow) {
  TPowerInput input(&backend);
  TControllerPanel panel(nullptr, &input);
  panel.resize(100, 400);
  panel.AddAnalog2DIndicator(0, anXAxisL, anYAxisL, "wide");
  panel.AddAnalog1DIndicator(0, anZAxisL, "narrow");
  // At 120 wide the indicator does not fit in 100 even at x = 0, so it wraps although the first
  // row is still empty. The narrow one would then end at 130 + 40 = 170 and wraps as well.
  EXPECT_EQ(panel.Indicators()[0]->pos(), QPoint(0, 130));
  EXPECT_EQ(panel.Indicators()[1]->pos(), QPoint(0, 260));
}

TEST_F(ControllerPanelTest, MarkersFollowTheJoystick) {
  TControllerPanel& panel = BuildPanel();
  // Closing the dialog released its devices, so the input has to be opened again before it can be
  // read.
  ASSERT_EQ(window.PowerInput1().Initialize(), kInputOk);
  joystick.state.lX = 32767;
  joystick.state.lY = -32767;
  joystick.state.lZ = 32767;
  // Hat angles are in hundredths of a degree clockwise from up, so 13500 is 135 degrees.
  joystick.state.rgdwPOV[0] = 13500;  // down and right
  joystick.state.rgbButtons[1] = 0x80;
  ASSERT_EQ(window.PowerInput1().Update(), kInputOk);
  panel.Update();

  EXPECT_EQ(Named(panel, "Axis 1 XY")->Marker()->pos(), QPoint(100, 20));
  EXPECT_EQ(Named(panel, "Axis 1 Z")->Marker()->geometry(), QRect(0, 100, 40, 20));
  EXPECT_EQ(Named(panel, "Axis 1R XY")->Marker()->pos(), QPoint(50, 60));
  EXPECT_EQ(Named(panel, "POV 1")->Marker()->pos(), QPoint(100, 100));
  EXPECT_EQ(Named(panel, "Btn 1")->Marker()->Brush(), QColor(Qt::white));
  EXPECT_EQ(Named(panel, "Btn 2")->Marker()->Brush(), QColor(Qt::black));
  // A button marker is 40 high and centred in the background: 20 + (100 - 40) / 2 = 50.
  EXPECT_EQ(Named(panel, "Btn 2")->Marker()->geometry(), QRect(0, 50, 40, 40));

  // The dead zone reaches the axis indicators only: a reading inside it shows as centred.
  joystick.state.lZ = 3000;
  ASSERT_EQ(window.PowerInput1().Update(), kInputOk);
  // 3000 lies inside a dead zone of 3276. Without it the marker would sit about 4 pixels below 60,
  // as 3000 / 32767 * 40 is 3.7.
  panel.UpdateConfig(3276);
  panel.Update();
  EXPECT_EQ(Named(panel, "Axis 1 Z")->Marker()->y(), 60);
  EXPECT_EQ(static_cast<TAnalog1DIndicator*>(Named(panel, "Axis 1 Z"))->GetDeadZone(), 3276);
  EXPECT_EQ(static_cast<TAnalog2DIndicator*>(Named(panel, "Axis 1 XY"))->GetDeadZone(), 3276);
  EXPECT_EQ(Named(panel, "Btn 2")->Marker()->Brush(), QColor(Qt::black));
  EXPECT_EQ(Named(panel, "POV 1")->Marker()->pos(), QPoint(100, 100));

  // Without the joystick every marker rests: centred, buttons released.
  window.PowerInput1().Finalize();
  // The script still holds the button and the hat, so the resting markers must come from the
  // closed input, not from a changed reading.
  panel.Update();
  EXPECT_EQ(Named(panel, "Axis 1 XY")->Marker()->pos(), QPoint(50, 60));
  EXPECT_EQ(Named(panel, "Axis 1 Z")->Marker()->y(), 60);
  EXPECT_EQ(Named(panel, "POV 1")->Marker()->pos(), QPoint(50, 60));
  EXPECT_EQ(Named(panel, "Btn 2")->Marker()->Brush(), QColor(Qt::white));
}

TEST(ControllerPanelNoJoystick, OnlyTheAxisIndicatorsAllCentred) {
  TScriptedInput backend;  // no joystick
  test::TManualClock clock;
  test::TMessageRecorder messages;
  TGetKeyWindow window(nullptr, &backend, clock, messages);
  TConfig config("unused.config");
  config.GameController.SetInput(&window.PowerInput1());
  config.PrepareControls();
  window.GameController = &config.GameController;
  test::WhenModalOpens(window, [] {});
  // A keyboard capture is used because a joystick capture without a joystick only shows a message
  // and builds no dialog to inspect.
  window.StartControlChange(TGetKeyWindow::kCaptureKeyboard, 0);
  ASSERT_NE(window.ControllerPanel(), nullptr);
  TControllerPanel& panel = *window.ControllerPanel();
  ASSERT_EQ(panel.Indicators().size(), 16u);
  panel.Update();
  for (TIndicator* i : panel.Indicators()) {
    // The width tells two-axis indicators (120) from single-axis ones (40), whose markers rest at
    // different places.
    if (i->width() == 120)
      EXPECT_EQ(i->Marker()->pos(), QPoint(50, 60));
    else
      EXPECT_EQ(i->Marker()->geometry(), QRect(0, 60, 40, 20));
  }
}

}  // namespace
}  // namespace pelicarto
