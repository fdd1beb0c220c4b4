#pragma once

// Paths on a POSIX file system. File names there are bytes: the program's directory is
// kept as the bytes the system gave, and of the paths that the program builds from it
// (app_path() in the code page, "\", a file name) only that appended "\" separates.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::winlike {

// A path as the program hands it to the system ("\" between the parts) made into a POSIX
// path, for paths that do not start at the program's directory.
std::string posix_path(std::string_view path);

// The directory part of a path, without a trailing "/" unless it is the root; "" when the
// path has no directory part.
std::string directory_of(std::string_view path);

// The text that app_path() gives for a directory's bytes: UTF-8 as it is, any other byte
// as U+FFFD. Only the program's own texts are made of it; the bytes stay the path.
std::string path_text(std::string_view bytes);

// What follows the program's directory and its "\" in a path the program built, or nullopt
// when the path does not start there. `directory` is app_path() as the path holds it;
// `appended`: whether the program appended a "\" (it does not when app_path() ends in one).
std::optional<std::string_view> name_beside(std::string_view path, std::string_view directory, bool appended);

// The directory's bytes and a file name (its "\" made "/") joined with one "/".
std::string join_beside(std::string_view directory, std::string_view name);

// Where the running program's file may be, best first, from what the system says of it:
// the kernel's link to it, the path it was started by, and argv[0] (found on PATH when it
// names no directory). Relative ones are made absolute against the start directory and
// also kept as they are, for when the absolute path would be too long to open.
std::vector<std::string> program_file_candidates(const std::optional<std::string>& proc_link,
                                                 const std::optional<std::string>& started_as,
                                                 const std::optional<std::string>& argv0,
                                                 const std::optional<std::string>& start_directory,
                                                 std::string_view search_path);

}  // namespace platform::winlike
