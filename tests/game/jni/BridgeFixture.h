#pragma once

// A test of the bridge against the JVM: fresh game services and settings, a headless Director
// for the events, the JNI host active, the host class's record emptied.

#include <gtest/gtest.h>

#include "engine/platform/HeadlessRuntime.h"
#include "game/bridge/Host.h"
#include "tests/game/jni/JavaVmFixture.h"
#include "tests/support/GameTestEnvironment.h"

class JniBridge : public ::testing::Test {
  protected:
    void SetUp() override {
        setActiveHost(nullptr);  // the JNI host, in place of the environment's recording one
        jvmtest::takeCalls();
    }
    void TearDown() override { EXPECT_FALSE(jvmtest::exceptionPending()); }

    GameTestEnvironment env;
    engine::HeadlessRuntime runtime;
};
