/*
 * Starts real programs through ChildProcess and checks the line it waits for, the exit code that
 * Stop returns and the error after a failed start. WaitForLine has a time limit, so a silent
 * program cannot hang a test.
 */
#include <gtest/gtest.h>

#include "platform/process/ChildProcess.h"

using namespace std::chrono_literals;

TEST(ChildProcessTest, ReadsTheReadyLineAndStopsTheProgram) {
  rt::ChildProcess p;
  // exec replaces the shell with sleep, so the signal ends the very process that was started,
  // giving 128 + 15 = 143.
  ASSERT_TRUE(p.Start("sh", {"-c", "echo starting; echo 'ready: 127.0.0.1:5000'; exec sleep 30"}));
  auto line = p.WaitForLine("ready:", 5s);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "ready: 127.0.0.1:5000");
  EXPECT_TRUE(p.Running());
  EXPECT_EQ(p.Stop(), 128 + 15) << "ended by SIGTERM";
  EXPECT_FALSE(p.Running());
}

TEST(ChildProcessTest, AProgramThatEndsOrStaysSilentGivesNoLine) {
  rt::ChildProcess ends;
  ASSERT_TRUE(ends.Start("sh", {"-c", "echo nothing useful; exit 3"}));
  EXPECT_FALSE(ends.WaitForLine("ready:", 5s));
  EXPECT_EQ(ends.Stop(), 3);

  rt::ChildProcess silent;
  ASSERT_TRUE(silent.Start("sleep", {"30"}));
  EXPECT_FALSE(silent.WaitForLine("ready:", 200ms));
  silent.Stop();
}

TEST(ChildProcessTest, ArgumentsAreNotInterpretedByAShell) {
  rt::ChildProcess p;
  // A shell would split this at the semicolon and expand $(id).
  ASSERT_TRUE(p.Start("echo", {"ready; rm -rf /nonexistent $(id)"}));
  auto line = p.WaitForLine("ready", 5s);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "ready; rm -rf /nonexistent $(id)");
}

TEST(ChildProcessTest, AMissingProgramIsReported) {
  rt::ChildProcess p;
  EXPECT_FALSE(p.Start("/nonexistent/glintmask-server", {}));
  EXPECT_NE(p.Error().find("cannot start"), std::string::npos);
}
