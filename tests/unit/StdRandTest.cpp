/*
 * Pins the generator's exact values, their range and the one shared instance; the first test sets
 * no state, so a new StdRand has to start at state one.
 */
#include "world/StdRand.h"

#include <gtest/gtest.h>

TEST(StdRand, ClassicSequenceFromStateOne) {
  StdRand generator;
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int value : expected) EXPECT_EQ(generator.next(), value);
}

TEST(StdRand, StaysInRangeAndWrapsItsState) {
  StdRand generator;
  generator.setState(0xFFFFFFFFu);
  for (int i = 0; i < 100000; ++i) {
    int value = generator.next();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, StdRand::MAX_VALUE);
  }
}

TEST(StdRand, OneProcessWideInstance) {
  StdRand& a = stdRand();
  // Later tests may use the same instance, so its state is put back at the end.
  const uint32_t saved = a.getState();
  a.setState(1);
  EXPECT_EQ(stdRand().next(), 41);
  EXPECT_EQ(&a, &stdRand());
  a.setState(saved);
}
