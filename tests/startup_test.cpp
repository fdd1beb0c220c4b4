/*
 * Starts the program on a headless machine and checks the order of its start-up calls, the
 * window's first state and the two ways it ends. Files, the application path and read costs are
 * set up before start(), because the load reads them there. The checks then compare positions in
 * the recorded calls or query the window.
 */
#include <gtest/gtest.h>

#include "platform/window_state.h"
#include "support/program_test.h"
#include "ui/layout.h"

namespace tavrelon::testing {
namespace {

using StartupTest = ProgramTest;

TEST_F(StartupTest, RegistersTheFontBeforeTheMainWindowExistsAndShowsItOnceReady) {
  headless::put_file("C:\\Tavrelon\\digital.ttf", "font");
  put_settings({"[En]", "sh5=Tavrelon"});
  start();
  const int font = position_of("AddFontResourceA(C:\\Tavrelon\\digital.ttf)");
  const int created = position_of("CreateWindow(Fshutdown)");
  const int topmost = position_of("SetWindowPos(");
  const int shaped = position_of("CreateRoundRectRgn(");
  const int language = position_of("GetSystemDefaultLCID(");
  const int loader_gone = position_of("DestroyWindow(mload)");
  const int shown = position_of("ShowWindow(Fshutdown)");
  // A call that was not made has position -1, which would pass as earlier than the window, so the
  // font needs its own check. The chain then proves the later calls were made too.
  EXPECT_TRUE(font >= 0 && font < created);
  EXPECT_TRUE(created < topmost && topmost < shaped && shaped < language && language < loader_gone);
  EXPECT_LT(loader_gone, shown);
  EXPECT_EQ(position_of("ShowWindow(mload)"), -1) << "the loader is never shown";

  EXPECT_EQ(headless::times_shown(main_window()), 1);
  EXPECT_TRUE(headless::topmost(main_window()));
  EXPECT_EQ(main_window().caption(), "Tavrelon");
  EXPECT_EQ(headless::back_color(main_window(), "Pv"), ui::kNearBlack);
  EXPECT_EQ(headless::back_color(main_window(), "Text1"), ui::kNearBlack);
  EXPECT_EQ(headless::back_color(main_window(), "Pv1"), std::nullopt) << "darkened by the first tick only";
  EXPECT_EQ(f().target_box.text(), "12:00:00");
  // A top of exactly 840 is elapsed mode; a click on Label2 moves the pointer to 540, clock mode.
  EXPECT_EQ(f().mode_pointer.top(), 840);
  EXPECT_EQ(headless::focus(main_window()), "Pv");
  headless::press_tab(main_window());
  EXPECT_EQ(headless::focus(main_window()), "Text1");
}

TEST_F(StartupTest, AProgramInADriveRootJoinsTheFontNameWithOneBackslash) {
  headless::set_app_path("D:\\");
  start();
  EXPECT_EQ(position_of("AddFontResourceA(D:\\digital.ttf)") >= 0, true);
}

TEST_F(StartupTest, TimingStartsOnlyAfterTheSettingsAreRead) {
  headless::set_profile_read_cost(400);  // nine reads: 3.6 s
  start();
  // Timing begun before the reads would show about 3.7 s here, rounded to 00:00:04.
  headless::advance(100);
  EXPECT_EQ(model().timing.ElapsedHms, "00:00:00");
}

TEST_F(StartupTest, WithoutFontOrSettingsTheWindowStillComesUpWithTheLayoutsTexts) {
  start();
  EXPECT_TRUE(headless::visible(main_window()));
  EXPECT_EQ(main_window().caption(), "");
  for (const char* control : {"Image1", "Image2", "Image3", "Image4", "Text1", "Label1", "Label2"}) {
    EXPECT_EQ(headless::tooltip(main_window(), control), "") << control;
  }
  EXPECT_EQ(f().target_box.text(), "12:00:00");
}

class ExitTest : public ProgramTest {
 protected:
  // Counts the unload events that reach the program's own handler.
  void count_unloads() {
    auto& state = main_window().state();
    // The capture copies the old handler before the assignment replaces it, so inner is the
    // program's own and the call does not recurse. start() must come first, as the window belongs
    // to the program.
    state.on_unload = [this, inner = state.on_unload](int& cancel) {
      ++unloads;
      inner(cancel);
    };
  }
  int unloads = 0;
};

TEST_F(ExitTest, TheCloseButtonEndsAtOnceWithoutAnUnload) {
  start();
  count_unloads();
  headless::click(main_window(), "Image2");
  EXPECT_TRUE(headless::ended());
  EXPECT_EQ(unloads, 0);
  EXPECT_EQ(position_of("DestroyWindow(Fshutdown)"), -1);
  headless::clear_calls();
  // Long enough for some twenty display ticks of 100 ms, which would draw if timers still ran.
  headless::advance(2000);
  EXPECT_TRUE(headless::calls().empty()) << "no event after the end";
}

TEST_F(ExitTest, ACloseRequestUnloadsAndTheUnloadEndsTheProgram) {
  start();
  count_unloads();
  headless::close_request(main_window());
  EXPECT_EQ(unloads, 1);
  EXPECT_TRUE(headless::ended());
  EXPECT_EQ(position_of("RemoveFontResource"), -1);
}

}  // namespace
}  // namespace tavrelon::testing
