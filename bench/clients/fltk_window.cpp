// The reference for what a naive timer costs: a plain FLTK window of the timer's size
// that sets two short texts (elapsed time and time of day) every 100 ms and lets the
// toolkit redraw them.

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

struct Panel {
  Fl_Window window{241, 107, "reference"};
  Fl_Box elapsed{10, 10, 221, 40};
  Fl_Box clock{10, 57, 221, 40};
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  char elapsed_text[32] = "";
  char clock_text[32] = "";
};

void tick(void* data) {
  auto& panel = *static_cast<Panel*>(data);
  const auto tenths =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - panel.start).count() /
      100;
  std::snprintf(panel.elapsed_text, sizeof panel.elapsed_text, "%02lld:%02lld:%02lld.%lld",
                static_cast<long long>(tenths / 36000), static_cast<long long>(tenths / 600 % 60),
                static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(panel.clock_text, sizeof panel.clock_text, "%H:%M:%S", &local);
  panel.elapsed.label(panel.elapsed_text);
  panel.clock.label(panel.clock_text);
  panel.elapsed.redraw();
  panel.clock.redraw();
  Fl::repeat_timeout(0.1, tick, data);
}

}  // namespace

int main(int argc, char** argv) {
  Panel panel;
  panel.elapsed.labelsize(24);
  panel.clock.labelsize(24);
  panel.window.end();
  tick(&panel);
  panel.window.show(argc, argv);
  return Fl::run();
}
