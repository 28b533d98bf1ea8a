// Worker threads for work that divides into independent jobs: jobs are queued
// for a fixed set of threads that sleep while there is none, and whoever needs a
// job's result finishes it, running it itself when no thread has taken it yet.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

// Threads that share the work, the calling one included; 0 (the default) means
// one per core of the machine. Takes effect at the next job.
void SetWorkerThreads(int32_t threads);
// How many threads share the work: at least 1.
int32_t WorkerThreads();

// A job queued for the worker threads: run(data) on one of them, or on the
// caller of FinishJob when none has taken it by then.
struct WorkerJob {
    void (*run)(void* data);
    void* data;
    std::atomic<int32_t> state;  // for the queue's own use
    uint64_t number;             // likewise: the order of queueing
};
// Queues the job, the most recent first; the worker threads are started if
// need be. Any thread may queue jobs, a job's own run included.
void QueueJob(WorkerJob* job);
// Returns when the job has run: here, unless a worker thread has taken it; while
// that thread runs it, this one runs jobs queued after it, or sleeps.
void FinishJob(WorkerJob* job);
// How many worker threads are waiting for a job (before the first job: all).
int32_t IdleWorkers();
// Runs work(thread) once for each thread number from 0 to `threads` - 1, or
// fewer when fewer worker threads are waiting for a job, and returns when all
// have returned: number 0 here, the others as jobs. The work divides its items
// among them.
void RunOnWorkers(int32_t threads, const std::function<void(int32_t)>& work);
// How many jobs the worker threads (not the threads finishing them) have taken
// to run, for the tests.
extern std::atomic<int64_t> JobsRunByWorkers;
