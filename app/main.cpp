#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/backend.h"
#include "platform/forms.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const platform::FileToEdit settings = platform::file_to_edit("tavrelon.stt");
  const tavrelon::app::CommandLineReply reply = tavrelon::app::read_command_line(
      arguments, platform::rejects_unknown_arguments(), {settings.to_edit, settings.beside_program});
  if (!reply.start) {
    // A text that reached no one, as on a full disk, is a failure of its own.
    return platform::show_text(reply.text, reply.is_error) ? reply.exit_code : 1;
  }
  tavrelon::app::Program program;
  tavrelon::app::start(program);
  return platform::run();
}
