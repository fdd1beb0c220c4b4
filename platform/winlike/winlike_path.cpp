/*
 * Cuts, joins and checks paths as plain strings, without asking the file system anything. For a
 * file next to the program, name_beside takes the name out of a built path and join_beside puts it
 * behind the directory's real bytes. path_text serves display only: its replacements lose bytes,
 * so its result cannot be turned back into a path. program_file_candidates only lists places in
 * order of preference; whether a file is there is left to the caller.
 */
#include "platform/winlike/winlike_path.h"

#include <algorithm>

namespace platform::winlike {

namespace {

// The length of the UTF-8 sequence at the start of `s`, 0 when it is not one.
std::size_t utf8_length(std::string_view s) {
  // Byte 0 is read unchecked, so `s` must not be empty; path_text's loop condition sees to that.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned min = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    min = 0x10000;
  } else {
    // A continuation byte, a lead that could only start an overlong form (0xC0, 0xC1), or one
    // beyond the Unicode range.
    return 0;
  }
  if (s.size() < length) return 0;
  // Keeps the lead's payload bits: for length 3 the mask is 0x0F, so E2 82 AC starts with 2 and
  // ends as 0x20AC.
  unsigned code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // `min` rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

std::string absolute(std::string_view path, const std::string& start_directory) {
  std::string out = start_directory;
  if (out.empty() || out.back() != '/') out += '/';
  out += path;
  return out;
}

}  // namespace

std::string posix_path(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string directory_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string path_text(std::string_view bytes) {
  std::string out;
  while (!bytes.empty()) {
    const std::size_t length = utf8_length(bytes);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte goes, so a valid character right after a broken lead survives: E2 41 gives
      // U+FFFD and "A".
      bytes.remove_prefix(1);
    } else {
      out += bytes.substr(0, length);
      bytes.remove_prefix(length);
    }
  }
  return out;
}

std::optional<std::string_view> name_beside(std::string_view path, std::string_view directory, bool appended) {
  const std::size_t prefix = directory.size() + (appended ? 1 : 0);
  // The size check also keeps the index in the next test within the path. That test stops a longer
  // sibling name from matching: with "/opt/a", the path "/opt/ab\x" has "b" where the "\" must be.
  if (path.size() < prefix || path.substr(0, directory.size()) != directory) return std::nullopt;
  if (appended && path[directory.size()] != '\\') return std::nullopt;
  return path.substr(prefix);
}

std::string join_beside(std::string_view directory, std::string_view name) {
  std::string out(directory);
  if (out.empty() || out.back() != '/') out += '/';
  return out + posix_path(name);
}

std::vector<std::string> program_file_candidates(const std::optional<std::string>& proc_link,
                                                 const std::optional<std::string>& started_as,
                                                 const std::optional<std::string>& argv0,
                                                 const std::optional<std::string>& start_directory,
                                                 std::string_view search_path) {
  std::vector<std::string> out;
  const auto add = [&](const std::string& path) {
    if (path.empty()) return;
    if (path.front() != '/' && start_directory) out.push_back(absolute(path, *start_directory));
    out.push_back(path);
  };
  // Taken only when absolute, and never joined to the start directory as the other sources are.
  if (proc_link && !proc_link->empty() && proc_link->front() == '/') out.push_back(*proc_link);
  if (started_as) add(*started_as);
  if (argv0 && argv0->find('/') != std::string::npos) {
    add(*argv0);
  } else if (argv0 && !argv0->empty()) {
    // As the shell found it: the first directory on PATH that holds it ("" is the start directory).
    while (true) {
      const std::size_t colon = search_path.find(':');
      const std::string_view entry = search_path.substr(0, colon);
      add(std::string(entry.empty() ? "." : entry) + "/" + *argv0);
      // Tested after the add, so an empty search path still yields one entry, the start directory,
      // and so does a trailing ":".
      if (colon == std::string_view::npos) break;
      search_path.remove_prefix(colon + 1);
    }
  }
  // The same file may come up more than once.
  std::vector<std::string> unique;
  // Keeps the first occurrence of each path, which preserves the best-first order.
  for (std::string& path : out) {
    if (std::find(unique.begin(), unique.end(), path) == unique.end()) unique.push_back(std::move(path));
  }
  return unique;
}

}  // namespace platform::winlike
