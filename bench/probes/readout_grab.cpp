// Watches boxes of windows on one X server: reads each box's pixels from the screen every
// few milliseconds and writes every change, with the moment it was first seen, so that the
// pixel comparison sees each frame that a program shows, and for how long.
//
//   readout_grab SECONDS INTERVAL_MS OUT WINDOW:X,Y,W,H[:X,Y,W,H...] [WINDOW:...]
//
// WINDOW is an X window id; the boxes are in its own coordinates. OUT holds records of a
// little-endian header (double milliseconds on the monotonic clock, uint16 window index,
// uint16 box index, uint16 width, uint16 height) and width * height RGB pixels; a record
// with box index 65535 and no pixels marks the end of the watch.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Box {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::vector<unsigned char> last;
};

struct Watched {
  Window window = 0;
  int origin_x = 0;
  int origin_y = 0;
  std::vector<Box> boxes;
};

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
struct ImageFree {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

double now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

bool parse(const char* argument, Watched& out) {
  char* rest = nullptr;
  out.window = std::strtoul(argument, &rest, 0);
  while (rest && *rest == ':') {
    Box box;
    if (std::sscanf(rest + 1, "%d,%d,%d,%d", &box.x, &box.y, &box.width, &box.height) != 4) return false;
    out.boxes.push_back(box);
    rest = std::strchr(rest + 1, ':');
  }
  return out.window != 0 && !out.boxes.empty();
}

void write_record(std::FILE* out, double t, int window, int box, int width, int height,
                  const std::vector<unsigned char>& pixels) {
  const std::uint16_t fields[4] = {static_cast<std::uint16_t>(window), static_cast<std::uint16_t>(box),
                                   static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
  std::fwrite(&t, sizeof t, 1, out);
  std::fwrite(fields, sizeof fields, 1, out);
  if (!pixels.empty()) std::fwrite(pixels.data(), 1, pixels.size(), out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: readout_grab SECONDS INTERVAL_MS OUT WINDOW:X,Y,W,H[:...] ...\n");
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  const double interval = std::atof(argv[2]);
  std::vector<Watched> watched(argc - 4);
  for (int i = 4; i < argc; ++i) {
    if (!parse(argv[i], watched[i - 4])) {
      std::fprintf(stderr, "readout_grab: cannot read %s\n", argv[i]);
      return 2;
    }
  }
  const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "readout_grab: no display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display.get());
  for (Watched& w : watched) {
    Window child = 0;
    XTranslateCoordinates(display.get(), w.window, root, 0, 0, &w.origin_x, &w.origin_y, &child);
  }
  const std::unique_ptr<std::FILE, FileCloser> out(std::fopen(argv[3], "wb"));
  if (!out) {
    std::perror(argv[3]);
    return 1;
  }
  const double start = now_ms();
  double next = start;
  long captures = 0;
  std::vector<unsigned char> pixels;
  while (now_ms() - start < seconds * 1e3) {
    const double t = now_ms();
    for (std::size_t wi = 0; wi < watched.size(); ++wi) {
      Watched& w = watched[wi];
      for (std::size_t bi = 0; bi < w.boxes.size(); ++bi) {
        Box& box = w.boxes[bi];
        const std::unique_ptr<XImage, ImageFree> image(XGetImage(
            display.get(), root, w.origin_x + box.x, w.origin_y + box.y, box.width, box.height, AllPlanes, ZPixmap));
        if (!image) continue;
        pixels.resize(static_cast<std::size_t>(box.width) * box.height * 3);
        std::size_t i = 0;
        for (int y = 0; y < box.height; ++y) {
          for (int x = 0; x < box.width; ++x) {
            const unsigned long p = XGetPixel(image.get(), x, y);
            pixels[i++] = static_cast<unsigned char>(p >> 16);
            pixels[i++] = static_cast<unsigned char>(p >> 8);
            pixels[i++] = static_cast<unsigned char>(p);
          }
        }
        if (pixels != box.last) {
          box.last = pixels;
          write_record(out.get(), t, static_cast<int>(wi), static_cast<int>(bi), box.width, box.height, pixels);
        }
      }
    }
    ++captures;
    next += interval;
    const double wait = next - now_ms();
    if (wait > 0) {
      const auto whole = static_cast<time_t>(wait / 1e3);
      const timespec pause{whole, static_cast<long>((wait - static_cast<double>(whole) * 1e3) * 1e6)};
      nanosleep(&pause, nullptr);
    }
  }
  write_record(out.get(), now_ms(), 0, 65535, 0, 0, {});
  std::printf("captures=%ld\n", captures);
  return 0;
}
