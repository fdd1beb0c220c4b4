/*
 * Feeds argument lists to app::read_command_line and checks the reply: whether the program is to
 * start, and otherwise the text, the exit code and whether it is an error. The read helper fills
 * in the other two inputs, the reject_unknown flag and the pair of settings files, so a test may
 * leave them out.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

#include "tavrelon_version.h"

namespace tavrelon::testing {
namespace {

// The two paths differ, which makes the help mention the link; with two equal paths it must leave
// that line out.
const app::SettingsFiles kPackaged{"/etc/tavrelon/tavrelon.stt", "/usr/lib/tavrelon/tavrelon.stt"};

app::CommandLineReply read(std::initializer_list<std::string_view> arguments, bool reject_unknown = true,
                           const app::SettingsFiles& settings = kPackaged) {
  const std::vector<std::string_view> list(arguments);
  return app::read_command_line(list, reject_unknown, settings);
}

bool has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST(CommandLineTest, NoArgumentsStartTheTimer) {
  for (const bool reject_unknown : {true, false}) {
    const app::CommandLineReply reply = read({}, reject_unknown);
    EXPECT_TRUE(reply.start);
    EXPECT_EQ(reply.text, "");
  }
}

TEST(CommandLineTest, HelpSaysFirstThatAnUntouchedPanelShutsDownIn12Hours) {
  for (const std::string_view option : {"--help", "-h"}) {
    const app::CommandLineReply reply = read({option});
    EXPECT_FALSE(reply.start);
    EXPECT_EQ(reply.exit_code, 0);
    EXPECT_FALSE(reply.is_error);
    const std::string& text = reply.text;
    EXPECT_TRUE(text.starts_with("Usage: tavrelon [-h | --help | --version]\n\n")) << text;
    // The paragraph after the usage line: the 12 hours, forced, and how to change the target.
    const std::string first = text.substr(0, text.find("\n\n", text.find("\n\n") + 2));
    // The text searched ends at the second blank line, so a phrase that appears only further down
    // the help does not count.
    for (const std::string_view part : {"12 hours", "12:00:00", "forced", "Auto=1", "DefTime=hh:mm:ss"}) {
      EXPECT_TRUE(has(first, part)) << part << " in\n" << first;
    }
    EXPECT_TRUE(has(text, "\n  /etc/tavrelon/tavrelon.stt\n(read through the link /usr/lib/tavrelon/tavrelon.stt)\n"))
        << text;
    EXPECT_TRUE(has(text, "double-click the target box (or click it,\npress End, then Shift+Home)")) << text;
  }
}

TEST(CommandLineTest, HelpNamesOneFileWhereTheFileBesideTheProgramIsTheOneToEdit) {
  const app::CommandLineReply reply =
      read({"--help"}, false, {"C:\\Tavrelon\\tavrelon.stt", "C:\\Tavrelon\\tavrelon.stt"});
  // The blank line straight after the path proves that no second location follows it.
  EXPECT_TRUE(has(reply.text, "\n  C:\\Tavrelon\\tavrelon.stt\n\n")) << reply.text;
  EXPECT_FALSE(has(reply.text, "the link")) << reply.text;
}

TEST(CommandLineTest, VersionIsTheProjectsVersion) {
  const app::CommandLineReply reply = read({"--version"});
  EXPECT_FALSE(reply.start);
  EXPECT_EQ(reply.exit_code, 0);
  EXPECT_FALSE(reply.is_error);
  EXPECT_EQ(reply.text, std::string("tavrelon ") + TAVRELON_VERSION + "\n");
  // The comparison above would pass with any value of the macro; this one holds it to three dotted
  // numbers, so 1.2 or 1.2.3-rc fails.
  EXPECT_TRUE(std::regex_match(reply.text, std::regex("tavrelon [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << reply.text;
}

// One rule for both programs wherever an option is given: it stands alone, or it is a misuse,
// told in one line. Only the Windows program starts past arguments among which no option is.
TEST(CommandLineTest, AnOptionStandsAloneOrItIsAMisuseToldInOneLine) {
  // Each list's backing array lives as long as cases, since the braces below initialize the member
  // directly. A Case copied elsewhere would not keep its array alive.
  struct Case {
    std::initializer_list<std::string_view> arguments;
    std::string_view hint;  // "" where the arguments are not a misuse
    bool windows_starts = false;
  };
  // An unknown argument is reported ahead of a repeated option, wherever it stands, and the first
  // unknown one is named. Options match whole: --help=x is unknown, so with reject_unknown false
  // it starts the program, while /S with --version does not, because --version is an option.
  const Case cases[] = {
      {{"--help", "extra"}, "tavrelon: unknown argument 'extra'; try 'tavrelon --help'\n"},
      {{"extra", "--help"}, "tavrelon: unknown argument 'extra'; try 'tavrelon --help'\n"},
      {{"--version", "--help"}, "tavrelon: --help after --version; try 'tavrelon --help'\n"},
      {{"-h", "-h"}, "tavrelon: -h after -h; try 'tavrelon --help'\n"},
      {{"/S", "--version"}, "tavrelon: unknown argument '/S'; try 'tavrelon --help'\n"},
      {{"--help=x"}, "tavrelon: unknown argument '--help=x'; try 'tavrelon --help'\n", true},
      {{"-help"}, "tavrelon: unknown argument '-help'; try 'tavrelon --help'\n", true},
      {{"file.txt", "--bogus"}, "tavrelon: unknown argument 'file.txt'; try 'tavrelon --help'\n", true},
      {{""}, "tavrelon: unknown argument ''; try 'tavrelon --help'\n", true},
  };
  for (const Case& c : cases) {
    // Reads the first argument unchecked, so every row needs at least one; the empty list has its
    // own test above.
    const std::string name = std::string(*c.arguments.begin()) + " ...";
    const app::CommandLineReply linux_reply = read(c.arguments, true);
    EXPECT_FALSE(linux_reply.start) << name;
    EXPECT_EQ(linux_reply.exit_code, 2) << name;
    EXPECT_TRUE(linux_reply.is_error) << name;
    EXPECT_EQ(linux_reply.text, c.hint) << name;
    const app::CommandLineReply windows_reply = read(c.arguments, false);
    EXPECT_EQ(windows_reply.start, c.windows_starts) << name;
    // Where the program starts, the hint applies to the rejecting call alone, so the text is not
    // compared.
    if (!c.windows_starts) {
      EXPECT_EQ(windows_reply.text, c.hint) << name;
    }
  }
}

}  // namespace
}  // namespace tavrelon::testing
