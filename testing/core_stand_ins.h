// Every test of a binary that links the Core starts as a fresh process of
// the test suite: the card, computer-player and mirror-hook seams hold the
// stand-ins of core/testing/seam_stand_ins.h, and a test installs the real
// ones it needs. Each such test folder has one source that includes this.
#pragma once

#include <gtest/gtest.h>

#include "testing/seam_stand_ins.h"

class CoreStandInsBeforeEachTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { InstallCoreStandIns(); }
};

inline const bool kCoreStandInsListened = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new CoreStandInsBeforeEachTest);
  return true;
}();
