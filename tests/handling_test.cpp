/*
 * Drives the main window with simulated clicks and presses, then checks what they did through the
 * recorded system calls, the form's controls and the elapsed time. The cases cover moving the
 * window, toggling the mode pointer, swapping skins, minimising, opening the home page and
 * restarting the timing. Points given as coordinates also test which control lies on top there. A
 * locale has to be set before start, as the first skin and the home page follow from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/home_pages.h"
#include "support/program_test.h"

namespace tavrelon::testing {
namespace {

class HandlingTest : public ProgramTest {
 protected:
  // Counts since the last clear_calls, so a test that expects one move per action clears the
  // record first.
  std::size_t moves() const { return headless::calls_named("SendMessageA").size(); }
  std::string move_call() const { return "SendMessageA(" + std::to_string(f_hwnd) + ",161,2,0)"; }
  // Filled in by the test after start; until then move_call would name window 0 and match no real
  // call.
  platform::Hwnd f_hwnd = 0;
};

TEST_F(HandlingTest, APressOnTheSkinOrAReadOutMovesTheWindowAndNothingElseDoes) {
  start();
  f_hwnd = main_window().hwnd();
  const struct {
    int x, y;
    const char* what;
    bool moves;
  } cases[] = {
      {120, 20, "bare skin", true}, {100, 60, "Pv", true},
      {60, 40, "Pv1", true},        {10, 60, "Image4", false},
      {230, 45, "Image1", false},   {150, 40, "Text1", false},
      {100, 100, "Label1", false},  {243, 110, "beyond the shape", false},
  };
  for (const auto& c : cases) {
    headless::clear_calls();
    headless::click_at(main_window(), c.x, c.y);
    EXPECT_EQ(moves(), c.moves ? 1u : 0u) << c.what;
    if (c.moves) {
      // The capture must be let go before the message is sent, or the press would stay with the
      // window instead of starting the system's own move.
      EXPECT_EQ(headless::calls()[0], "ReleaseCapture()") << c.what;
      EXPECT_EQ(headless::calls_named("SendMessageA")[0], move_call()) << c.what;
    }
  }
  for (const char* control : {"", "Pv", "Pv1"}) {
    headless::clear_calls();
    headless::press(main_window(), control);  // any button: the handler never looks
    EXPECT_EQ(moves(), 1u) << control;
  }
}

TEST_F(HandlingTest, TheWholePointerColumnTogglesTheModeOnlyThroughLabel2) {
  start();
  headless::click_at(main_window(), 29, 62);  // on the triangle, under Label2
  EXPECT_EQ(f().mode_pointer.top(), 540);
  // The second click brings the pointer back from 540 to 840, so the two clicks together show a
  // toggle and not a fixed position.
  headless::click_at(main_window(), 25, 40);  // elsewhere in the column
  EXPECT_EQ(f().mode_pointer.top(), 840);
  // A click that reached Label2 here would move the pointer to 540 again.
  headless::click_at(main_window(), 36, 40);  // where Pv1 overlaps Label2, Pv1 takes it
  EXPECT_EQ(f().mode_pointer.top(), 840);
}

TEST_F(HandlingTest, DoubleClicksAlternateTheSkinWithTheBrickOne) {
  const struct {
    std::uint32_t lcid;
    const char* first;
  } cases[] = {{1033, "skin_green"}, {1028, "skin_big5"}};
  for (const auto& c : cases) {
    // The fixture has already run SetUp once before the body, and runs TearDown once more after
    // it. Calling both inside the loop gives each locale a program started afresh.
    SetUp();
    headless::set_locale(c.lcid);
    start();
    headless::clear_calls();
    headless::double_click_at(main_window(), 120, 20);
    EXPECT_EQ(main_window().picture().resource(), "skin_brick");
    // The two pictures trade places: the spare holds the skin just taken off, which is how the
    // next double-click can bring it back.
    EXPECT_EQ(f().spare_skin.picture().resource(), c.first);
    EXPECT_EQ(moves(), 1u) << "the first press of a double-click is a press";
    headless::double_click(main_window());
    EXPECT_EQ(main_window().picture().resource(), c.first);
    EXPECT_EQ(f().spare_skin.picture().resource(), "skin_brick");
    headless::double_click_at(main_window(), 100, 60);  // on a read-out: no swap
    EXPECT_EQ(main_window().picture().resource(), c.first);
    TearDown();
  }
}

TEST_F(HandlingTest, MinimisingLeavesTheTimersRunning) {
  start();
  headless::click(main_window(), "Image1");
  EXPECT_EQ(headless::window_state(main_window()), 1);
  // Simulated time, so the elapsed text is exact; a timer that stopped with the window would leave
  // it short of three seconds.
  headless::advance(3000);
  EXPECT_EQ(model().timing.ElapsedHms, "00:00:03");
}

TEST_F(HandlingTest, TheHomePageStripOpensTheLocalesPageOrNoFile) {
  const struct {
    std::uint32_t lcid;
    std::string file;
  } cases[] = {{2052, std::string(settings::kHomePageSimplified)},
               {1028, std::string(settings::kHomePageTraditional)},
               {1033, "(null)"}};
  for (const auto& c : cases) {
    SetUp();
    headless::set_locale(c.lcid);
    start();
    headless::click_at(main_window(), 120, 100);
    // The whole list is compared, so a second opening would fail as well as a wrong file. For 1033
    // the file is a null pointer, recorded as "(null)", yet the call is still made.
    EXPECT_EQ(headless::calls_named("ShellExecuteA"),
              std::vector<std::string>{"ShellExecuteA(" + std::to_string(main_window().hwnd()) + ",open," + c.file +
                                       ",,,5)"});
    TearDown();
  }
}

// A double-click on an image or a label is one click, then a double-click event that no
// handler takes: the pointer moves once, the page opens once, timing restarts once.
TEST_F(HandlingTest, ADoubleClickOnAControlActsOnce) {
  headless::set_locale(2052);
  start();
  headless::double_click_at(main_window(), 26, 45);  // the pointer's column
  // A second toggle would have put the pointer back at 840.
  EXPECT_EQ(f().mode_pointer.top(), 540);
  headless::double_click_at(main_window(), 120, 99);  // the home-page strip
  EXPECT_EQ(headless::calls_named("ShellExecuteA").size(), 1u);
  // Lets time build up first: had the restart button done nothing, the text after one more second
  // would be 00:00:06, not 00:00:01.
  headless::advance(5000);
  headless::double_click_at(main_window(), 11, 63);  // the restart button
  headless::advance(1000);
  EXPECT_EQ(model().timing.ElapsedHms, "00:00:01");
  EXPECT_EQ(main_window().picture().resource(), "skin_green") << "no skin swap on a control";
}

}  // namespace
}  // namespace tavrelon::testing
