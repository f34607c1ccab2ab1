// The developer harness in the script runner: DevTest's URL keys load from
// the session's own loopback server.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "apps/script/ScriptOutput.h"
#include "apps/script/ScriptReader.h"
#include "apps/script/ScriptRunner.h"
#include "harness/DevTest.h"
#include "models/GtlfManagerAndroid.h"

namespace siteview {
namespace {

TEST(HarnessSession, KeyPLoadsTheBulkSourcesAndThenTogglesThem) {
    std::ostringstream out;
    ScriptOutput output(out);
    ScriptRunner runner(output, {}, HarnessOptions{});
    std::istringstream script("frame\nkey P\nidle\n");
    ScriptReader reader(script);
    std::ostringstream errors;
    ASSERT_EQ(runner.Run(reader, errors), ScriptRunner::SUCCESS) << errors.str();

    const GtlfManagerAndroid& models = *runner.View().Site().Models();
    for (int index = 0; index < DevTest::TEST_SOURCE_COUNT; ++index) {
        EXPECT_EQ(models.IsInstantiate(std::to_string(index)), index >= DevTest::FIRST_BULK_SOURCE) << index;
    }
    // Every bulk source is a working test model on the server.
    EXPECT_EQ(out.str().find("log\tE\t"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("load process:12/7"), std::string::npos);
    EXPECT_TRUE(models.IsActive("13"));

    std::istringstream again("key P\n");
    ScriptReader againReader(again);
    ASSERT_EQ(runner.Run(againReader, errors), ScriptRunner::SUCCESS);
    for (int index = DevTest::FIRST_BULK_SOURCE; index < DevTest::TEST_SOURCE_COUNT; ++index) {
        EXPECT_FALSE(models.IsActive(std::to_string(index))) << index;
    }
}

}  // namespace
}  // namespace siteview
