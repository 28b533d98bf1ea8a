// The worker threads: started when a batch first needs them, kept waiting for
// the next batch, stopped and joined when the program ends. The node builder
// runs many short batches one after another, so a thread that has just finished
// one looks for the next for a moment before it sleeps. A batch does not wait
// for threads that come late: once the caller has finished its part (and so the
// jobs are all taken), the batch closes, and only the threads inside it are
// waited for. On a busy machine a batch therefore never waits for a thread the
// system has not run yet. A thread without a batch takes the queued job that was
// queued last.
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

enum JobState : int32_t { JOB_QUEUED, JOB_RUNNING, JOB_DONE };

static bool BatchFor(int32_t index, uint64_t seen)
{
    return Pool.batch.load() != seen && index < Pool.wanted.load() && Pool.open.load();
}

static bool SomethingFor(int32_t index, uint64_t seen)
{
    return Pool.stopping.load() || BatchFor(index, seen) || Pool.queued.load() > 0;
}

// Waits for a stop, an open batch after `seen` that wants this thread, or a job.
static void WaitForSomething(int32_t index, uint64_t seen)
{
    for (int32_t look = 0; look < WaitingLooks; look++) {
        if (SomethingFor(index, seen))
            return;
        std::this_thread::yield();
    }
    std::unique_lock<std::mutex> guard(Pool.lock);
    Pool.started.wait(guard, [&] { return SomethingFor(index, seen); });
}

// Takes the job queued last, under the lock; none when the queue is empty.
static WorkerJob* TakeJob()
{
    std::lock_guard<std::mutex> guard(Pool.lock);
    if (Pool.jobs.empty())
        return nullptr;
    WorkerJob* job = Pool.jobs.back();
    Pool.jobs.pop_back();
    Pool.queued.store(static_cast<int32_t>(Pool.jobs.size()));
    job->state.store(JOB_RUNNING);
    return job;
}

static void RunJob(WorkerJob* job)
{
    job->run(job->data);
    job->state.store(JOB_DONE, std::memory_order_release);
}

// Enters batch `number` and runs its work, unless it has closed meanwhile.
static void EnterBatch(int32_t index, uint64_t number)
{
    Pool.inside.fetch_add(1);
    if (Pool.open.load() && Pool.batch.load() == number)
        (*Pool.work.load())(index + 1);
    Pool.inside.fetch_sub(1);
}

static void WorkerLoop(int32_t index)
{
    uint64_t seen = 0;
    for (;;) {
        WaitForSomething(index, seen);
        if (Pool.stopping.load())
            return;
        if (BatchFor(index, seen)) {
            seen = Pool.batch.load();
            EnterBatch(index, seen);
        } else if (WorkerJob* job = TakeJob()) {
            RunJob(job);
        }
    }
}

// Starts worker threads up to `helpers`; under the lock.
static void StartThreads(int32_t helpers)
{
    while (static_cast<int32_t>(Pool.threads.size()) < helpers)
        Pool.threads.emplace_back(WorkerLoop, static_cast<int32_t>(Pool.threads.size()));
}

void QueueJob(WorkerJob* job)
{
    {
        std::lock_guard<std::mutex> guard(Pool.lock);
        StartThreads(WorkerThreads() - 1);
        job->state.store(JOB_QUEUED);
        Pool.jobs.push_back(job);
        Pool.queued.store(static_cast<int32_t>(Pool.jobs.size()));
    }
    Pool.started.notify_one();
}

void FinishJob(WorkerJob* job)
{
    bool mine = false;
    {
        std::lock_guard<std::mutex> guard(Pool.lock);
        for (size_t n = Pool.jobs.size(); n-- > 0;) {
            if (Pool.jobs[n] == job) {
                Pool.jobs.erase(Pool.jobs.begin() + static_cast<std::ptrdiff_t>(n));
                Pool.queued.store(static_cast<int32_t>(Pool.jobs.size()));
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
        if (WorkerJob* other = TakeJob())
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
    {
        std::lock_guard<std::mutex> guard(Pool.lock);
        StartThreads(helpers);
        Pool.work.store(&work);
        Pool.wanted.store(helpers);
        Pool.batch.fetch_add(1);
        Pool.open.store(true);
    }
    Pool.started.notify_all();
    work(0);
    Pool.open.store(false);
    while (Pool.inside.load() > 0)
        std::this_thread::yield();
}
