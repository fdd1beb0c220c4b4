// A reference for what the timer's two read-outs can cost on X: a plain Xlib client of the
// timer's size that renders each character once per read-out (the digital face, at the
// read-outs' sizes and colours) into a pixmap of cells, and at every 100 ms tick copies
// only the characters that changed into its window. It wakes ten times a second and does
// nothing else.
//
//   cells_client FONT_FILE

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {

constexpr char kCharacters[] = "0123456789:. ";

struct Readout {
  Readout(int x_, int y_, int height_, double size, XRenderColor c)
      : x(x_), y(y_), height(height_), pixel_size(size), colour(c) {}
  int x;
  int y;
  int height;
  double pixel_size;
  XRenderColor colour;
  XftFont* font = nullptr;
  Pixmap cells = 0;
  int advance[128] = {};
  int offset[128] = {};  // of each character's cell in the pixmap
  std::string shown;
};

double now_s() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void render_cells(Display* display, Window window, Readout& r, const char* font_file, unsigned long back) {
  FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(font_file));
  r.font = XftFontOpen(display, DefaultScreen(display), XFT_FAMILY, XftTypeString, "DigifaceWide", XFT_PIXEL_SIZE,
                       XftTypeDouble, r.pixel_size, nullptr);
  if (!r.font) return;
  int total = 0;
  for (const char* c = kCharacters; *c; ++c) {
    XGlyphInfo info{};
    XftTextExtents8(display, r.font, reinterpret_cast<const FcChar8*>(c), 1, &info);
    r.advance[static_cast<int>(*c)] = info.xOff;
    r.offset[static_cast<int>(*c)] = total;
    total += info.xOff;
  }
  const int depth = DefaultDepth(display, DefaultScreen(display));
  r.cells = XCreatePixmap(display, window, total, r.height, depth);
  const GC gc = XCreateGC(display, r.cells, 0, nullptr);
  XSetForeground(display, gc, back);
  XFillRectangle(display, r.cells, gc, 0, 0, total, r.height);
  XFreeGC(display, gc);
  XftDraw* draw = XftDrawCreate(display, r.cells, DefaultVisual(display, DefaultScreen(display)),
                                DefaultColormap(display, DefaultScreen(display)));
  XftColor colour{};
  XftColorAllocValue(display, DefaultVisual(display, DefaultScreen(display)),
                     DefaultColormap(display, DefaultScreen(display)), &r.colour, &colour);
  for (const char* c = kCharacters; *c; ++c) {
    XftDrawString8(draw, &colour, r.font, r.offset[static_cast<int>(*c)], r.font->ascent + (r.pixel_size > 20 ? -8 : 0),
                   reinterpret_cast<const FcChar8*>(c), 1);
  }
  XftDrawDestroy(draw);
}

// Copies the characters of text that differ from what the read-out shows.
void show(Display* display, Window window, GC gc, Readout& r, const std::string& text, bool all) {
  int x = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = static_cast<unsigned char>(text[i]) < 128 ? text[i] : ' ';
    if (all || i >= r.shown.size() || r.shown[i] != text[i]) {
      XCopyArea(display, r.cells, window, gc, r.offset[c], 0, r.advance[c], r.height, r.x + x, r.y);
    }
    x += r.advance[c];
  }
  r.shown = text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cells_client FONT_FILE\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const int screen = DefaultScreen(display);
  XColor near_black{};
  near_black.red = near_black.green = near_black.blue = 8 * 257;
  XAllocColor(display, DefaultColormap(display, screen), &near_black);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 241, 107, 0, 0, near_black.pixel);
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  // A copy from a pixmap needs no NoExpose event back, which would wake the client again.
  XSetGraphicsExposures(display, gc, False);
  Readout elapsed(36, 50, 22, 29.0, {0xffff, 0xffff, 0xffff, 0xffff});
  Readout clock(36, 37, 12, 10.0, {0xffff, 0x8080, 0, 0xffff});
  render_cells(display, window, elapsed, argv[1], near_black.pixel);
  render_cells(display, window, clock, argv[1], near_black.pixel);
  if (!elapsed.font || !clock.font) return 1;

  const double start = now_s();
  double next = start;
  bool exposed = false;
  std::time_t clock_second = 0;
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == Expose) exposed = true;
    }
    const double now = now_s();
    if (now >= next) {
      const long tenths = static_cast<long>((now - start) * 10);
      char text[32];
      std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld.%ld", tenths / 36000, tenths / 600 % 60, tenths / 10 % 60,
                    tenths % 10);
      show(display, window, gc, elapsed, text, exposed);
      // The time of day is formatted once a second.
      const std::time_t wall = std::time(nullptr);
      if (wall != clock_second || exposed) {
        clock_second = wall;
        std::tm local{};
        localtime_r(&wall, &local);
        std::strftime(text, sizeof text, "%H:%M:%S", &local);
        show(display, window, gc, clock, text, exposed);
      }
      exposed = false;
      XFlush(display);
      while (next <= now) next += 0.1;
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>((next - now_s()) * 1e3) + 1);
  }
}
