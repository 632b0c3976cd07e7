#include <gtest/gtest.h>

#include "Harness.h"

// With no game data the device start fails: the box is shown and the game ends.
TEST(Startup, MissingArchiveFailsDeviceStart) {
    TempDir dir;
    GameHarness h(dir.Path());
    EXPECT_FALSE(h.Started());
    ASSERT_EQ(h.Messages().size(), 1u);
    EXPECT_EQ(h.Messages()[0], "Failed to initialize device!");
}
