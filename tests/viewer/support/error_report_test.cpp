// Error reporting: the handlers' output and exit status, the code texts and
// the bounded formatting.
#include "viewer/support/error_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using support::error_report;

// Death tests see only standard error; the child sends standard output to a
// file that the test reads afterwards.
class FatalOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In this style the child starts the test program again and runs this test from its
        // beginning, SetUp included. Parent and child therefore work out the same output path
        // independently.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The name of a parameterised test contains a slash, as in ".../OwnCode", which would be
        // taken for a directory in the path.
        std::replace(name.begin(), name.end(), '/', '_');
        stdout_path_ = ::testing::TempDir() + "fatal_stdout_" + name + ".txt";
        // Output left by an earlier run must not be mistaken for this one's.
        std::remove(stdout_path_.c_str());
    }

    void redirect_stdout() const
    {
        // Meant for the child only, inside EXPECT_EXIT. If the file cannot be opened, abort ends
        // the child by a signal, which no ExitedWithCode check accepts.
        if (!std::freopen(stdout_path_.c_str(), "w", stdout))
            std::abort();
    }

    std::string captured_stdout() const
    {
        // A file that does not exist reads as empty text, so an expected "" does not prove that
        // the child got as far as redirecting.
        std::ifstream in(stdout_path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string stdout_path_;
};

struct Default_Handler_Case {
    const char* name;
    int code;
    const char* stderr_pattern;  // a regular expression over all of standard error
    const char* stdout_text;
    // Kept apart from code because the system passes on only the low eight bits of an exit status:
    // -1 arrives as 255.
    int exit_status;
};

class DefaultHandler : public FatalOutput, public ::testing::WithParamInterface<Default_Handler_Case> { };

TEST_P(DefaultHandler, WritesMessageAndCodeTextThenExitsWithCode)
{
    const Default_Handler_Case& c = GetParam();
    EXPECT_EXIT(
        {
            redirect_stdout();
            error_report("Memory Table is full", c.code);
        },
        ::testing::ExitedWithCode(c.exit_status), c.stderr_pattern);
    // Read only after EXPECT_EXIT has waited for the child, whose normal exit flushes standard
    // output to the file.
    EXPECT_EQ(captured_stdout(), c.stdout_text);
}

// The message and number go to standard error, the code's text to standard output. Code -1 drops
// both the number and the text, while 140 keeps the number but has no text to print.
INSTANTIATE_TEST_SUITE_P(
    Codes, DefaultHandler,
    ::testing::Values(
        Default_Handler_Case{"OwnCode", 131, "^\nMemory Table is full\n errno = 131 :$", "No space in table\n", 131},
        Default_Handler_Case{"RuntimeCode", 13, "^\nMemory Table is full\n errno = 13 :$", "Permission denied\n", 13},
        Default_Handler_Case{"NoCode", -1, "^\nMemory Table is full$", "", 255},
        Default_Handler_Case{"CodeWithoutText", 140, "^\nMemory Table is full\n errno = 140 :$", "", 140}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FatalOutput, CodeZeroTakesTheCurrentErrno)
{
    // errno is set after redirect_stdout, since freopen may change it. Code 0 is then replaced by
    // ENOENT, which decides the number printed, the text and the exit status alike.
    EXPECT_EXIT(
        {
            redirect_stdout();
            errno = ENOENT;
            error_report("Opening", 0);
        },
        ::testing::ExitedWithCode(ENOENT), "^\nOpening\n errno = 2 :$");
    EXPECT_EQ(captured_stdout(), std::string(std::strerror(ENOENT)) + "\n");
}

TEST_F(FatalOutput, CodeZeroWithErrnoClearStillEndsWithAFailureStatus)
{
    // With errno 0 as well there is no number to print, but an exit status of 0 would look like
    // success, so the status becomes EXIT_FAILURE. The text for error 0 still goes to standard
    // output.
    EXPECT_EXIT(
        {
            redirect_stdout();
            errno = 0;
            error_report("No tile buffers", 0);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "^\nNo tile buffers$");
    EXPECT_EQ(captured_stdout(), std::string(std::strerror(0)) + "\n");
}

TEST_F(FatalOutput, ViewerHandlerPrintsNothingAndExitsWithCode)
{
    // The handler is installed within the child, so the parent's stays as it was. The exit status
    // is the only trace of the report.
    EXPECT_EXIT(
        {
            redirect_stdout();
            support::set_error_handler(support::viewer_error_handler);
            error_report("Memory Table is full", 131);
        },
        ::testing::ExitedWithCode(131), "^$");
    EXPECT_EQ(captured_stdout(), "");
}

TEST_F(FatalOutput, MessagePrintReportsAFailedWriteWithErrnoAsTheCode)
{
    ::testing::internal::CaptureStdout();
    // The result is the number of characters written: "12 tiles" has 8.
    EXPECT_EQ(support::message_print("%d tiles", 12), 8);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "12 tiles");

    // On Linux every write to /dev/full fails with ENOSPC. Standard output is buffered there, so
    // the failure can only be noticed once the text is flushed.
    EXPECT_EXIT(
        {
            if (!std::freopen("/dev/full", "w", stdout))
                std::abort();
            support::message_print("lost");
        },
        ::testing::ExitedWithCode(ENOSPC), "^$");
}

TEST(ErrorReport, PassesMessageAndCodeToTheGivenOrCurrentHandlerAndReturnsCode)
{
    // Static variables can be used without a capture, and only a lambda without captures converts
    // to the plain function pointer a handler is.
    static std::string seen;
    static int seen_code;
    auto recorder = [](const char* message, int code) {
        seen = message ? message : "(none)";
        seen_code = code;
    };
    // A handler passed as an argument serves this one call; the current handler is not replaced.
    EXPECT_EQ(error_report("given", 7, recorder), 7);
    EXPECT_EQ(seen, "given");

    support::Error_Handler previous = support::set_error_handler(recorder);
    // A null message reaches the handler as null, so a handler has to check for it before use.
    EXPECT_EQ(error_report(nullptr, 133), 133);
    EXPECT_EQ(seen, "(none)");
    EXPECT_EQ(seen_code, 133);
    // Restores the earlier handler and at the same time checks that the recorder was the one in
    // force. The plus sign turns the lambda into a function pointer so that the two can be
    // compared.
    EXPECT_EQ(support::set_error_handler(previous), +recorder);
}

TEST(ErrorText, CoversRuntimeAndOwnCodesOnly)
{
    EXPECT_STREQ(support::error_text(2), std::strerror(2));
    EXPECT_STREQ(support::error_text(128), "UNUSED");
    EXPECT_STREQ(support::error_text(132), "Program Error Detected by VNmalloc routines");
    EXPECT_STREQ(support::error_text(135), "Not implemented at this time");
    // Codes without a text give null, not a placeholder, so callers must test the result before
    // printing it.
    EXPECT_EQ(support::error_text(136), nullptr);
    EXPECT_EQ(support::error_text(-1), nullptr);
}

TEST(FormatText, EmptiesTheBufferAndNeverWritesPastIt)
{
    char buffer[8] = "garbage";
    support::format_text(buffer, "%s", "");
    EXPECT_STREQ(buffer, "");
    // The result is the length of the full text, 3 + 8 = 11, although the buffer holds only 7
    // characters and the closing zero. A result of at least the buffer's size therefore means the
    // text was cut.
    EXPECT_EQ(support::format_text(buffer, "%d-%s", 42, "abcdefgh"), 11);
    EXPECT_STREQ(buffer, "42-abcd");
}

}  // namespace

TEST(OneLineReport, JoinsTheLinesAndNamesTheCode)
{
    struct Case {
        const char* message;
        int code;
        std::string expected;
    };
    // Line ends and the spaces before them become ": " between lines and vanish at the end. Code 2
    // adds its text in brackets, but code 1 adds nothing. Without a message the code's text stands
    // alone, and an empty message with code 1 falls back to "engine failure".
    const Case cases[] = {
        {"Failed to open \"a.tlc\"  \nOpening TLC file\n", 2,
         "Failed to open \"a.tlc\": Opening TLC file (No such file or directory)"},
        {"Input file invalid\n", 1, "Input file invalid"},
        {nullptr, 131, "No space in table"},
        {"", 1, "engine failure"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(support::one_line_report(c.message, c.code), c.expected) << (c.message ? c.message : "null");
}

// A capture keeps the first report of its own thread for the caller and never
// calls the process-wide handler, which is left as it was; a report that names
// its own handler still goes there, and an inner capture hides its reports
// from the outer one.
TEST(ReportCapture, KeepsTheFirstReportForTheCallerAndLeavesTheHandlerAlone)
{
    static int handler_calls = 0;
    static int own_handler_calls = 0;
    // Static counters outlive the test, so they are cleared in case it is repeated in the same
    // process.
    handler_calls = own_handler_calls = 0;
    const support::Error_Handler previous = support::set_error_handler([](const char*, int) { ++handler_calls; });
    {
        // The inner braces set the capture's lifetime: reports reach the handler again once it is
        // destroyed.
        support::Report_Capture outer;
        EXPECT_FALSE(outer.reported());
        EXPECT_EQ(error_report("Tile file read\n", EIO), EIO);
        // A second report still returns its code, but it is neither kept nor passed to the
        // handler.
        EXPECT_EQ(error_report("second", 1), 1);
        error_report("own", 1, [](const char*, int) { ++own_handler_calls; });
        {
            support::Report_Capture inner;
            error_report("inner", 1);
            EXPECT_EQ(inner.message(), "inner");
        }
        // Another thread has no capture: its reports go to the handler.
        std::thread([] { error_report("elsewhere", 1); }).join();
        EXPECT_TRUE(outer.reported());
        EXPECT_EQ(outer.message(), "Tile file read\n");
        EXPECT_EQ(outer.code(), EIO);
        // Unlike one_line_report, text() leaves the message's newline in place and appends the
        // code's text after it.
        EXPECT_EQ(outer.text(), std::string("Tile file read\n (") + std::strerror(EIO) + ")");
    }
    error_report("after", 1);
    EXPECT_EQ(own_handler_calls, 1);
    // The two calls are "elsewhere", from the thread without a capture, and "after", made once the
    // outer capture was gone.
    EXPECT_EQ(handler_calls, 2);
    support::set_error_handler(previous);
}
