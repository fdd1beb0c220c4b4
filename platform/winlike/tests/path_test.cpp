#include <gtest/gtest.h>

#include "platform/winlike/winlike_path.h"

namespace platform::winlike {
namespace {

TEST(PathTest, TheProgramsBackslashesBecomeSlashes) {
  EXPECT_EQ(posix_path("/usr/lib/tavrelon\\tavrelon.stt"), "/usr/lib/tavrelon/tavrelon.stt");
  EXPECT_EQ(posix_path("/opt/Zeit Uhr\\a\\b.ttf"), "/opt/Zeit Uhr/a/b.ttf");
}

TEST(PathTest, TheProgramsDirectoryHasNoTrailingSlashUnlessItIsTheRoot) {
  EXPECT_EQ(directory_of("/usr/lib/tavrelon/tavrelon"), "/usr/lib/tavrelon");
  EXPECT_EQ(directory_of("/tavrelon"), "/");
  EXPECT_EQ(directory_of("bin/tavrelon"), "bin");
  EXPECT_EQ(directory_of("tavrelon"), "");  // no directory part: never the working directory by accident
}

// The program builds "app_path() \ name" and hands it over in the code page; the directory's
// bytes come back as they were, whatever the name holds or the code page can say.
TEST(PathTest, FilesBesideTheProgramKeepTheDirectorysBytes) {
  struct Case {
    std::string directory;     // bytes, as the system gave them
    std::string in_code_page;  // app_path() as to_ansi made it (what the path starts with)
  };
  const Case cases[] = {
      {"/tmp/back\\slash", "/tmp/back\\slash"},
      {"/tmp/caf\xe9", "/tmp/caf?"},                              // not UTF-8: U+FFFD, which no code page holds
      {"/tmp/\xe8\xae\xa1\xe6\x97\xb6\xe5\x99\xa8", "/tmp/???"},  // 计时器 in code page 1252
      {"/tmp/\xce\xa9mega", "/tmp/?mega"},
      {"/tmp/caf\xc3\xa9", "/tmp/caf\x83\x65"},  // as Shift_JIS has it, were it to
  };
  for (const Case& c : cases) {
    const std::string path = c.in_code_page + "\\tavrelon.stt";
    const std::optional<std::string_view> name = name_beside(path, c.in_code_page, true);
    ASSERT_TRUE(name) << c.directory;
    EXPECT_EQ(*name, "tavrelon.stt");
    EXPECT_EQ(join_beside(c.directory, *name), c.directory + "/tavrelon.stt");
  }
  // A directory whose text ends in "\": the program appends none, the file lies in it.
  EXPECT_EQ(name_beside("/tmp/end\\digital.ttf", "/tmp/end\\", false), "digital.ttf");
  EXPECT_EQ(join_beside("/tmp/end\\", "digital.ttf"), "/tmp/end\\/digital.ttf");
  EXPECT_EQ(join_beside("/", "tavrelon.stt"), "/tavrelon.stt");
  // Paths that do not start at the directory are not beside the program.
  EXPECT_FALSE(name_beside("/tmp/backslash\\tavrelon.stt", "/tmp/back", true));
  EXPECT_FALSE(name_beside("/tmp/other\\tavrelon.stt", "/tmp/caf?", true));
  // No directory known: app_path() is "", and every file beside it is missing.
  EXPECT_EQ(name_beside("\\tavrelon.stt", "", true), "tavrelon.stt");
}

TEST(PathTest, TheDirectorysTextIsUtf8) {
  EXPECT_EQ(path_text("/tmp/\xce\xa9mega"), "/tmp/\xce\xa9mega");
  EXPECT_EQ(path_text("/tmp/caf\xe9"), "/tmp/caf\xef\xbf\xbd");
  EXPECT_EQ(path_text("/a\xc0\xaf/b\xed\xa0\x80"), "/a\xef\xbf\xbd\xef\xbf\xbd/b\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
}

TEST(PathTest, TheRunningFileIsLookedForWhereTheSystemSaysItIs) {
  // The kernel's link first, then the path it was started by, then argv[0]; relative ones
  // against the start directory, and as they are.
  EXPECT_EQ(program_file_candidates("/opt/t/tavrelon", "./tavrelon", "./tavrelon", "/home/u", "/usr/bin"),
            (std::vector<std::string>{"/opt/t/tavrelon", "/home/u/./tavrelon", "./tavrelon"}));
  // No link (no /proc, or a path too long for it) and no start directory either.
  EXPECT_EQ(program_file_candidates(std::nullopt, "a/b/tavrelon", "x", std::nullopt, "/usr/bin:"),
            (std::vector<std::string>{"a/b/tavrelon", "/usr/bin/x", "./x"}));
  // A link that is not a path ("deleted", or a name from another mount namespace) is passed over.
  EXPECT_EQ(program_file_candidates("tavrelon (deleted)", std::nullopt, std::nullopt, "/", ""),
            std::vector<std::string>{});
}

}  // namespace
}  // namespace platform::winlike
