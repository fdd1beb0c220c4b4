#include "app/command_line.h"

#include "tavrelon_version.h"

namespace tavrelon::app {

namespace {

std::string usage(std::string_view settings_directory) {
  std::string text =
      "Usage: tavrelon [--help | --version]\n"
      "\n"
      "A small always-on-top timer that shuts the computer down when a target time is\n"
      "reached. It shows the elapsed time, the time of day and the target, which you type;\n"
      "when the elapsed time (or, in clock mode, the time of day) equals the target, it\n"
      "forces a shutdown: programs are closed without asking to save their work.\n"
      "\n"
      "Its texts and its default target come from the settings file tavrelon.stt in the\n"
      "program's directory, ";
  text += settings_directory;
  text +=
      ".\n"
      "\n"
      "  --help     print this text and exit\n"
      "  --version  print the version and exit\n";
  return text;
}

}  // namespace

CommandLineReply read_command_line(std::span<const std::string_view> arguments, bool reject_unknown,
                                   std::string_view settings_directory) {
  for (const std::string_view argument : arguments) {
    if (argument == "--help") return {false, 0, usage(settings_directory), false};
    if (argument == "--version") return {false, 0, "tavrelon " TAVRELON_VERSION "\n", false};
    if (reject_unknown) {
      return {false, 2, "tavrelon: unknown argument '" + std::string(argument) + "'\n" + usage(settings_directory),
              true};
    }
  }
  return {};
}

}  // namespace tavrelon::app
