// TweenFixture: a manager made current for the test, and helpers to drive frames.
#pragma once

#include <gtest/gtest.h>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

class TweenFixture : public ::testing::Test {
protected:
    void SetUp() override { engine::TweenManager::SetCurrent(&tweens); }
    void TearDown() override { engine::TweenManager::SetCurrent(nullptr); }

    // A float tween that reads and writes v.
    engine::Tween FloatTo(float& v, float end, float duration) {
        return tweens.To(
            engine::Tween::Global, [&v] { return v; }, [&v](float x) { v = x; }, end, duration);
    }

    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) tweens.Update(dt);
    }

    engine::TweenManager tweens;
};
