// Host message dispatch: receivers by object and method name, and the log
// lines for unknown receivers and hard failures.
#include <gtest/gtest.h>

#include "bridge/CommandReceiver.h"
#include "bridge/MessageDispatcher.h"
#include "bridge/Util.h"
#include "engine/log/Log.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"

namespace siteview {
namespace {

using Lines = std::vector<std::string>;

// Takes "Count" (an integer) and "Pair" (two integers, counted as it goes).
class Counter : public Cloneable<Counter>, public CommandReceiver {
public:
    std::vector<int> received;

    void Count(const std::string& payload) {
        // With one number asked for, "7" adds 7, while "1#2" is refused and adds nothing.
        if (auto values = Help::Util::StringToInt(payload, 1, "Count,error parameter")) received.push_back((*values)[0]);
    }
    void Pair(const std::string& payload) {
        const std::vector<std::string> fields = Help::Util::Split(payload, '^');
        // Each number is stored before the next field is read, so a throw leaves the earlier ones
        // in received.
        for (const std::string& field : fields) received.push_back(Help::Util::ParseInt(field));
    }

    bool ReceiveCommand(std::string_view method, const std::string& payload) override {
        // The table is built on the first call and shared by all Counter objects, which is why the
        // receiver is passed to Invoke.
        static const CommandTable<Counter> commands{{"Count", &Counter::Count}, {"Pair", &Counter::Pair}};
        return commands.Invoke(*this, method, payload);
    }
};

struct DispatchFixture {
    VirtualClock clock;
    Scene scene{clock};
    MessageDispatcher dispatcher{scene};
    LogCapture log;
    // Members are destroyed in reverse order, so declaring scope after log ends the scope while
    // its sink still exists.
    LogSinkScope scope{log};
    // The text is the object's name, which is what Dispatch gets as its first argument.
    Counter& counter = scene.CreateObject("Counter").AddComponent<Counter>();
};

TEST(Dispatch, DeliversToTheNamedComponentsCommand) {
    DispatchFixture f;
    f.dispatcher.Dispatch("Counter", "Count", "7");
    EXPECT_EQ(f.counter.received, (std::vector<int>{7}));
    EXPECT_TRUE(f.log.Lines().empty());
}

TEST(Dispatch, UnknownObjectsMethodsAndInactiveObjectsAreOneWarning) {
    DispatchFixture f;
    f.dispatcher.Dispatch("Nobody", "Count", "1");
    f.dispatcher.Dispatch("Counter", "Counts", "1");
    // The first dispatch fails on the object and the second on the method. Here both names are
    // right, and only the inactive state stops delivery.
    f.counter.Object().SetActive(false);
    f.dispatcher.Dispatch("Counter", "Count", "1");
    EXPECT_EQ(f.log.Tagged(), (Lines{"W:no receiver for message:Nobody.Count",
                                     "W:no receiver for message:Counter.Counts",
                                     "W:no receiver for message:Counter.Count"}));
    EXPECT_TRUE(f.counter.received.empty());
}

TEST(Dispatch, AHardFailureEndsTheCommandWhereItFailedWithOneErrorLine) {
    DispatchFixture f;
    f.dispatcher.Dispatch("Counter", "Pair", "4^x^5");
    // Field 4 was stored before x threw, and 5 was never reached.
    EXPECT_EQ(f.counter.received, (std::vector<int>{4}));
    // The line joins the object and method names with the PayloadError message, whose last part is
    // the bad field alone, not the payload.
    EXPECT_EQ(f.log.Tagged(), (Lines{"E:command failed:Counter.Pair,not a number:x"}));
}

TEST(Dispatch, ARefusedPayloadIsTheUsageLinesOnly) {
    DispatchFixture f;
    f.dispatcher.Dispatch("Counter", "Count", "1#2");
    // "1#2" holds two components where Count asks for one. Nothing is thrown, so no "command
    // failed" line follows.
    EXPECT_EQ(f.log.Tagged(), (Lines{"I:Count,error parameter", "I:1#2"}));
    EXPECT_TRUE(f.counter.received.empty());
}

}  // namespace
}  // namespace siteview
