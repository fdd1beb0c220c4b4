/*
 * Tests the settings reader on bytes built here, then the double-click rule made from such bytes,
 * then the pairing of presses under a rule. The builder writes a header, each chained call appends
 * one setting and counts it, and bytes() puts the count in. Presses go in order to one pairing
 * object, since an answer depends on the presses before it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/linux_double_click.h"
#include "platform/linux/linux_xsettings.h"

namespace platform::linux_desktop {
namespace {

// XSETTINGS bytes as a manager writes them, in either byte order.
class Settings {
 public:
  explicit Settings(bool big_endian) : big_(big_endian) {
    // The header is 12 bytes: the order byte, three of padding, the serial and the count, which
    // therefore starts at offset 8, where bytes() writes it.
    bytes_ += static_cast<char>(big_endian ? 1 : 0);
    bytes_ += std::string(3, '\0');
    card(7, 4);  // serial
    card(0, 4);  // the count, set by bytes()
  }
  Settings& integer(const std::string& name, std::int32_t value) {
    head(0, name);
    card(static_cast<std::uint32_t>(value), 4);
    ++count_;
    return *this;
  }
  Settings& text(const std::string& name, const std::string& value) {
    head(1, name);
    card(static_cast<std::uint32_t>(value.size()), 4);
    // The length above is that of the text alone, and the zeros follow it: "Adwaita" has 7 bytes
    // and gets one. The outer % 4 keeps a length that is already a multiple of four from getting
    // four more.
    bytes_ += value + std::string((4 - value.size() % 4) % 4, '\0');
    ++count_;
    return *this;
  }
  Settings& color(const std::string& name) {
    head(2, name);
    // Eight bytes of filler, as the reader steps over a colour without looking at its value.
    bytes_ += std::string(8, '\x7f');
    ++count_;
    return *this;
  }
  std::string bytes() const {
    // Works on a copy, so the builder can take more settings afterwards and give its bytes again.
    std::string out = bytes_;
    for (int i = 0; i < 4; ++i) {
      const auto byte = static_cast<char>(count_ >> (8 * i) & 0xFF);
      // The lowest byte goes to offset 8 in little-endian order and to offset 11 in big-endian
      // order.
      out[8 + (big_ ? 3 - i : i)] = byte;
    }
    return out;
  }

 private:
  // The types 0, 1 and 2 have to match SettingType in linux_xsettings.cpp, which is out of reach
  // here in its unnamed namespace.
  void head(unsigned char type, const std::string& name) {
    bytes_ += static_cast<char>(type);
    bytes_ += '\0';
    card(static_cast<std::uint32_t>(name.size()), 2);
    bytes_ += name + std::string((4 - name.size() % 4) % 4, '\0');
    card(3, 4);  // serial of the last change
  }
  void card(std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
      // A two-byte 19 is written as 0, 19 in big-endian order (shifts 8, 0) and as 19, 0 in the
      // other (shifts 0, 8).
      const int shift = 8 * (big_ ? size - 1 - i : i);
      bytes_ += static_cast<char>(value >> shift & 0xFF);
    }
  }
  bool big_;
  std::uint32_t count_ = 0;
  std::string bytes_;
};

TEST(XSettingsTest, FindsAnIntegerPastSettingsOfEveryKindInEitherByteOrder) {
  for (const bool big : {false, true}) {
    const std::string bytes = Settings(big)
                                  .text("Net/ThemeName", "Adwaita")
                                  .color("Gtk/Color")
                                  .integer("Net/CursorBlink", 1)
                                  .integer("Net/DoubleClickTime", 1200)
                                  .bytes();
    EXPECT_EQ(xsettings_integer(bytes, "Net/DoubleClickTime"), 1200) << big;
    EXPECT_EQ(xsettings_integer(bytes, "Net/ThemeName"), std::nullopt) << "a text is no integer";
    EXPECT_EQ(xsettings_integer(bytes, "Net/DoubleClickDistance"), std::nullopt);
    // The wanted setting is the last one, so every cut takes at least one byte of its value and
    // nothing may be found.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      EXPECT_EQ(xsettings_integer(bytes.substr(0, cut), "Net/DoubleClickTime"), std::nullopt) << cut;
    }
  }
}

TEST(DoubleClickTest, TheDesktopsSettingsElseWindowsDefaults) {
  EXPECT_EQ(double_click_rule("").time_ms, 500u);
  EXPECT_EQ(double_click_rule("").reach, 2);
  const DoubleClickRule set = double_click_rule(
      Settings(false).integer("Net/DoubleClickTime", 3000).integer("Net/DoubleClickDistance", 5).bytes());
  EXPECT_EQ(set.time_ms, 3000u);
  EXPECT_EQ(set.reach, 5);
  // A negative value passes through the bytes unchanged (-1 is written as 0xFFFFFFFF and read back
  // as -1), so it is for double_click_rule to turn it down.
  const DoubleClickRule nonsense = double_click_rule(
      Settings(false).integer("Net/DoubleClickTime", -1).integer("Net/DoubleClickDistance", -3).bytes());
  EXPECT_EQ(nonsense.time_ms, 500u);
  EXPECT_EQ(nonsense.reach, 2);
}

struct Press {
  std::uint32_t time_ms;
  int x;
  int y;
};

TEST(DoubleClickTest, PairsPressesWithinTheTimeAndTheBox) {
  const DoubleClickRule rule;
  // The limits themselves still pair: a gap of exactly 500 ms, and a distance of 2 in x and y,
  // where 3 is too far. In the wrap case the unsigned difference 0x64 - 0xFFFFFF00 is 0x164, or
  // 356 ms. Each case needs as many doubles as presses, since the loop indexes both with i.
  const struct {
    const char* what;
    std::vector<Press> presses;
    std::vector<bool> doubles;
  } cases[] = {
      {"within the time", {{1000, 50, 50}, {1500, 50, 50}}, {false, true}},
      {"0.7 s apart: two clicks", {{1000, 50, 50}, {1700, 50, 50}}, {false, false}},
      {"at the edge of the box", {{1000, 50, 50}, {1100, 52, 48}}, {false, true}},
      {"past it", {{1000, 50, 50}, {1100, 53, 50}}, {false, false}},
      {"a third press begins anew",
       {{1000, 50, 50}, {1100, 50, 50}, {1200, 50, 50}, {1300, 50, 50}},
       {false, true, false, true}},
      {"an unpaired press is the first of the next pair",
       {{1000, 50, 50}, {1700, 50, 50}, {1900, 50, 50}},
       {false, false, true}},
      {"across the wrap of the server's time", {{0xFFFFFF00u, 9, 9}, {0x00000064u, 9, 9}}, {false, true}},
  };
  for (const auto& c : cases) {
    ClickPairing pairing;
    for (std::size_t i = 0; i < c.presses.size(); ++i) {
      const Press& p = c.presses[i];
      EXPECT_EQ(pairing.is_double_click(p.time_ms, p.x, p.y, rule), c.doubles[i]) << c.what << ", press " << i;
    }
  }
  ClickPairing broken;
  EXPECT_FALSE(broken.is_double_click(1000, 5, 5, rule));
  // Without this the next press, 100 ms later on the same spot, would make a pair.
  broken.break_off();
  EXPECT_FALSE(broken.is_double_click(1100, 5, 5, rule)) << "a press between breaks the pair off";
  ClickPairing longer;
  EXPECT_FALSE(longer.is_double_click(1000, 5, 5, {3000, 2}));
  // 2900 ms apart: within the 3000 given here, but far beyond the default.
  EXPECT_TRUE(longer.is_double_click(3900, 5, 5, {3000, 2})) << "the desktop's longer time";
}

}  // namespace
}  // namespace platform::linux_desktop
