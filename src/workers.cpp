// The worker threads: started when a batch first needs them, kept waiting for
// the next batch, stopped and joined when the program ends. The node builder
// runs many short batches one after another, so a thread that has just finished
// one looks for the next for a moment before it sleeps.
#include "workers.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

static int32_t RequestedThreads = 0;

void SetWorkerThreads(int32_t threads)
{
    RequestedThreads = threads > 0 ? threads : 0;
}

int32_t WorkerThreads()
{
    if (RequestedThreads > 0)
        return RequestedThreads;
    auto cores = static_cast<int32_t>(std::thread::hardware_concurrency());
    return cores > 0 ? cores : 1;
}

// How often a thread looks for the next batch before it sleeps.
constexpr int32_t WaitingLooks = 4000;

// The waiting threads and the batch they run: each batch has a new number, and
// a thread runs it when its index is below the batch's count of helpers.
struct WorkerPool {
    std::mutex lock;
    std::condition_variable started;
    std::vector<std::thread> threads;
    const std::function<void(int32_t)>* work = nullptr;
    int32_t wanted = 0;                 // threads of the batch besides the caller
    std::atomic<uint64_t> batch{0};
    std::atomic<int32_t> running{0};    // helpers of the batch not finished yet
    std::atomic<bool> stopping{false};

    ~WorkerPool()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        started.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    }
};

static WorkerPool Pool;

// Waits for a batch after `seen` that wants this thread; false when the pool stops.
static bool NextBatch(int32_t index, uint64_t* seen)
{
    auto wanted = [&] { return Pool.batch.load(std::memory_order_acquire) != *seen && index < Pool.wanted; };
    for (int32_t look = 0; look < WaitingLooks; look++) {
        if (Pool.stopping.load(std::memory_order_relaxed))
            return false;
        if (Pool.batch.load(std::memory_order_acquire) != *seen) {
            std::lock_guard<std::mutex> guard(Pool.lock);
            if (wanted())
                break;
            *seen = Pool.batch.load();  // a batch that does not want this thread
        }
        std::this_thread::yield();
    }
    std::unique_lock<std::mutex> guard(Pool.lock);
    Pool.started.wait(guard, [&] { return Pool.stopping || wanted(); });
    *seen = Pool.batch.load();
    return !Pool.stopping;
}

static void WorkerLoop(int32_t index)
{
    uint64_t seen = 0;
    while (NextBatch(index, &seen)) {
        (*Pool.work)(index + 1);
        Pool.running.fetch_sub(1, std::memory_order_acq_rel);
    }
}

void RunOnWorkers(int32_t threads, const std::function<void(int32_t)>& work)
{
    int32_t helpers = threads - 1;
    if (helpers <= 0) {
        work(0);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(Pool.lock);
        while (static_cast<int32_t>(Pool.threads.size()) < helpers)
            Pool.threads.emplace_back(WorkerLoop, static_cast<int32_t>(Pool.threads.size()));
        Pool.work = &work;
        Pool.wanted = helpers;
        Pool.running.store(helpers);
        Pool.batch.fetch_add(1, std::memory_order_release);
    }
    Pool.started.notify_all();
    work(0);
    while (Pool.running.load(std::memory_order_acquire) > 0)
        std::this_thread::yield();
}
