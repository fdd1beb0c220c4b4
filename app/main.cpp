#include "app/program.h"
#include "platform/forms.h"

int main() {
  tavrelon::app::Program program;
  tavrelon::app::start(program);
  return platform::run();
}
