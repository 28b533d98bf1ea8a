// The worker threads: queued jobs run once each, on other threads while the
// queueing thread works, jobs queued from inside jobs included, and every part
// of a shared work runs once, with any thread count set, down as well as up.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "workers.h"

namespace {

class WorkersTest : public testing::Test {
protected:
    void TearDown() override { SetWorkerThreads(0); }
};

// Waits until `flag` is set, for at most ten seconds; whether it was.
bool Awaited(const std::atomic<bool>& flag)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!flag.load()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

struct Handshake {
    WorkerJob job;
    std::atomic<bool> started{false};
    std::atomic<bool> released{false};
    std::thread::id thread;
};

void RunHandshake(void* data)
{
    auto* h = static_cast<Handshake*>(data);
    h->thread = std::this_thread::get_id();
    h->started = true;
    Awaited(h->released);
}

// The queued job starts on another thread while this one waits for it: with
// one thread only it could not start before FinishJob, and the wait would fail.
TEST_F(WorkersTest, AQueuedJobRunsOnAnotherThreadWhileTheQueueingOneWorks)
{
    for (int32_t threads : {2, 4, 3}) {
        SetWorkerThreads(threads);
        Handshake h;
        h.job.run = RunHandshake;
        h.job.data = &h;
        const int64_t before = JobsRunByWorkers.load();
        QueueJob(&h.job);
        EXPECT_TRUE(Awaited(h.started)) << threads << " threads: no thread took the job";
        h.released = true;
        FinishJob(&h.job);
        EXPECT_NE(h.thread, std::this_thread::get_id()) << threads << " threads";
        EXPECT_EQ(JobsRunByWorkers.load(), before + 1) << threads << " threads";
    }
}

// A job that splits itself into two more jobs down to a depth, as the node
// builder's subtrees do; each leaf counts itself once.
struct Split {
    WorkerJob job;
    int32_t depth;
    std::atomic<int32_t>* leaves;
};

void RunSplit(void* data)
{
    auto* s = static_cast<Split*>(data);
    if (s->depth == 0) {
        s->leaves->fetch_add(1);
        return;
    }
    Split first = {{RunSplit, nullptr, {}, 0}, s->depth - 1, s->leaves};
    Split second = {{RunSplit, nullptr, {}, 0}, s->depth - 1, s->leaves};
    first.job.data = &first;
    second.job.data = &second;
    QueueJob(&second.job);
    RunSplit(&first);
    FinishJob(&second.job);
}

TEST_F(WorkersTest, JobsQueuedFromInsideJobsAllRunOnce)
{
    for (int32_t threads : {1, 2, 8, 3}) {
        SetWorkerThreads(threads);
        std::atomic<int32_t> leaves{0};
        Split root = {{RunSplit, nullptr, {}, 0}, 10, &leaves};
        root.job.data = &root;
        QueueJob(&root.job);
        FinishJob(&root.job);
        EXPECT_EQ(leaves.load(), 1024) << threads << " threads";
    }
}

// Each part of the work runs once, numbered below the count asked for; fewer
// run when fewer threads are idle, and the first always runs on the caller.
TEST_F(WorkersTest, EveryPartOfASharedWorkRunsOnce)
{
    for (int32_t threads : {1, 2, 6, 15, 4}) {
        SetWorkerThreads(threads);
        std::vector<std::atomic<int32_t>> runs(static_cast<size_t>(threads));
        std::atomic<int32_t> items{0};
        std::thread::id first;
        RunOnWorkers(threads, [&](int32_t part) {
            if (part == 0)
                first = std::this_thread::get_id();
            runs[static_cast<size_t>(part)].fetch_add(1);
            while (items.fetch_add(1) < 10000) {
            }
        });
        EXPECT_EQ(first, std::this_thread::get_id()) << threads << " threads";
        EXPECT_EQ(runs[0].load(), 1) << threads << " threads";
        for (int32_t part = 1; part < threads; part++)
            EXPECT_LE(runs[static_cast<size_t>(part)].load(), 1) << threads << " threads, part " << part;
        EXPECT_GE(items.load(), 10000) << threads << " threads: the work was left unfinished";
    }
}

}  // namespace
