#include <gtest/gtest.h>

#include "platform/application/application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests at build time needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  quillora::Application application(argc, argv);
  return RUN_ALL_TESTS();
}
