/*
 * Checks reading a value from the settings file as decoded text, and adding the closing backslash
 * to a folder path. The file is an in-memory one that the fixture puts on the headless machine
 * before each test, and the code page set there decides how its bytes are decoded.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/null_machine.h"
#include "platform/winlike/winlike_code_page.h"
#include "settings/ini.h"

namespace tavrelon::testing {
namespace {

namespace headless = platform::headless;
using settings::GetIniString;

constexpr const char* kPath = "C:\\Tavrelon\\tavrelon.stt";

class GetIniStringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::reset();
    headless::put_file(kPath,
                       "[En]\r\nsh1=Shut down now\r\nempty=\r\n  Spaced  =  \"quoted value\"  \r\n"
                       "[Shutdown]\r\nAuto=1\r\nlong=" +
                           std::string(1500, 'x') + "\r\n");
  }
};

// Sections and keys match in either case, and blanks and enclosing quotes are dropped from the
// value. A missing file, section or key gives the same empty string as a key with no value, so a
// caller can't tell them apart.
TEST_F(GetIniStringTest, ReadsValuesAndGivesEmptyForAnythingMissing) {
  const struct {
    const char* path;
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {kPath, "En", "sh1", "Shut down now"},
      {kPath, "en", "SH1", "Shut down now"},
      {kPath, "En", "spaced", "quoted value"},
      {kPath, "Shutdown", "Auto", "1"},
      {kPath, "En", "empty", ""},
      {kPath, "En", "sh2", ""},
      {kPath, "Gb", "sh1", ""},
      {"C:\\Elsewhere\\tavrelon.stt", "En", "sh1", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetIniString(c.path, c.section, c.key), c.value) << c.section << "/" << c.key;
  }
  EXPECT_EQ(headless::calls_named("GetPrivateProfileStringA").front(),
            std::string("GetPrivateProfileStringA(En,sh1,,1024,") + kPath + ")");
}

TEST_F(GetIniStringTest, CutsALongValueToItsFirst1023Bytes) {
  // The buffer is 1024 bytes and the last one holds the terminating zero.
  EXPECT_EQ(GetIniString(kPath, "Shutdown", "long"), std::string(1023, 'x'));
}

TEST_F(GetIniStringTest, DecodesWithTheSystemCodePageAndNeverReinterprets) {
  const std::string gb_bytes = platform::winlike::utf8_to_code_page("立即关机", 936);
  // Four characters at two bytes each in code page 936; stops the test here if the conversion
  // itself went wrong.
  ASSERT_EQ(gb_bytes.size(), 8u);
  headless::put_file(kPath, "[Gb]\r\nsh1=" + gb_bytes + "\r\n");
  headless::set_code_page(936);
  EXPECT_EQ(GetIniString(kPath, "Gb", "sh1"), "立即关机");
  headless::set_code_page(1252);
  const std::string western = GetIniString(kPath, "Gb", "sh1");
  EXPECT_NE(western, "立即关机");
  // Read under 1252 the text looks different but has lost nothing: encoding it again gives the
  // file's bytes back.
  EXPECT_EQ(platform::winlike::utf8_to_code_page(western, 1252), gb_bytes);
}

// Just a final backslash counts, so a path ending in a forward slash still gets one, and an empty
// path becomes a lone backslash.
TEST(AddBackslash, AppendsOneBackslashUnlessThereIsOne) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"C:\\Tools", "C:\\Tools\\"}, {"C:\\", "C:\\"}, {"", "\\"}, {"C:/Tools/", "C:/Tools/\\"}};
  for (const auto& c : cases) EXPECT_EQ(settings::AddBackslash(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace tavrelon::testing
