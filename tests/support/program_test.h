#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/headless/null_machine.h"

namespace tavrelon::testing {

namespace headless = platform::headless;

// A fresh headless machine for every test, and the program started on it on demand.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::reset(); }
  void TearDown() override { program_.reset(); }

  app::Program& start() {
    program_ = std::make_unique<app::Program>();
    app::start(*program_);
    return *program_;
  }
  ui::Fshutdown& f() { return program_->Fshutdown; }
  app::Model& model() { return program_->model; }
  platform::Window& main_window() { return program_->Fshutdown.window; }

  // A settings file beside the program, its lines joined with CRLF.
  static void put_settings(const std::vector<std::string>& lines, const std::string& dir = "C:\\Tavrelon") {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    headless::put_file(dir + "\\tavrelon.stt", bytes);
  }

  // The position of a call in the record, -1 when it was not made.
  static int position_of(const std::string& call_prefix) {
    const auto& calls = headless::calls();
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].rfind(call_prefix, 0) == 0) return static_cast<int>(i);
    }
    return -1;
  }

 private:
  std::unique_ptr<app::Program> program_;
};

}  // namespace tavrelon::testing
