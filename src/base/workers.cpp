// The worker threads: started when a job first needs them, asleep on a
// condition while the queue is empty, stopped and joined when the program ends.
// A thread finishing a job that another thread runs takes the jobs queued after
// it (most often the parts of that same work), and sleeps on the job when there
// are none. A thread out of work looks for more for a few microseconds before
// it sleeps: the node builder queues many short jobs one after another, and a
// job taken by a thread still looking wakes nobody. Work shared out among
// threads is offered only to the idle ones, so that none is woken for nothing.
// A forked child has none of the threads: it gives the pool up, untouched, and
// makes another when it needs one.
#include "workers.h"

#include "platform/system.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

static std::atomic<int32_t> RequestedThreads{0};
std::atomic<int64_t> JobsRunByWorkers{0};

void SetWorkerThreads(int32_t threads)
{
    RequestedThreads.store(threads > 0 ? threads : 0);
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
    int32_t requested = RequestedThreads.load(std::memory_order_relaxed);
    return requested > 0 ? requested : Cores();
}

enum JobState : int32_t { JOB_QUEUED, JOB_RUNNING, JOB_DONE };

struct WorkerPool {
    std::mutex lock;
    std::condition_variable queued;   // wakes the worker threads
    std::vector<std::thread> threads;
    std::vector<WorkerJob*> jobs;     // queued, not taken yet; under `lock`
    uint64_t numbered = 0;            // jobs queued so far; under `lock`
    bool stopping = false;            // under `lock`
    std::atomic<int32_t> count{0};    // jobs.size(), to look at without the lock
    std::atomic<int32_t> idle{0};     // worker threads waiting for a job
    std::atomic<int32_t> looking{0};  // those of them not asleep; changed under `lock`
    int32_t sleeping = 0;             // under `lock`
    // A job is marked done under `donelock`, and threads asleep until a job is
    // done wait on `done`: the thread that ran it touches only these after the
    // mark, so the job's owner may end it as soon as it sees the mark.
    std::mutex donelock;
    std::condition_variable done;
    WorkerPool* previous = nullptr;     // the one given up before, in a forked child

    ~WorkerPool()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
            count.store(1);
        }
        queued.notify_all();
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

// The job is done: a thread asleep on it in FinishJob wakes.
static void RunJob(WorkerPool& pool, WorkerJob* job)
{
    job->run(job->data);
    {
        std::lock_guard<std::mutex> guard(pool.donelock);
        job->state.store(JOB_DONE);
    }
    pool.done.notify_all();
}

// Takes the job queued last; under the lock.
static WorkerJob* TakeLast(WorkerPool& pool)
{
    WorkerJob* job = pool.jobs.back();
    pool.jobs.pop_back();
    pool.count.store(static_cast<int32_t>(pool.jobs.size()));
    job->state.store(JOB_RUNNING);
    return job;
}

// How long a thread out of work looks for more before it sleeps.
constexpr std::chrono::microseconds LookingTime{50};

static void PauseBriefly()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Until `found` is true or the looking time has passed; whether it is.
template <typename Found>
static bool LookFor(const Found& found)
{
    auto until = std::chrono::steady_clock::now() + LookingTime;
    for (int32_t look = 0;; look++) {
        if (found())
            return true;
        PauseBriefly();
        if (look % 64 == 63 && std::chrono::steady_clock::now() > until)
            return false;
    }
}

// Threads past the number wanted now (a smaller one set after a larger) wait.
static void WorkerLoop(WorkerPool* owner, int32_t index)
{
    WorkerPool& pool = *owner;
    auto mine = [&] { return pool.stopping || (!pool.jobs.empty() && index < WorkerThreads() - 1); };
    std::unique_lock<std::mutex> guard(pool.lock);
    for (;;) {
        pool.idle.fetch_add(1);
        pool.looking.fetch_add(1);
        guard.unlock();
        LookFor([&] { return pool.count.load(std::memory_order_relaxed) > 0; });
        guard.lock();
        pool.looking.fetch_sub(1);
        pool.sleeping++;
        pool.queued.wait(guard, mine);
        pool.sleeping--;
        pool.idle.fetch_sub(1);
        if (pool.stopping)
            return;
        WorkerJob* job = TakeLast(pool);
        guard.unlock();
        JobsRunByWorkers.fetch_add(1);
        RunJob(pool, job);
        guard.lock();
    }
}

// Starts worker threads up to one fewer than WorkerThreads; under the lock.
static void StartThreads(WorkerPool& pool)
{
    while (static_cast<int32_t>(pool.threads.size()) < WorkerThreads() - 1)
        pool.threads.emplace_back(WorkerLoop, &pool, static_cast<int32_t>(pool.threads.size()));
}

// A sleeping thread is woken when the jobs outnumber the threads looking for
// one; all are when some of them must not take it.
void QueueJob(WorkerJob* job)
{
    WorkerPool& pool = ThePool();
    bool wake = false, fewer = false;
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        StartThreads(pool);
        job->state.store(JOB_QUEUED);
        job->number = ++pool.numbered;
        pool.jobs.push_back(job);
        pool.count.store(static_cast<int32_t>(pool.jobs.size()));
        wake = pool.sleeping > 0 && static_cast<int32_t>(pool.jobs.size()) > pool.looking.load();
        fewer = static_cast<int32_t>(pool.threads.size()) > WorkerThreads() - 1;
    }
    if (fewer)
        pool.queued.notify_all();
    else if (wake)
        pool.queued.notify_one();
}

// The job queued last when it was queued after `number`, else none; under the lock.
static WorkerJob* TakeLaterJob(WorkerPool& pool, uint64_t number)
{
    if (pool.jobs.empty() || pool.jobs.back()->number <= number)
        return nullptr;
    return TakeLast(pool);
}

// Takes the job out of the queue when no thread has taken it; under the lock.
static bool TakeBack(WorkerPool& pool, WorkerJob* job)
{
    for (size_t n = pool.jobs.size(); n-- > 0;) {
        if (pool.jobs[n] == job) {
            pool.jobs.erase(pool.jobs.begin() + static_cast<std::ptrdiff_t>(n));
            pool.count.store(static_cast<int32_t>(pool.jobs.size()));
            return true;
        }
    }
    return false;
}

void FinishJob(WorkerJob* job)
{
    WorkerPool& pool = ThePool();
    std::unique_lock<std::mutex> guard(pool.lock);
    if (TakeBack(pool, job)) {
        guard.unlock();
        RunJob(pool, job);
        return;
    }
    while (WorkerJob* other = TakeLaterJob(pool, job->number)) {
        guard.unlock();
        RunJob(pool, other);
        guard.lock();
    }
    guard.unlock();
    auto isdone = [&] { return job->state.load() == JOB_DONE; };
    if (LookFor(isdone))
        return;
    std::unique_lock<std::mutex> waiting(pool.donelock);
    pool.done.wait(waiting, isdone);
}

int32_t IdleWorkers()
{
    int32_t wanted = WorkerThreads() - 1;
    return CurrentPool != nullptr ? std::min(CurrentPool->idle.load(std::memory_order_relaxed), wanted) : wanted;
}

struct WorkPart {
    WorkerJob job;
    const std::function<void(int32_t)>* work;
    int32_t thread;
};

static void RunWorkPart(void* data)
{
    auto* part = static_cast<WorkPart*>(data);
    (*part->work)(part->thread);
}

void RunOnWorkers(int32_t threads, const std::function<void(int32_t)>& work)
{
    threads = std::min(threads, 1 + IdleWorkers());
    if (threads <= 1) {
        work(0);
        return;
    }
    std::vector<WorkPart> parts(static_cast<size_t>(threads - 1));
    for (int32_t n = 0; n < threads - 1; n++) {
        WorkPart& part = parts[static_cast<size_t>(n)];
        part.job.run = RunWorkPart;
        part.job.data = &part;
        part.work = &work;
        part.thread = n + 1;
        QueueJob(&part.job);
    }
    work(0);
    for (size_t n = parts.size(); n-- > 0;)
        FinishJob(&parts[n].job);
}
