/*
 * Exercises the token table through the sequence a program follows to gain the shutdown privilege:
 * open a token, look the privilege up, adjust it, close the token. The second test covers the
 * refusals. Each test owns its table and its handle counter, so no state passes between them.
 */
#include <gtest/gtest.h>

#include "platform/winlike/winlike_token_table.h"

namespace platform {
namespace {

TokenPrivileges shutdown_privilege(std::uint32_t attributes) {
  TokenPrivileges state{};
  state.count = 1;
  state.privileges[0] = {kShutdownLuid, attributes};
  return state;
}

TEST(TokenTableTest, TheCallersStepsEnableThePrivilegeAndReportTheStateBefore) {
  TokenTable tokens;
  // The counter is the caller's: a successful open hands out its value and advances it by one,
  // while a refused one leaves it unchanged.
  Handle next = 0x1000;
  Handle token = 0;
  ASSERT_TRUE(tokens.open(kCurrentProcess, TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token, next));
  EXPECT_EQ(token, 0x1000u);
  EXPECT_EQ(next, 0x1001u);
  Luid luid{};
  ASSERT_TRUE(TokenTable::lookup("", "SeShutdownPrivilege", &luid));
  EXPECT_EQ(luid.low, kShutdownLuid.low);

  const TokenPrivileges enable = shutdown_privilege(SE_PRIVILEGE_ENABLED);
  TokenPrivileges previous{};
  std::uint32_t length = 0;
  ASSERT_TRUE(tokens.adjust(token, false, &enable, &previous, &length));
  EXPECT_EQ(previous.privileges[0].attributes, 0u) << "disabled before";
  // The size of a state with one entry: 4 bytes of count, 8 of identifier and 4 of attributes.
  EXPECT_EQ(length, 16u);
  EXPECT_TRUE(tokens.shutdown_enabled());
  ASSERT_TRUE(tokens.adjust(token, true, &enable, &previous, nullptr));
  EXPECT_EQ(previous.privileges[0].attributes, SE_PRIVILEGE_ENABLED);
  EXPECT_FALSE(tokens.shutdown_enabled()) << "disabling all ignores the new state";

  EXPECT_TRUE(tokens.close(token));
  EXPECT_FALSE(tokens.close(token));
  EXPECT_FALSE(tokens.adjust(token, false, &enable, nullptr, nullptr)) << "a closed token";
}

TEST(TokenTableTest, RefusesWhatTheSystemRefuses) {
  TokenTable tokens;
  Handle next = 0x100;
  Handle token = 0;
  EXPECT_FALSE(tokens.open(0x44, TOKEN_ADJUST_PRIVILEGES, &token, next)) << "another process";
  EXPECT_EQ(next, 0x100u);
  // Query access is enough to open the token but not to adjust it.
  ASSERT_TRUE(tokens.open(kCurrentProcess, TOKEN_QUERY, &token, next));
  const TokenPrivileges enable = shutdown_privilege(SE_PRIVILEGE_ENABLED);
  EXPECT_FALSE(tokens.adjust(token, false, &enable, nullptr, nullptr)) << "not opened for adjusting";
  EXPECT_FALSE(tokens.shutdown_enabled());
  Luid luid{};
  EXPECT_FALSE(TokenTable::lookup("", "SeDebugPrivilege", &luid));
  EXPECT_FALSE(TokenTable::lookup("server", "SeShutdownPrivilege", &luid));
}

}  // namespace
}  // namespace platform
