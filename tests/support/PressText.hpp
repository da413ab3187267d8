#pragma once
// Presses GUI buttons by what they show, the way a tester would.

#include <gtest/gtest.h>

#include <string>

#include "engine/testing/Harness.hpp"

namespace test_support {

/// Clicks the centre of the one entry of the last frame that shows `text`, then runs one more
/// frame so that the press has shown its effect; fails when there is not exactly one.
inline ::testing::AssertionResult PressText(engine::testing::Harness& harness,
                                            const std::string& text) {
  const auto found = harness.FindText(text);
  if (found.size() != 1) {
    return ::testing::AssertionFailure()
           << found.size() << " entries show \"" << text << "\" instead of one";
  }
  const auto& r = found[0].rect;
  harness.Click(r.x + r.width / 2, r.y + r.height / 2);
  harness.Step();
  return ::testing::AssertionSuccess();
}

}  // namespace test_support
