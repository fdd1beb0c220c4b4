#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/backend.h"
#include "platform/forms.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const tavrelon::app::CommandLineReply reply =
      tavrelon::app::read_command_line(arguments, platform::rejects_unknown_arguments(), platform::app_path());
  if (!reply.start) {
    platform::show_text(reply.text, reply.is_error);
    return reply.exit_code;
  }
  tavrelon::app::Program program;
  tavrelon::app::start(program);
  return platform::run();
}
