// The engine fixture with the strong board's attack tables built, and one strong board for all
// tests of a file that need no board of their own (it is large: a stack of states).
#pragma once
#include <memory>

#include "board/strong/attacks.h"
#include "board/strong/position.h"
#include "tests/support/engine_fixture.h"

namespace kh_test {

class StrongBoardTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        strong::InitAttacks();
    }
    static strong::Board& Board() {
        static const auto p = std::make_unique<strong::Board>();
        return *p;
    }
};

}  // namespace kh_test
