// Termination signals in a child process that defers them: the first one runs
// the handler once at the next poll, and a second one soon after (a closed
// terminal's two SIGHUPs, Ctrl+C twice) changes nothing; a further one a few
// seconds later, or any signal while nothing defers them, ends it at once.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "platform/system.h"

namespace {

int ReportPipe = -1;

void ReportingHandler(const char* signame)
{
    dprintf(ReportPipe, "handled %s\n", signame);
}

// The child: says "ready", then "got" each time a signal breaks its wait for a
// byte from the parent, and polls (as the input functions do) for each byte.
// The signals are let through only while it waits, so none comes between its
// "ready" and its wait unnoticed.
[[noreturn]] void DeferringChild(int report, int control, bool defer)
{
    ReportPipe = report;
    CatchTerminationSignals(ReportingHandler);
    DeferTermination(defer);
    sigset_t termination, none;
    sigemptyset(&termination);
    sigemptyset(&none);
    for (int signum : {SIGHUP, SIGINT, SIGTERM})
        sigaddset(&termination, signum);
    sigprocmask(SIG_BLOCK, &termination, nullptr);
    dprintf(report, "ready\n");
    for (;;) {
        pollfd input = {control, POLLIN, 0};
        if (ppoll(&input, 1, nullptr, &none) < 0) {
            if (errno == EINTR)
                dprintf(report, "got\n");
            continue;
        }
        char byte = 0;
        if (read(control, &byte, 1) <= 0)
            _exit(0);
        sigprocmask(SIG_UNBLOCK, &termination, nullptr);
        ActOnTermination();
        dprintf(report, "nothing pending\n");
    }
}

// Reads the report until it holds `text` `times` times, for up to 10 seconds.
bool ReadReportUntil(int report, std::string* seen, const std::string& text, size_t times)
{
    auto count = [&] {
        size_t n = 0;
        for (size_t at = seen->find(text); at != std::string::npos; at = seen->find(text, at + 1))
            n++;
        return n;
    };
    for (int waits = 0; waits < 1000 && count() < times; waits++) {
        pollfd ready = {report, POLLIN, 0};
        if (poll(&ready, 1, 10) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(report, buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen->append(buffer, static_cast<size_t>(n));
    }
    return count() >= times;
}

struct Child {
    pid_t pid;
    int report;   // read end of what the child says
    int control;  // write end of the child's poll requests
};

Child StartChild(bool defer)
{
    int report[2], control[2];
    if (pipe(report) != 0 || pipe(control) != 0)
        ADD_FAILURE() << "no pipes";
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        close(control[1]);
        DeferringChild(report[1], control[0], defer);
    }
    close(report[1]);
    close(control[0]);
    return {pid, report[0], control[1]};
}

// How the child ended (the signal, 0 when it exited), with the rest of its
// report added to `seen`.
int EndOf(const Child& child, std::string* seen)
{
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    char buffer[256];
    for (ssize_t n; (n = read(child.report, buffer, sizeof buffer)) > 0;)
        seen->append(buffer, static_cast<size_t>(n));
    close(child.report);
    close(child.control);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST(TerminationSignals, ASecondSignalSoonAfterTheFirstWaitsForItsCleanUp)
{
    struct SignalCase {
        const char* what;
        int first, second;
        const char* handled;  // what the handler was given at the poll
    };
    const SignalCase cases[] = {
        {"two SIGHUPs (a closed terminal)", SIGHUP, SIGHUP, "handled SIGHUP\n"},
        {"two SIGINTs (Ctrl+C twice)", SIGINT, SIGINT, "handled SIGINT\n"},
        {"SIGTERM, then SIGHUP", SIGTERM, SIGHUP, "handled SIGTERM\n"},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Child child = StartChild(true);
        std::string seen;
        ASSERT_TRUE(ReadReportUntil(child.report, &seen, "ready\n", 1)) << seen;
        kill(child.pid, c.first);
        ASSERT_TRUE(ReadReportUntil(child.report, &seen, "got\n", 1)) << seen;
        kill(child.pid, c.second);
        ASSERT_TRUE(ReadReportUntil(child.report, &seen, "got\n", 2)) << "the second signal did not end it: " << seen;
        EXPECT_EQ(seen.find("handled"), std::string::npos) << "nothing runs before the poll";
        ASSERT_EQ(write(child.control, "p", 1), 1);
        EXPECT_EQ(EndOf(child, &seen), c.first) << seen;
        EXPECT_EQ(seen, std::string("ready\ngot\ngot\n") + c.handled) << "the handler ran once";
    }
}

TEST(TerminationSignals, AFurtherSignalAFewSecondsLaterEndsTheProgramAtOnce)
{
    const Child child = StartChild(true);
    std::string seen;
    ASSERT_TRUE(ReadReportUntil(child.report, &seen, "ready\n", 1)) << seen;
    kill(child.pid, SIGINT);
    ASSERT_TRUE(ReadReportUntil(child.report, &seen, "got\n", 1)) << seen;
    usleep(static_cast<useconds_t>(RepeatedSignalMs + 250) * 1000);
    kill(child.pid, SIGINT);
    EXPECT_EQ(EndOf(child, &seen), SIGINT);
    // The signal's default action comes at the child's next wait, which lets it
    // through; the poll the handler needs never comes.
    EXPECT_EQ(seen, "ready\ngot\ngot\n") << "ended without a poll and without the handler";
}

TEST(TerminationSignals, WhileNothingDefersThemASignalEndsTheProgramAtOnce)
{
    const Child child = StartChild(false);
    std::string seen;
    ASSERT_TRUE(ReadReportUntil(child.report, &seen, "ready\n", 1)) << seen;
    kill(child.pid, SIGTERM);
    EXPECT_EQ(EndOf(child, &seen), SIGTERM);
    EXPECT_EQ(seen, "ready\ngot\n") << "ended at its next wait, without the handler";
}

}  // namespace
