#include "app/command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

#include "tavrelon_version.h"

namespace tavrelon::testing {
namespace {

app::CommandLineReply read(std::initializer_list<std::string_view> arguments, bool reject_unknown = true) {
  const std::vector<std::string_view> list(arguments);
  return app::read_command_line(list, reject_unknown, "/usr/lib/tavrelon");
}

bool is_usage(const std::string& text) {
  return text.find("Usage: tavrelon [--help | --version]\n") != std::string::npos;
}

TEST(CommandLineTest, NoArgumentsStartTheTimer) {
  for (const bool reject_unknown : {true, false}) {
    const app::CommandLineReply reply = read({}, reject_unknown);
    EXPECT_TRUE(reply.start);
    EXPECT_EQ(reply.text, "");
  }
}

TEST(CommandLineTest, HelpSaysWhatTheProgramDoesAndWhereItsSettingsAre) {
  const app::CommandLineReply reply = read({"--help"});
  EXPECT_FALSE(reply.start);
  EXPECT_EQ(reply.exit_code, 0);
  EXPECT_FALSE(reply.is_error);
  EXPECT_TRUE(is_usage(reply.text)) << reply.text;
  EXPECT_NE(reply.text.find("forces a shutdown"), std::string::npos);
  EXPECT_NE(reply.text.find("tavrelon.stt in the\nprogram's directory, /usr/lib/tavrelon.\n"), std::string::npos)
      << reply.text;
}

TEST(CommandLineTest, VersionIsTheProjectsVersion) {
  const app::CommandLineReply reply = read({"--version"});
  EXPECT_FALSE(reply.start);
  EXPECT_EQ(reply.exit_code, 0);
  EXPECT_FALSE(reply.is_error);
  EXPECT_EQ(reply.text, std::string("tavrelon ") + TAVRELON_VERSION + "\n");
  EXPECT_TRUE(std::regex_match(reply.text, std::regex("tavrelon [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << reply.text;
}

TEST(CommandLineTest, TheFirstArgumentThatMeansSomethingDecides) {
  struct Case {
    std::initializer_list<std::string_view> arguments;
    bool reject_unknown;
    bool start;
    int exit_code;
    bool is_error;
    std::string_view begins;
  };
  const Case cases[] = {
      {{"--help", "--bogus"}, true, false, 0, false, "Usage:"},
      {{"--version", "--help"}, true, false, 0, false, "tavrelon "},
      {{"--bogus", "--help"}, true, false, 2, true, "tavrelon: unknown argument '--bogus'\nUsage:"},
      {{"-h"}, true, false, 2, true, "tavrelon: unknown argument '-h'\n"},
      {{"--help=x"}, true, false, 2, true, "tavrelon: unknown argument '--help=x'\n"},
      {{"file.txt"}, true, false, 2, true, "tavrelon: unknown argument 'file.txt'\n"},
      {{""}, true, false, 2, true, "tavrelon: unknown argument ''\n"},
      // The Windows program goes past what it does not know.
      {{"/S", "--bogus"}, false, true, 0, false, ""},
      {{"/S", "--version"}, false, false, 0, false, "tavrelon "},
      {{"-psn_0_1", "--help"}, false, false, 0, false, "Usage:"},
  };
  for (const Case& c : cases) {
    const app::CommandLineReply reply = read(c.arguments, c.reject_unknown);
    const std::string first = c.arguments.size() ? std::string(*c.arguments.begin()) : "";
    EXPECT_EQ(reply.start, c.start) << first;
    EXPECT_EQ(reply.exit_code, c.exit_code) << first;
    EXPECT_EQ(reply.is_error, c.is_error) << first;
    EXPECT_EQ(reply.text.substr(0, c.begins.size()), c.begins) << first;
    if (c.exit_code == 2) {
      EXPECT_TRUE(is_usage(reply.text)) << "a misuse shows the usage";
    }
  }
}

}  // namespace
}  // namespace tavrelon::testing
