/*
 * Checks a console with no keyboard behind it: polling finds no key, output calls return, and
 * blocking for a key or exiting throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/console_null.h"

namespace {

TEST(NullConsole, NeverWaitsAndRefusesToReadAKeyOrEndTheProgram) {
  NullConsole console;
  TextScreen screen;
  EXPECT_FALSE(console.PollKey(screen).has_value());
  console.Pause(screen, 30);  // returns at once
  console.Present(screen);
  console.Beep();
  EXPECT_THROW(console.ReadKey(screen), std::logic_error);
  EXPECT_THROW(console.EndProgram(0), std::logic_error);
}

}  // namespace
