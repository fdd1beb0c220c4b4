// The headless machine as a test sets it up and reads it.

#include <algorithm>
#include <cctype>

#include "platform/headless/null_internal.h"

namespace platform {

namespace headless {

namespace {

// The one machine that all the headless calls share; reset() replaces its content, so references
// to the machine itself stay valid.
Machine g_machine;

}  // namespace

Machine& machine() { return g_machine; }

std::string lower(std::string_view path) {
  std::string out(path);
  // The parameter is unsigned because tolower is undefined for negative values other than EOF,
  // which bytes above 127 can be as plain char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Every setting falls back to its default, so a test makes its own settings after this call.
void reset() {
  g_machine = Machine{};
  begin_program();
}

void set_profile_read_cost(std::int64_t ms) { machine().profile_read_cost = ms; }

void set_locale(std::uint32_t lcid) { machine().lcid = lcid; }
void set_code_page(int code_page) { machine().code_page = code_page; }
void set_twips_per_pixel(float x, float y) {
  machine().tpp_x = x;
  machine().tpp_y = y;
}
void set_app_path(std::string path) { machine().app_path = std::move(path); }
// The path is lowered here as it is at lookup, so case does not matter; a second file under the
// same path replaces the first.
void put_file(const std::string& path, std::string bytes) { machine().files[lower(path)] = std::move(bytes); }
void set_token_openable(bool openable) { machine().token_openable = openable; }
void set_refusal(std::string reason) { machine().refusal = std::move(reason); }

const std::vector<std::string>& calls() { return machine().calls; }

std::vector<std::string> calls_named(std::string_view name) {
  std::vector<std::string> out;
  for (const std::string& call : machine().calls) {
    // The bracket must follow the name directly, so "SetWindow" does not find "SetWindowPos(...)".
    // The length test comes first to keep the index in range.
    if (call.size() > name.size() && call.compare(0, name.size(), name) == 0 && call[name.size()] == '(') {
      out.push_back(call);
    }
  }
  return out;
}

void clear_calls() { machine().calls.clear(); }
void set_recording(bool on) { machine().recording = on; }
bool ended() { return program_ended(); }
bool powered_off() { return machine().powered_off; }
const std::vector<std::string>& messages() { return machine().messages; }
int live_regions() { return static_cast<int>(machine().regions.size()); }

}  // namespace headless

}  // namespace platform
