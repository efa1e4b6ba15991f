/*
 * Checks that CommandLine joins the arguments with spaces, skips the program name and follows the
 * latest SetArguments call.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

TEST(Process, CommandLineJoinsArgumentsWithoutProgramName) {
  char prog[] = "vendaria", a[] = "-SERVER", b[] = "3";
  char* argv[] = {prog, a, b};
  platform::SetArguments(3, argv);
  EXPECT_EQ(platform::CommandLine(), "-SERVER 3");
  platform::SetArguments(1, argv);
  EXPECT_EQ(platform::CommandLine(), "");
}
