// The scene database, finished once at the end of the program when a test started it,
// so the leak checker sees only the program's own allocations.
#pragma once

#include <Inventor/SoDB.h>

#include <gtest/gtest.h>

namespace testsupport {

class CoinEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        if (SoDB::isInitialized()) SoDB::finish();
    }
};

}  // namespace testsupport
