// Built as a release build is (NDEBUG, no end-to-end channel): the developer
// switches are set and none of them is read.
#include "support/developer_switches.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vellumio {
namespace {

TEST(ReleaseBuild, ReadsNoDeveloperSwitch) {
  ::setenv("VELLUMIO_DEVTOOLS", "1", 1);
  ::setenv("VELLUMIO_RENDERING", "software", 1);
  EXPECT_FALSE(developer_switches_read());
  EXPECT_FALSE(developer_tools_wanted());
  EXPECT_EQ(developer_switch("VELLUMIO_RENDERING"), std::nullopt);
  ::unsetenv("VELLUMIO_DEVTOOLS");
  ::unsetenv("VELLUMIO_RENDERING");
}

}  // namespace
}  // namespace vellumio
