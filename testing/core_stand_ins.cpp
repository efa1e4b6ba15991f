// Every test of a binary that links the Core starts as a fresh process of
// the test suite: the card, computer-player and mirror-hook seams hold the
// stand-ins of core/testing/seam_stand_ins.h, and a test installs the real
// ones it needs. vendaria_tests adds this source to every test binary of a
// library on the Core.
#include <gtest/gtest.h>

#include "testing/seam_stand_ins.h"

namespace {

class CoreStandInsBeforeEachTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { InstallCoreStandIns(); }
};

[[maybe_unused]] const bool kCoreStandInsListened = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new CoreStandInsBeforeEachTest);
  return true;
}();

}  // namespace
