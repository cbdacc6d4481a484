/*
 * Checks how the configuration is written to its file and read back, first as a whole through
 * TConfig and at the end through the typed JSON lookups it reports errors with. Most tests start
 * from one fixed text, the file the defaults produce, change a piece of it, load it and look at
 * the values, at the text written again, or at the error. Loading takes values as it goes: an
 * error in the sandbox section is swallowed, while one in another section is raised and the values
 * read before it stay. The controls must be prepared before the defaults are set, since the
 * defaults give keys to controls already in the list.
 */
#include "shared/config/config.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>

#include "shared/input/scan_codes.h"
#include "test_support.h"

namespace pelicarto {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::WriteAll;

// The defaults exactly as both programs write them.
constexpr const char* kDefaultLine =
    R"({"Screen":{"Width":0,"Height":0,"BPP":0,"Hz":0,"FullScreen":false},)"
    R"("Sound":{"Output":1,"MusicVolume":250,"SoundVolume":250},)"
    R"("Display":{"Brightness":0,"VisibilityRange":90,"DefaultCamera":1,"ShowGrass":false},)"
    R"("GameController":{"ControlList":[)"
    R"({"Key":203,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":205,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":44,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":45,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":16,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":30,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":31,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":32,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":17,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":2,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":3,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":4,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":5,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":6,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":7,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":8,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":9,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":10,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}},)"
    R"({"Key":19,"Joy":{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}})"
    R"(],"DeadZone":0},)"
    R"("SandboxSettings":{"mapSize":2,"terrainHeight":2,"difficultyLevel":5,"windStrength":1,)"
    R"("gravity":1,"airDensity":1,"fightersCount":1,"landfieldsCount":1,"survivorsCount":2,"turretsCount":1}})";

// Each test gets a new fixture object and so its own folder. Prepared gives a configuration that
// has not touched the disk, and Loaded adds a file and the load.
class ConfigTest : public ::testing::Test {
 protected:
  // Two folder levels lie between the temporary folder and the file, and neither exists at first.
  // A test that writes the file by hand has to create them, while SaveConfig does so itself.
  fs::path File() const { return folder.path() / "Tobrek" / "Pelicarto" / "PelicartoGame.config"; }

  // The order both programs follow before loading.
  std::unique_ptr<TConfig> Prepared(const std::string& header = "") const {
    // PrepareControls fills the list with controls whose key is 0 and SetDefaults then gives them
    // their keys, so swapping the two would leave the controls without keys.
    auto config = std::make_unique<TConfig>(File());
    config->JsonHeader = header;
    config->GameController.SetInput(nullptr);
    config->PrepareControls();
    config->SetDefaults();
    return config;
  }

  // Writes `text` as the file and loads it into a prepared configuration.
  std::unique_ptr<TConfig> Loaded(const std::string& text) const {
    // An error from LoadConfig leaves this method and the half-loaded configuration is lost with
    // it. Tests that look at the values after a failure therefore call Prepared and LoadConfig
    // themselves.
    fs::create_directories(File().parent_path());
    WriteAll(File(), text);
    auto config = Prepared();
    config->LoadConfig();
    return config;
  }

  // Only the first occurrence is replaced, so a pattern that appears more than once, such as one
  // from the control list, changes the first control alone. A pattern that is not found fails the
  // test but returns the text unchanged, because the fatal ASSERT macros cannot be used in a
  // function that returns a value.
  static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  }
  static std::string DefaultWith(const std::string& from, const std::string& to) {
    return Replaced(kDefaultLine, from, to);
  }

  test::TTempFolder folder;
};

TEST_F(ConfigTest, ControlsHaveTheirNamesAndKeysInOrder) {
  auto config = Prepared();
  // Fatal on purpose: the loop below reads controls 0 to 18, which must exist.
  ASSERT_EQ(config->GameController.Count(), 19);
  const std::pair<const char*, int> expected[] = {
      {"Turn left (right nozzle)", 203},
      {"Turn right (left nozzle)", 205},
      {"Go up (bottom nozzles)", 44},
      {"Go up boosted (bottom nozzles)", 45},
      {"Go down (top nozzle)", 16},
      {"Go Forward (back nozzle)", 30},
      {"Shoot a rocket", 31},
      {"Shoot from the machine guns", 32},
      {"Finish mission (on mothership)", 17},
      {"Camera 1 (from top back, close)", 2},
      {"Camera 2 (from back to top, look up)", 3},
      {"Camera 3 (from back, far)", 4},
      {"Camera 4 (from front)", 5},
      {"Camera 5 (from back, middle)", 6},
      {"Camera 6 (from top, look down)", 7},
      {"Camera 7 (from the nearest landfield)", 8},
      {"Camera 8 (cockpit, from inside)", 9},
      {"Camera 9 (watching you)", 10},
      {"Drop off a survivor", 19},
  };
  for (int i = 0; i < 19; ++i) {
    EXPECT_EQ(config->GameController.Control(i).name, expected[i].first);
    EXPECT_EQ(config->GameController.Control(i).GetKey(), expected[i].second) << i;
  }
  config->PrepareControls();  // a second preparation starts the list afresh
  EXPECT_EQ(config->GameController.Count(), 19);
  // Control 0 had key 203 before. The fresh list has no keys until SetDefaults is called again.
  EXPECT_EQ(config->GameController.Control(0).GetKey(), 0);
}

// Resetting to the defaults restores the keys but not what belongs to the machine or the joystick.
// ShowGrass is also left as it was.
TEST_F(ConfigTest, SetDefaultsLeavesScreenJoystickAndDeadZoneAlone) {
  auto config = Prepared();
  config->Screen.Width = 800;
  config->GameController.SetDeadZone(30);
  config->GameController.Control(4).SetJoyButton(0, 2);
  // Clears the key so that the check below can tell a restored key from one that was never
  // touched. The default of control 4 is 16, which is DIK_Q.
  config->GameController.Control(4).SetKey(0);
  config->Display.ShowGrass = true;
  config->SetDefaults();
  EXPECT_EQ(config->Screen.Width, 800);
  EXPECT_EQ(config->GameController.DeadZone(), 30);
  EXPECT_EQ(config->GameController.Control(4).Joy().Button, 2);
  EXPECT_EQ(config->GameController.Control(4).GetKey(), DIK_Q);
  EXPECT_TRUE(config->Display.ShowGrass);
}

TEST_F(ConfigTest, DefaultsAreWrittenAsTheDocumentedLine) {
  auto config = Prepared();
  config->SaveConfig();
  // The whole file is compared, so the order of the members, the absence of spaces and of a final
  // line break, and the -1 of unset joystick members are all part of the format.
  EXPECT_EQ(ReadAll(File()), kDefaultLine);
}

TEST_F(ConfigTest, HeaderComesFirstAndOnlyWhenSet) {
  auto config = Prepared("Pelicarto configuration");
  config->SaveConfig();
  // Adding 1 to the pointer skips the opening brace of the default line, as the header text brings
  // its own.
  EXPECT_EQ(ReadAll(File()), std::string(R"({"Header":"Pelicarto configuration",)") + (kDefaultLine + 1));
}

TEST_F(ConfigTest, WrittenThenReadGivesTheSameConfiguration) {
  auto a = Prepared("any");
  // The values differ from the defaults, because the second configuration also starts from the
  // defaults and a member that was not read would otherwise go unnoticed.
  a->Screen = {1024, 768, 32, 75, true};
  a->Sound = {0, 120, 30};
  a->Display.Brightness = 7;
  a->Display.VisibilityRange = 130;
  a->Display.ShowGrass = true;
  a->GameController.Control(3).SetKey(DIK_SPACE);
  a->GameController.Control(5).SetJoyAnalog(1, anYAxisR, true);
  a->GameController.Control(6).SetJoyPOV(0, 2, 9000);
  // The default key here is 19, so a 0 in the file has to replace it and not be taken for a
  // missing key.
  a->GameController.Control(18).SetKey(0);
  a->GameController.SetDeadZone(12);
  a->SandboxSettings = {3, 4, 25, 0, 3, 2, 0, 3, 1, 2};
  a->SaveConfig();

  auto b = Prepared();
  b->LoadConfig();
  // Loading ignores the header in the file. It is set by hand here, or the two texts would differ
  // in that member alone.
  b->JsonHeader = "any";
  EXPECT_EQ(b->ToText(), a->ToText());
  EXPECT_EQ(b->Screen.Height, 768);
  EXPECT_TRUE(b->Screen.FullScreen);
  EXPECT_EQ(b->GameController.Control(5).Joy().AnalogType, anYAxisR);
  // The dead zone is stored once for the whole controller, as 12, and loading has to hand it on to
  // the single controls, which keep it on their own scale as 3932.
  EXPECT_EQ(b->GameController.Control(3).GetDeadZone(), 3932);
  EXPECT_EQ(b->SandboxSettings.difficultyLevel, 25);
}

TEST_F(ConfigTest, EmptyFileKeepsTheDefaults) {
  // A file of no bytes and one holding nothing but the UTF-8 byte order mark both count as having
  // no settings, and neither raises an error.
  for (const char* text : {"", "\xEF\xBB\xBF"}) {
    auto config = Loaded(text);
    EXPECT_EQ(config->ToText(), kDefaultLine);
  }
}

TEST_F(ConfigTest, EmptyObjectFailsNamingWidth) {
  // Blanks, an array and text that is not JSON end like an empty object: the first value looked up
  // is missing, and the message names it rather than a syntax error. Blanks thus differ from a
  // file of no bytes, which loads.
  for (const char* text : {"{}", "   ", "[1,2]", "garbage"}) {
    try {
      Loaded(text);
      ADD_FAILURE() << text;
    } catch (const EJsonError& e) {
      EXPECT_NE(std::string(e.what()).find("\"Width\""), std::string::npos) << e.what();
    }
  }
}

TEST_F(ConfigTest, BadKeysRaiseAfterTakingTheKeysBeforeThem) {
  struct Case {
    const char* from;
    const char* to;
    const char* key;
  };
  // The cases cover a value of the wrong type, a missing key, a section that is not an object and
  // a number that is too large. 4294967296 is 2 to the power of 32 and would turn into 0 if it
  // were cut to 32 bits. The Display case moves the real members into an unknown section "Old", so
  // that the text stays well-formed JSON.
  const Case cases[] = {
      {R"("Height":0)", R"("Height":"600")", "Height"},
      {R"("FullScreen":false)", R"("FullScreen":0)", "FullScreen"},
      {R"("MusicVolume":250,)", "", "MusicVolume"},
      {R"("VisibilityRange":90)", R"("VisibilityRange":90.5)", "VisibilityRange"},
      {R"("DeadZone":0)", R"("DeadZone":null)", "DeadZone"},
      {R"("Display":{)", R"("Display":7,"Old":{)", "Display"},
      {R"("Width":640)", R"("Width":4294967296)", "Width"},
  };
  // 640 instead of the default 0 shows later that the width came from the file.
  const std::string base = DefaultWith(R"("Width":0)", R"("Width":640)");
  for (const auto& c : cases) {
    fs::create_directories(File().parent_path());
    WriteAll(File(), Replaced(base, c.from, c.to));
    auto config = Prepared();
    try {
      config->LoadConfig();
      ADD_FAILURE() << c.key;
    } catch (const EJsonError& e) {
      // The quotes are part of the search, so a longer key that merely contains this one does not
      // match.
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.key + "\""), std::string::npos) << e.what();
    }
    // Width is the first value read. When it is the one that fails, nothing was taken before it
    // and there is no 640 to find.
    if (std::string(c.key) != "Width") {
      EXPECT_EQ(config->Screen.Width, 640) << c.key;
    }
  }
}

TEST_F(ConfigTest, SandboxErrorsAreSwallowed) {
  // The piece runs from the comma before the section to the end of the text, including the brace
  // that closes the root object. Replacing it therefore needs a "}" to leave valid JSON.
  const std::string sandbox =
      std::string(kDefaultLine).substr(std::string(kDefaultLine).find(R"(,"SandboxSettings")"));
  {
    auto config = Loaded(DefaultWith(sandbox, "}"));
    EXPECT_EQ(config->SandboxSettings.turretsCount, 1);
    EXPECT_EQ(config->SandboxSettings.difficultyLevel, 5);
  }
  {
    // Only the last key is missing here, so the values before it are kept, among them the 0 for
    // mapSize, which is accepted as it stands.
    std::string text = DefaultWith(R"("mapSize":2,"terrainHeight":2)", R"("mapSize":0,"terrainHeight":4)");
    auto config = Loaded(Replaced(text, R"(,"turretsCount":1)", ""));
    EXPECT_EQ(config->SandboxSettings.mapSize, 0);
    EXPECT_EQ(config->SandboxSettings.terrainHeight, 4);
    EXPECT_EQ(config->SandboxSettings.survivorsCount, 2);
    EXPECT_EQ(config->SandboxSettings.turretsCount, 1);
  }
  {
    // Reading the section stops at the first bad key. windStrength is taken as 3, gravity fails
    // and keeps its 1, and the 0 for airDensity is valid but no longer reached.
    std::string text = DefaultWith(R"("windStrength":1,"gravity":1)", R"("windStrength":3,"gravity":"x")");
    auto config = Loaded(Replaced(text, R"("airDensity":1)", R"("airDensity":0)"));
    EXPECT_EQ(config->SandboxSettings.windStrength, 3);
    EXPECT_EQ(config->SandboxSettings.gravity, 1);
    EXPECT_EQ(config->SandboxSettings.airDensity, 1);  // after the failing key: default
  }
  {
    // An array in place of the object is swallowed as well. The real members end up under "Old",
    // which is ignored.
    auto config = Loaded(DefaultWith(R"("SandboxSettings":{)", R"("SandboxSettings":[],"Old":{)"));
    EXPECT_EQ(config->SandboxSettings.mapSize, 2);
  }
}

// The extensions section: absent from the file while every extension is off, so that such a
// file keeps the documented line byte for byte.
TEST_F(ConfigTest, ExtensionsAreWrittenOnlyWhenSwitchedOn) {
  // Copies the default line without its last character, the brace of the root object. The added
  // text closes both its own section and the root.
  const std::string withInstruments = std::string(kDefaultLine, std::strlen(kDefaultLine) - 1) +
                                      R"(,"Extensions":{"FlightInstruments":true}})";
  auto config = Prepared();
  EXPECT_FALSE(config->Extensions.FlightInstruments);
  config->Extensions.FlightInstruments = true;
  config->SaveConfig();
  EXPECT_EQ(ReadAll(File()), withInstruments);

  // A new configuration starts with the extension off, so the true checked below can only come
  // from the file.
  auto loaded = Prepared();
  loaded->LoadConfig();
  EXPECT_TRUE(loaded->Extensions.FlightInstruments);
  loaded->SaveConfig();
  EXPECT_EQ(ReadAll(File()), withInstruments);

  // Switching the extension off must remove the whole section from the file, not write it as
  // false.
  loaded->Extensions.FlightInstruments = false;
  loaded->SaveConfig();
  EXPECT_EQ(ReadAll(File()), kDefaultLine);

  // The defaults switch every extension off again.
  loaded->Extensions.FlightInstruments = true;
  loaded->SetDefaults();
  EXPECT_FALSE(loaded->Extensions.FlightInstruments);
}

TEST_F(ConfigTest, ExtensionsSectionIsOptionalButTyped) {
  // The first brace closes the sandbox section and the second the root object. withSection puts
  // its text between the two, which makes it the last member of the root.
  const std::string end = R"("turretsCount":1}})";
  const auto withSection = [&](const std::string& section) {
    return DefaultWith(end, R"("turretsCount":1},"Extensions":)" + section + "}");
  };
  struct Case {
    std::string text;
    bool instruments;
    const char* failingKey;  // null: loads
  };
  // A missing section or a missing flag means off, but a flag that is not true or false, or a
  // section that is not an object, raises an error. This is stricter than the sandbox section,
  // whose errors are swallowed.
  const Case cases[] = {
      {kDefaultLine, false, nullptr},
      {withSection("{}"), false, nullptr},
      {withSection(R"({"FlightInstruments":false})"), false, nullptr},
      {withSection(R"({"FlightInstruments":true})"), true, nullptr},
      // Members of later versions are ignored (and not written back).
      {withSection(R"({"Autopilot":3,"FlightInstruments":true,"More":{"a":[1]}})"), true, nullptr},
      {withSection(R"({"Autopilot":3})"), false, nullptr},
      // The section may stand anywhere in the file.
      {std::string(R"({"Extensions":{"FlightInstruments":true},)") + (kDefaultLine + 1), true, nullptr},
      {withSection(R"({"FlightInstruments":1})"), false, "FlightInstruments"},
      {withSection(R"({"FlightInstruments":"true"})"), false, "FlightInstruments"},
      {withSection(R"({"FlightInstruments":null})"), false, "FlightInstruments"},
      {withSection("true"), false, "Extensions"},
      {withSection(R"([{"FlightInstruments":true}])"), false, "Extensions"},
  };
  for (const Case& c : cases) {
    fs::create_directories(File().parent_path());
    // The changed width lets the failing cases show that the screen section was still read.
    WriteAll(File(), Replaced(c.text, R"("Width":0)", R"("Width":640)"));
    auto config = Prepared();
    if (c.failingKey == nullptr) {
      ASSERT_NO_THROW(config->LoadConfig()) << c.text;
      EXPECT_EQ(config->Extensions.FlightInstruments, c.instruments) << c.text;
      auto expected = Prepared();
      expected->Screen.Width = 640;
      expected->Extensions.FlightInstruments = c.instruments;
      // Comparing the whole text shows that unknown members are dropped on writing and that the
      // section changed no other setting.
      EXPECT_EQ(config->ToText(), expected->ToText()) << c.text;
      continue;
    }
    try {
      config->LoadConfig();
      ADD_FAILURE() << c.text;
    } catch (const EJsonError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.failingKey + "\""), std::string::npos)
          << e.what();
    }
    // Everything before the section was read; the extension stays off.
    EXPECT_EQ(config->Screen.Width, 640) << c.text;
    EXPECT_FALSE(config->Extensions.FlightInstruments) << c.text;
  }
}

// The 5 in the file is neither kept nor reported, and the next save puts the 1 back, so the file
// is the default line again.
TEST_F(ConfigTest, DefaultCameraIsNeverReadAndAlwaysWrittenAsOne) {
  auto config = Loaded(DefaultWith(R"("DefaultCamera":1)", R"("DefaultCamera":5)"));
  EXPECT_EQ(config->Display.DefaultCamera, 1);
  config->SaveConfig();
  EXPECT_EQ(ReadAll(File()), kDefaultLine);
  // Not even a missing or mistyped one matters.
  EXPECT_NO_THROW(Loaded(DefaultWith(R"("DefaultCamera":1,)", "")));
}

TEST_F(ConfigTest, HeaderAndUnknownMembersAreIgnored) {
  const std::string variants[] = {
      std::string(R"({"Header":"something else",)") + (kDefaultLine + 1),
      std::string(R"({"Header":42,"Extra":[1,{"a":null}],)") + (kDefaultLine + 1),
      DefaultWith(R"("Hz":0)", R"("Hz":0,"Colour":"blue")"),
  };
  // Equal text also shows that the header of the file is not taken over, since a header that was
  // set would be written in front. Even a header of the wrong type, 42, is no error.
  for (const auto& text : variants) EXPECT_EQ(Loaded(text)->ToText(), kDefaultLine) << text;
}

TEST_F(ConfigTest, ByteOrderMarksAreAccepted) {
  const std::string modified = DefaultWith(R"("Brightness":0)", R"("Brightness":6)");
  // Widens each character to UTF-16 by adding a zero byte, after it for little endian and before
  // it for big endian: "{" becomes 7B 00 or 00 7B. This holds only because the text is plain
  // ASCII.
  auto utf16 = [&](bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : modified) {
      if (bigEndian) out.push_back('\0');
      out.push_back(c);
      if (!bigEndian) out.push_back('\0');
    }
    return out;
  };
  // 6 differs from the default 0, so a file that was skipped as empty would not pass.
  for (const std::string& text : {"\xEF\xBB\xBF" + modified, utf16(false), utf16(true)})
    EXPECT_EQ(Loaded(text)->Display.Brightness, 6);
}

TEST_F(ConfigTest, TruncatedFileKeepsWhatWasComplete) {
  // Cut inside the sandbox section: everything before it loads, the sandbox keeps what it
  // could read and defaults for the rest.
  std::string text = DefaultWith(R"("mapSize":2)", R"("mapSize":3)");
  // Five more characters keep the opening quote and "wind", so the file ends in the middle of a
  // name.
  text.resize(text.find(R"("windStrength")") + 5);
  auto config = Loaded(text);
  EXPECT_EQ(config->SandboxSettings.mapSize, 3);
  EXPECT_EQ(config->SandboxSettings.windStrength, 1);

  // Cut inside the controller section: the load fails and names what is missing.
  std::string cut = kDefaultLine;
  // The text now ends right after the control list. All the controls are complete, but the dead
  // zone that must follow them is missing.
  cut.resize(cut.find(R"("DeadZone")"));
  EXPECT_THROW(Loaded(cut), EJsonError);
}

TEST_F(ConfigTest, DeeplyNestedJunkIsBounded) {
  // The brackets are never closed. A reader that called itself once for each of them could run out
  // of stack and end the program, where an ordinary error is expected.
  std::string text = R"({"Screen":)" + std::string(100000, '[');
  EXPECT_THROW(Loaded(text), EJsonError);
}

TEST_F(ConfigTest, UnreadableFilesRaiseFileErrors) {
  // The same configuration is tried twice, and the order matters: first nothing exists at the
  // path, then a folder does. Both are file errors and not JSON errors, so a caller can tell them
  // apart.
  auto config = Prepared();
  EXPECT_THROW(config->LoadConfig(), EConfigFileError);  // no file yet
  fs::create_directories(File());                        // a folder in its place
  EXPECT_THROW(config->LoadConfig(), EConfigFileError);
  TConfig unnamed("");
  EXPECT_THROW(unnamed.LoadConfig(), EConfigFileError);
  EXPECT_THROW(unnamed.SaveConfig(), EConfigFileError);
  fs::create_directories(folder.path() / "big");
  // The shift gives 2097152 bytes, all blanks. A short file of blanks raises a JSON error, so the
  // file error expected here comes from the size and not from the content.
  WriteAll(folder.path() / "big" / "c", std::string(2 << 20, ' '));
  TConfig big(folder.path() / "big" / "c");
  EXPECT_THROW(big.LoadConfig(), EConfigFileError);
}

TEST_F(ConfigTest, SavingCreatesTheFoldersAndIsRepeatable) {
  // Makes sure that not even the upper of the two folders exists, so the save has to create both.
  ASSERT_FALSE(fs::exists(File().parent_path().parent_path()));
  auto config = Prepared("h");
  config->SaveConfig();
  const std::string first = ReadAll(File());
  // This time the file is already there and has to be replaced, with the same bytes as the result.
  config->SaveConfig();
  EXPECT_EQ(ReadAll(File()), first);
  // Nothing but the file is left in its folder.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(File().parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(ConfigTest, SavingOverAnExistingFileKeepsItsPermissions) {
  auto config = Prepared();
  config->SaveConfig();
  // Mode 0600. A file newly created with the usual 0666 under a umask of 022 would end up as 0644
  // and fail the check below.
  fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
  config->Sound.MusicVolume = 10;
  config->SaveConfig();
  EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// A write that fails half-way (here: the file size limit, as a full disk would) must leave the
// previous file as it was and no temporary file behind.
TEST_F(ConfigTest, FailedSaveKeepsThePreviousFile) {
  auto config = Prepared();
  config->SaveConfig();
  const std::string before = ReadAll(File());

  config->Sound.MusicVolume = 10;
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default this signal ends the process when a write passes the size limit. Ignored, it lets
  // the write fail with EFBIG, which the save can report.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // The default line is longer than 100 bytes, so the save cannot finish. Only the soft limit is
  // lowered: the hard one stays, because a process without privileges could not raise it again
  // afterwards.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool raised = false;
  try {
    config->SaveConfig();
  } catch (const EConfigFileError&) {
    // Only noted here and checked later, once the limit is lifted, since the limit holds for the
    // whole process, including files the test framework may write.
    raised = true;
  }
  // The limit goes back before the signal handler. In the other order, a write between the two
  // calls could still end the process.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(raised);
  // The old text still has a music volume of 250, not the 10 that was to be saved.
  EXPECT_EQ(ReadAll(File()), before);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(File().parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(ConfigTest, FolderThatCannotBeCreatedIsAnError) {
  fs::create_directories(folder.path() / "Tobrek");
  // A plain file takes the name of the lower folder, so the folder cannot be made. The failure has
  // to arrive as the configuration's own error type.
  WriteAll(folder.path() / "Tobrek" / "Pelicarto", "a file where the folder belongs");
  auto config = Prepared();
  EXPECT_THROW(config->SaveConfig(), EConfigFileError);
}

TEST(JsonAccessTest, TypedLookups) {
  const TJson obj = TJson::parse(R"({"i":-5,"u":7,"b":true,"s":"x","big":3000000000,"f":1.0})");
  EXPECT_EQ(JsonGet<int32_t>(obj, "i"), -5);
  EXPECT_EQ(JsonGet<int32_t>(obj, "u"), 7);
  EXPECT_TRUE(JsonGet<bool>(obj, "b"));
  EXPECT_EQ(JsonGet<std::string>(obj, "s"), "x");
  // 3000000000 is a valid JSON integer but above 2147483647, the largest int32_t. 1.0 is refused
  // although its value is whole, because it is written as a fraction. Each message names the key,
  // which the configuration tests above rely on.
  const std::pair<const char*, const char*> failures[] = {
      {"big", "\"big\" is out of the integer range"},
      {"f", "\"f\" is number, integer expected"},
      {"s", "\"s\" is string, integer expected"},
      {"none", "\"none\" not found"},
  };
  for (const auto& [key, message] : failures) {
    try {
      JsonGet<int32_t>(obj, key);
      ADD_FAILURE() << key;
    } catch (const EJsonError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  // Types are not converted: a number is no truth value, even though C++ itself would accept it as
  // one.
  EXPECT_THROW(JsonGet<bool>(obj, "i"), EJsonError);
  // A lookup in something that is not an object gives the same error type, so callers need to
  // catch only one.
  EXPECT_THROW(JsonGet<int32_t>(TJson::array(), "i"), EJsonError);
}

}  // namespace
}  // namespace pelicarto
