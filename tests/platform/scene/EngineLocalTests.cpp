/*
 * Checks that a global EngineLocal slot holds a separate value for each Engine and another for
 * code that runs without one, and that an engine's values are destroyed newest first. The tests
 * share the file-level slots, so the test that changes the engineless counter puts it back to 7.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/EngineLocal.h"

namespace tr {
namespace {

EngineLocal<int> gCounter{7};
EngineLocal<std::vector<std::string>> gNames;

TEST(EngineLocalTest, EachEngineStartsFromTheInitialValue) {
    {
        Engine engine;
        EXPECT_EQ(gCounter.Get(), 7);
        gCounter = 12;
        gNames->push_back("first");
        EXPECT_EQ(gCounter.Get(), 12);
        EXPECT_EQ(gNames->size(), 1u);
    }
    Engine next;
    EXPECT_EQ(gCounter.Get(), 7);
    EXPECT_TRUE(gNames->empty());
}

TEST(EngineLocalTest, EnginelessCodeHasItsOwnValues) {
    gCounter = 3;
    {
        Engine engine;
        EXPECT_EQ(gCounter.Get(), 7);
        gCounter = 4;
    }
    EXPECT_EQ(gCounter.Get(), 3);
    gCounter = 7;
}

/// Records its destruction and reads another slot while it is destroyed.
struct Recorder {
    // Null until a test sets it; a Recorder that was never given a log writes nothing.
    std::vector<std::string>* log = nullptr;
    ~Recorder() {
        if (log) log->push_back("recorder gone, counter " + std::to_string(gCounter.Get()));
    }
};
EngineLocal<Recorder> gRecorder;

TEST(EngineLocalTest, ValuesGoNewestFirstAndMayUseOlderOnes) {
    std::vector<std::string> log;
    {
        Engine engine;
        gCounter = 21;          // made first
        gRecorder->log = &log;  // made second, destroyed first
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "recorder gone, counter 21");
}

}  // namespace
}  // namespace tr
