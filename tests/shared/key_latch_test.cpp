#include "shared/input/key_latch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelicarto {
namespace {

// A script of key events between updates and what each update must read for one key:
// 'd' = down, 'u' = up between updates; the expectation string has one letter per update,
// 'D' down, '.' up.
struct TLatchCase {
  const char* what;
  std::vector<std::string> eventsBeforeUpdate;  // one entry per update
  const char* reads;
};

TEST(KeyLatchTest, EveryChangeReachesAnUpdate) {
  const TLatchCase cases[] = {
      {"a tap inside one update reads down, then up", {"du", "", ""}, "D.."},
      {"a key held across updates reads as a snapshot would", {"d", "", "", "u", ""}, "DDD.."},
      {"two taps inside one update: two presses, none lost", {"dudu", "", "", "", ""}, "D.D.."},
      {"three taps, then the key held", {"dudud", "", "", "", "", ""}, "D.D.DD"},
      {"a release and a new press inside one update", {"d", "ud", "", ""}, "D.D D"},
      {"auto-repeat presses change nothing", {"dddd", "dd", "u", ""}, "DD.."},
      {"a release of a key that is not down changes nothing", {"u", "uu", ""}, "..."},
  };
  for (const auto& c : cases) {
    TKeyLatch latch;
    std::string got;
    for (const auto& events : c.eventsBeforeUpdate) {
      for (char e : events) latch.KeyEvent(0x1E, e == 'd');
      TKeyState state{};
      latch.Read(state);
      got += (state[0x1E] & 0x80) != 0 ? 'D' : '.';
    }
    std::string want = c.reads;
    std::erase(want, ' ');
    EXPECT_EQ(got, want) << c.what;
  }
}

TEST(KeyLatchTest, KeysAreIndependentAndOutOfRangeCodesIgnored) {
  TKeyLatch latch;
  latch.KeyEvent(0x1E, true);
  latch.KeyEvent(0x1E, false);
  latch.KeyEvent(0x30, true);
  latch.KeyEvent(0, true);
  latch.KeyEvent(256, true);
  latch.KeyEvent(-3, true);
  TKeyState state{};
  latch.Read(state);
  EXPECT_EQ(state[0x1E], 0x80);  // the tap of A and the press of B in the same update
  EXPECT_EQ(state[0x30], 0x80);
  EXPECT_EQ(state[0], 0);
  latch.Read(state);
  EXPECT_EQ(state[0x1E], 0);
  EXPECT_EQ(state[0x30], 0x80);
  EXPECT_EQ(latch.Reported(), state);
}

TEST(KeyLatchTest, AFloodOfTapsIsBoundedAndEndsInTheRightState) {
  TKeyLatch latch;
  for (int i = 0; i < 1000; ++i) {
    latch.KeyEvent(0x39, true);
    latch.KeyEvent(0x39, false);
  }
  latch.KeyEvent(0x39, true);  // and then held
  TKeyState state{};
  int updates = 0;
  int presses = 0;
  bool was = false;
  for (; updates < 200; ++updates) {
    latch.Read(state);
    const bool down = (state[0x39] & 0x80) != 0;
    presses += down && !was ? 1 : 0;
    was = down;
  }
  EXPECT_TRUE(was);  // held at the end
  EXPECT_EQ(presses, (TKeyLatch::kMaxPending + 1) / 2);
}

TEST(KeyLatchTest, ReleaseAllLetsGoAtTheNextReadAndDropsWhatWaits) {
  TKeyLatch latch;
  latch.KeyEvent(0x11, true);
  TKeyState state{};
  latch.Read(state);
  ASSERT_EQ(state[0x11], 0x80);
  latch.KeyEvent(0x11, false);
  latch.KeyEvent(0x11, true);
  latch.KeyEvent(0x20, true);  // pressed but not read yet
  latch.ReleaseAll();
  latch.Read(state);
  EXPECT_EQ(state[0x11], 0);
  EXPECT_EQ(state[0x20], 0);
  latch.Read(state);
  EXPECT_EQ(state, TKeyState{});

  latch.KeyEvent(0x11, true);
  latch.Clear();
  latch.Read(state);
  EXPECT_EQ(state, TKeyState{});
}

}  // namespace
}  // namespace pelicarto
