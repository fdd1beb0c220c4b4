// The settings file that the help names, and the one that an edit of it goes to.

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/backend.h"
#include "platform/linux/linux_surroundings.h"
#include "platform/winlike/winlike_path.h"

namespace platform {

FileToEdit file_to_edit(std::string_view name) {
  const std::optional<std::string>& directory = linux_desktop::program_directory();
  const std::string beside = directory ? winlike::join_beside(*directory, name) : std::string(name);
  // The Debian package links the file to /etc, where dpkg keeps an administrator's edit.
  std::error_code error;
  const bool is_link = std::filesystem::is_symlink(beside, error);
  const std::filesystem::path target =
      is_link ? std::filesystem::canonical(beside, error) : std::filesystem::path(beside);
  return {winlike::path_text(beside), winlike::path_text(error ? beside : target.string())};
}

}  // namespace platform
