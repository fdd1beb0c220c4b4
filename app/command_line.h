#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tavrelon::app {

// What the program does with its arguments: start the timer, or print a text and end.
struct CommandLineReply {
  bool start = true;
  int exit_code = 0;
  std::string text;
  bool is_error = false;  // the text goes to the error stream
};

// Reads the arguments after the program's name. `--help` and `--version` print their text
// and end with 0, whatever follows them; any other argument before them is a misuse (the usage
// as an error, exit code 2) when reject_unknown is set and is ignored otherwise.
// settings_directory is where the help text says the settings file lies.
CommandLineReply read_command_line(std::span<const std::string_view> arguments, bool reject_unknown,
                                   std::string_view settings_directory);

}  // namespace tavrelon::app
