// Worker threads for work that divides into independent jobs: a fixed set of
// threads waits for a batch, the calling thread takes part, and the call returns
// when every job of the batch is done.
#pragma once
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
