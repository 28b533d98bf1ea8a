// Worker threads for work that divides into independent jobs: a fixed set of
// threads waits for a batch, the calling thread takes part, and the call returns
// when every job of the batch is done. Between batches the threads run single
// jobs queued ahead of the time their results are needed.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

// Threads that run a batch, the calling one included; 0 (the default) means one
// per core of the machine. Takes effect at the next batch.
void SetWorkerThreads(int32_t threads);
// How many threads the next batch runs on: at least 1.
int32_t WorkerThreads();
// Runs work(thread) once on each of `threads` threads (the caller is thread 0)
// and returns when all have returned. The work divides its jobs among them.
void RunOnWorkers(int32_t threads, const std::function<void(int32_t)>& work);

// A job queued for the worker threads: run(data) on one of them, or on the
// caller of FinishJob when none has taken it by then.
struct WorkerJob {
    void (*run)(void* data);
    void* data;
    std::atomic<int32_t> state;  // for the queue's own use
};
// Queues the job, the most recent first; the worker threads are started if need be.
void QueueJob(WorkerJob* job);
// Returns when the job has run: here, unless a worker thread has taken it; while
// that thread runs it, this one runs other queued jobs.
void FinishJob(WorkerJob* job);
