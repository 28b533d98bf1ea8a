// Every test runs offscreen, also when the test program is started by hand:
// no window, and tones are recorded instead of played.
#include <gtest/gtest.h>

#include "platform/system.h"

namespace {

class OffscreenEnvironment : public testing::Environment {
public:
    void SetUp() override { SetOffscreenMode(true); }
};

const testing::Environment* const offscreen = testing::AddGlobalTestEnvironment(new OffscreenEnvironment);

}  // namespace
