// The worker threads: started when a batch first needs them, kept waiting for
// the next batch, stopped and joined when the program ends. The node builder
// runs many short batches one after another, so a thread that has just finished
// one looks for the next for a moment before it sleeps. A batch does not wait
// for threads that come late: once the caller has finished its part (and so the
// jobs are all taken), the batch closes, and only the threads inside it are
// waited for. On a busy machine a batch therefore never waits for a thread the
// system has not run yet. A thread without a batch takes the queued job that was
// queued last. A forked child has none of the threads: it gives the pool up,
// untouched, and makes another when it needs one.
#include "workers.h"

#include "platform/system.h"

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

// The machine's cores, asked once: the system reads a file each time.
static int32_t Cores()
{
    static const int32_t cores = [] {
        auto count = static_cast<int32_t>(std::thread::hardware_concurrency());
        return count > 0 ? count : 1;
    }();
    return cores;
}

int32_t WorkerThreads()
{
    return RequestedThreads > 0 ? RequestedThreads : Cores();
}

// How often a thread looks for the next batch before it sleeps.
constexpr int32_t WaitingLooks = 4000;

// The waiting threads and the batch they run: each batch has a new number.
struct WorkerPool {
    std::mutex lock;
    std::condition_variable started;
    std::vector<std::thread> threads;
    std::atomic<const std::function<void(int32_t)>*> work{nullptr};
    std::atomic<int32_t> wanted{0};   // threads of the batch besides the caller
    std::atomic<uint64_t> batch{0};
    std::atomic<bool> open{false};    // whether threads may still enter the batch
    std::atomic<int32_t> inside{0};   // threads running the batch's work
    std::atomic<bool> stopping{false};
    std::vector<WorkerJob*> jobs;      // queued, not taken yet; under `lock`
    std::atomic<int32_t> queued{0};    // jobs.size(), to look at without the lock
    struct WorkerPool* previous = nullptr;  // the one given up before, in a forked child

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

// The pool of this process, made when first needed and ended with the program;
// the pools given up in forked children stay reachable from Abandoned.
static WorkerPool* CurrentPool = nullptr;
static WorkerPool* Abandoned = nullptr;

static void GiveUpPool()
{
    if (CurrentPool == nullptr)
        return;
    CurrentPool->previous = Abandoned;
    Abandoned = CurrentPool;
    CurrentPool = nullptr;
}

struct PoolEnd {
    ~PoolEnd() { delete CurrentPool; }
};
static PoolEnd EndPool;

static WorkerPool& ThePool()
{
    static bool registered = false;
    if (!registered) {
        OnForkInChild(GiveUpPool);
        registered = true;
    }
    if (CurrentPool == nullptr)
        CurrentPool = new WorkerPool;
    return *CurrentPool;
}

enum JobState : int32_t { JOB_QUEUED, JOB_RUNNING, JOB_DONE };

static bool BatchFor(WorkerPool& pool, int32_t index, uint64_t seen)
{
    return pool.batch.load() != seen && index < pool.wanted.load() && pool.open.load();
}

static bool SomethingFor(WorkerPool& pool, int32_t index, uint64_t seen)
{
    return pool.stopping.load() || BatchFor(pool, index, seen) || pool.queued.load() > 0;
}

// Waits for a stop, an open batch after `seen` that wants this thread, or a job.
static void WaitForSomething(WorkerPool& pool, int32_t index, uint64_t seen)
{
    for (int32_t look = 0; look < WaitingLooks; look++) {
        if (SomethingFor(pool, index, seen))
            return;
        std::this_thread::yield();
    }
    std::unique_lock<std::mutex> guard(pool.lock);
    pool.started.wait(guard, [&] { return SomethingFor(pool, index, seen); });
}

// Takes the job queued last, under the lock; none when the queue is empty.
static WorkerJob* TakeJob(WorkerPool& pool)
{
    std::lock_guard<std::mutex> guard(pool.lock);
    if (pool.jobs.empty())
        return nullptr;
    WorkerJob* job = pool.jobs.back();
    pool.jobs.pop_back();
    pool.queued.store(static_cast<int32_t>(pool.jobs.size()));
    job->state.store(JOB_RUNNING);
    return job;
}

static void RunJob(WorkerJob* job)
{
    job->run(job->data);
    job->state.store(JOB_DONE, std::memory_order_release);
}

// Enters batch `number` and runs its work, unless it has closed meanwhile or
// does not want this thread (the batch seen may be an earlier one).
static void EnterBatch(WorkerPool& pool, int32_t index, uint64_t number)
{
    pool.inside.fetch_add(1);
    if (pool.open.load() && pool.batch.load() == number && index < pool.wanted.load())
        (*pool.work.load())(index + 1);
    pool.inside.fetch_sub(1);
}

static void WorkerLoop(WorkerPool* owner, int32_t index)
{
    WorkerPool& pool = *owner;
    uint64_t seen = 0;
    for (;;) {
        WaitForSomething(pool, index, seen);
        if (pool.stopping.load())
            return;
        if (BatchFor(pool, index, seen)) {
            seen = pool.batch.load();
            EnterBatch(pool, index, seen);
        } else if (WorkerJob* job = TakeJob(pool)) {
            RunJob(job);
        }
    }
}

// Starts worker threads up to `helpers`; under the lock.
static void StartThreads(WorkerPool& pool, int32_t helpers)
{
    while (static_cast<int32_t>(pool.threads.size()) < helpers)
        pool.threads.emplace_back(WorkerLoop, &pool, static_cast<int32_t>(pool.threads.size()));
}

void QueueJob(WorkerJob* job)
{
    WorkerPool& pool = ThePool();
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        StartThreads(pool, WorkerThreads() - 1);
        job->state.store(JOB_QUEUED);
        pool.jobs.push_back(job);
        pool.queued.store(static_cast<int32_t>(pool.jobs.size()));
    }
    pool.started.notify_one();
}

void FinishJob(WorkerJob* job)
{
    WorkerPool& pool = ThePool();
    bool mine = false;
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        for (size_t n = pool.jobs.size(); n-- > 0;) {
            if (pool.jobs[n] == job) {
                pool.jobs.erase(pool.jobs.begin() + static_cast<std::ptrdiff_t>(n));
                pool.queued.store(static_cast<int32_t>(pool.jobs.size()));
                mine = true;
                break;
            }
        }
    }
    if (mine) {
        RunJob(job);
        return;
    }
    // Meanwhile the jobs queued after it, which are wanted soon after it.
    while (job->state.load(std::memory_order_acquire) != JOB_DONE) {
        if (WorkerJob* other = TakeJob(pool))
            RunJob(other);
        else
            std::this_thread::yield();
    }
}

void RunOnWorkers(int32_t threads, const std::function<void(int32_t)>& work)
{
    int32_t helpers = threads - 1;
    if (helpers <= 0) {
        work(0);
        return;
    }
    WorkerPool& pool = ThePool();
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        StartThreads(pool, helpers);
        pool.work.store(&work);
        pool.wanted.store(helpers);
        pool.batch.fetch_add(1);
        pool.open.store(true);
    }
    pool.started.notify_all();
    work(0);
    pool.open.store(false);
    while (pool.inside.load() > 0)
        std::this_thread::yield();
}
