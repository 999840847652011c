// The bridge on its own: failures never throw, are logged naming class and method,
// and typed results are checked.
#include <gtest/gtest.h>

#include "platform/java/Java.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// A runtime that answers every operation with one fixed outcome and counts them.
class FixedRuntime : public java::Runtime {
public:
    explicit FixedRuntime(java::Outcome out) : _out(std::move(out)) {}
    java::Outcome NewObject(const std::string&, const java::Args&) override { return Count(); }
    // The one operation that keeps its arguments, for the test that checks how they were
    // converted.
    java::Outcome CallStatic(const std::string&, const std::string&, const java::Args& a) override {
        lastArgs = a;
        return Count();
    }
    java::Outcome CallMethod(const java::Object&, const std::string&, const java::Args&) override { return Count(); }
    java::Outcome GetStaticField(const std::string&, const std::string&) override { return Count(); }
    int calls = 0;
    java::Args lastArgs;

private:
    java::Outcome Count() {
        ++calls;
        return _out;
    }
    java::Outcome _out;
};

class JavaBridgeTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Keeps errors only, each with its trace, so that tests can count the failures logged and
        // see where they point.
        _sub = Log::messageReceived().Subscribe([this](const std::string& text, const std::string& trace, LogType t) {
            if (t == LogType::Error) errors.push_back({text, trace});
        });
    }
    void TearDown() override {
        // The handler writes to this fixture's list, so it is removed before the fixture goes
        // away.
        Log::messageReceived().Unsubscribe(_sub);
        EngineTest::TearDown();
    }
    std::vector<std::pair<std::string, std::string>> errors;

private:
    Subscription _sub;
};

// No runtime is installed here. A static call, a constructor and a field read must each fail with
// one logged error, three in all.
TEST_F(JavaBridgeTest, WithoutARuntimeEveryCallFailsAndIsLoggedWithClassAndMethod) {
    auto r = java::Class("com.example.Thing").CallStatic<bool>("isReady", 3);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "com.example.Thing.isReady: no Java runtime");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, "Java call failed: com.example.Thing.isReady: no Java runtime");
    // No Java stack trace exists for this failure, so the class and method stand in for it.
    EXPECT_EQ(errors[0].second, "at com.example.Thing.isReady");
    EXPECT_TRUE(java::Object::New("com.example.Thing").IsNull());
    EXPECT_FALSE(java::Class("com.example.Thing").GetStatic<java::Object>("current").ok());
    EXPECT_EQ(errors.size(), 3u);
}

// The runtime always returns the text "yes", so the outcome depends only on the type the caller
// asks for.
TEST_F(JavaBridgeTest, AResultOfAnotherTypeIsAFailure) {
    auto rt = std::make_shared<FixedRuntime>(java::Outcome::Of(java::Value("yes")));
    java::Install(rt);
    java::Class c("com.example.Thing");
    EXPECT_EQ(c.CallStatic<std::string>("name").value_or(""), "yes");
    auto asBool = c.CallStatic<bool>("isReady");
    EXPECT_FALSE(asBool.ok());
    EXPECT_EQ(asBool.error(), "com.example.Thing.isReady: wrong result type: expected boolean, got java.lang.String");
    // The one error is from the boolean call; reading the same value as text logged nothing.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(c.CallStatic("voidMethod").ok());  // a void call ignores what comes back
}

TEST_F(JavaBridgeTest, NullIsAnObjectResultButNotATextOne) {
    // An outcome of {} is a successful call that returned null, not a failure.
    auto rt = std::make_shared<FixedRuntime>(java::Outcome::Of({}));
    java::Install(rt);
    java::Class c("com.example.Thing");
    auto obj = c.GetStatic<java::Object>("current");
    ASSERT_TRUE(obj.ok());
    EXPECT_TRUE(obj.value().IsNull());
    EXPECT_FALSE(c.CallStatic<std::string>("name").ok());
    // Only the text call has logged: a null object is a valid result.
    EXPECT_EQ(errors.size(), 1u);
}

// The runtime would answer true to anything, so a failed result and a count of 0 show that the
// bridge itself refuses the call.
TEST_F(JavaBridgeTest, ACallOnANullObjectNeverReachesTheRuntime) {
    auto rt = std::make_shared<FixedRuntime>(java::Outcome::Of(true));
    java::Install(rt);
    java::Object none;
    EXPECT_FALSE(none.Call<bool>("isAdReady", "KEY_INTER").ok());
    EXPECT_FALSE(none.CallStatic("close", none).ok());
    EXPECT_EQ(rt->calls, 0);
    ASSERT_EQ(errors.size(), 2u);
    // A null object has no class to name, so "null" takes its place in the message.
    EXPECT_EQ(errors[0].first, "Java call failed: null.isAdReady: java.lang.NullPointerException: call on a null object");
}

TEST_F(JavaBridgeTest, AThrownJavaExceptionKeepsItsStackTraceAndAQuietScopeLeavesTheLoggingToTheCaller) {
    auto rt = std::make_shared<FixedRuntime>(
        java::Outcome::Fail("java.lang.IllegalStateException: busy", "java.lang.IllegalStateException: busy\n\tat x.Y.z"));
    java::Install(rt);
    {
        // Silences the log until the end of this block. The result still carries the full error,
        // so the caller can report it.
        java::QuietJavaFailures quiet;
        auto r = java::Class("x.Y").CallStatic("z");
        EXPECT_EQ(r.error(), "x.Y.z: java.lang.IllegalStateException: busy");
    }
    EXPECT_TRUE(errors.empty());
    (void)java::Class("x.Y").CallStatic("z");
    ASSERT_EQ(errors.size(), 1u);
    // The same call outside the block is logged, with the Java stack trace as its trace and not
    // the "at class.method" line.
    EXPECT_EQ(errors[0].second, "java.lang.IllegalStateException: busy\n\tat x.Y.z");
}

// Passes one argument of each supported kind and reads back what the runtime received.
TEST_F(JavaBridgeTest, ArgumentsKeepTheirJavaTypes) {
    struct Listener : java::Proxy {
        Listener() : java::Proxy("com.example.Callback") {}
        bool OnInvoke(const std::string&, const java::Args&) override { return true; }
    };
    auto rt = std::make_shared<FixedRuntime>(java::Outcome::Of({}));
    java::Install(rt);
    std::string text = "owned";
    (void)java::Class("x.Y").CallStatic("m", true, 7, int64_t(8), 1.5f, "lit", text, std::string_view("view"),
                                        java::StringArray{"a", std::nullopt}, java::Object(),
                                        std::make_shared<Listener>());
    std::vector<std::string> shown;
    for (const auto& v : rt->lastArgs) shown.push_back(v.ToString());
    // The suffixes show the types: 7 stays an int, 8L is a long and 1.5f a float. The literal, the
    // std::string and the string_view all arrive as text, and a missing array element as null.
    EXPECT_EQ(shown, (std::vector<std::string>{"true", "7", "8L", "1.5f", "\"lit\"", "\"owned\"", "\"view\"",
                                               "[\"a\", null]", "null", "proxy Callback"}));
}

TEST_F(JavaBridgeTest, AProxyCallToAnUnknownOrThrowingMethodIsLoggedNotThrown) {
    struct Listener : java::Proxy {
        Listener() : java::Proxy("com.example.Callback") {}
        bool OnInvoke(const std::string& m, const java::Args&) override {
            if (m == "boom") throw std::runtime_error("handler failed");
            // Returning false is how a proxy says that it does not know the method; Invoke then
            // logs the name.
            return m == "onDone";
        }
    };
    Listener l;
    EXPECT_TRUE(l.Invoke("onDone", {}));
    EXPECT_FALSE(l.Invoke("onOther", {}));
    // Invoke catches the exception, logs its text and returns false, the same result as for an
    // unknown method.
    EXPECT_FALSE(l.Invoke("boom", {}));
    EXPECT_TRUE(Logged("Java proxy com.example.Callback has no method onOther"));
    EXPECT_EQ(LogCount("handler failed"), 1);
}

}  // namespace
