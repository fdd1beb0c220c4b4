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

// Where the help says the settings are: the file to edit, and the one beside the program
// that the program reads (the same file, or a link to it).
struct SettingsFiles {
  std::string to_edit;
  std::string beside_program;
};

// Reads the arguments after the program's name. One rule: `--help` (or `-h`) or `--version`,
// alone, prints its text and ends with 0; any argument besides that one, before or after it,
// is a misuse, told in one line on the error stream with exit code 2. When reject_unknown is
// not set (the Windows program, which has never read its command line), arguments among
// which neither option appears are ignored and the timer starts.
CommandLineReply read_command_line(std::span<const std::string_view> arguments, bool reject_unknown,
                                   const SettingsFiles& settings);

}  // namespace tavrelon::app
