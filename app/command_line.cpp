/*
 * Turns the program's arguments into a reply for the caller to act on; nothing here prints or
 * exits. read_command_line settles the outcome through a fixed order of tests, each relying on
 * those before it, until a single option is left. The help text is put together only when asked
 * for, and its closing lines follow the same reject_unknown flag that steers the tests, so the two
 * have to change together.
 */
#include "app/command_line.h"

#include <algorithm>

#include "tavrelon_version.h"

namespace tavrelon::app {

namespace {

bool is_help(std::string_view argument) { return argument == "--help" || argument == "-h"; }

bool is_option(std::string_view argument) { return is_help(argument) || argument == "--version"; }

// The first thing a new user needs to hear is that an untouched panel powers the machine
// off: the target starts as 12:00:00 against the elapsed time.
std::string usage(const SettingsFiles& settings, bool reject_unknown) {
  std::string text =
      "Usage: tavrelon [-h | --help | --version]\n"
      "\n"
      "Left as it starts, tavrelon shuts the computer down 12 hours later: the target\n"
      "starts as 12:00:00 and is compared with the time elapsed since the start. The\n"
      "shutdown is forced: other programs are closed without being asked to save\n"
      "their work. To start with another target, set Auto=1 and DefTime=hh:mm:ss in\n"
      "the [Shutdown] section of the settings file, read once at start:\n"
      "  ";
  text += settings.to_edit;
  text += "\n";
  // With equal paths there is no link to mention, and the note is left out.
  if (settings.to_edit != settings.beside_program) {
    text += "(read through the link ";
    text += settings.beside_program;
    text += ")\n";
  }
  text +=
      "\n"
      "The panel stays above other windows and shows the elapsed time, the time of day\n"
      "and the target. To type a new target, double-click the target box (or click it,\n"
      "press End, then Shift+Home) to select the old text, and type: a click alone\n"
      "puts the cursor into the old text, and typing adds to it. When the elapsed time\n"
      "(or, in clock mode, the time of day) equals the target, the program forces the\n"
      "shutdown.\n"
      "\n"
      "  -h, --help  print this text and exit\n"
      "  --version   print the version and exit\n";
  text += reject_unknown ? "Any other argument, or one of these with another, is an error (exit status 2).\n"
                         : "Other arguments alone are ignored; either of these with another is an error\n"
                           "(exit status 2).\n";
  return text;
}

CommandLineReply misuse(std::string_view what) {
  return {false, 2, "tavrelon: " + std::string(what) + "; try 'tavrelon --help'\n", true};
}

}  // namespace

CommandLineReply read_command_line(std::span<const std::string_view> arguments, bool reject_unknown,
                                   const SettingsFiles& settings) {
  // A default reply has start set, so the timer runs.
  if (arguments.empty()) return {};
  // One option anywhere leads on to the strict tests: `foo` alone starts the timer, but `foo
  // --help` goes on and is refused for 'foo'.
  if (!reject_unknown && std::none_of(arguments.begin(), arguments.end(), is_option)) return {};
  const auto unknown = std::find_if_not(arguments.begin(), arguments.end(), is_option);
  if (unknown != arguments.end()) return misuse("unknown argument '" + std::string(*unknown) + "'");
  // Each argument is a known option by now, so a second one is the misuse, even a repeat: `--help
  // --version` gives "--version after --help".
  if (arguments.size() > 1) return misuse(std::string(arguments[1]) + " after " + std::string(arguments[0]));
  if (is_help(arguments[0])) return {false, 0, usage(settings, reject_unknown), false};
  // Only `--version` can reach this line. TAVRELON_VERSION has to be a string literal, as it is
  // joined to its neighbours at compile time.
  return {false, 0, "tavrelon " TAVRELON_VERSION "\n", false};
}

}  // namespace tavrelon::app
