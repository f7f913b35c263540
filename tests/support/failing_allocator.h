// A test double for running out of memory: the test program's global operator new and delete
// and the foundation's raw blocks (replaced in failing_allocator.cpp, over malloc and free so
// that the sanitizer still sees every block) count the allocations of the thread that arms them
// and make one of them fail.
// Link failing_allocator.cpp only into the test programs that use it.
#pragma once

#include <cstdint>

namespace test_support {

// From now on, the n-th allocation of this thread (1 = the next one) fails: the throwing forms
// of operator new throw std::bad_alloc, the nothrow forms answer null. Only that one fails;
// later ones succeed again, so that the code that answers the failure may allocate.
void fail_allocation_at(int64_t n);

// Stops counting and failing on this thread.
void stop_failing_allocations();

// Allocations counted on this thread since the last fail_allocation_at (or count_allocations).
int64_t allocations_counted();

// Whether the allocation chosen by the last fail_allocation_at has failed.
bool allocation_failed();

// Counts the allocations of this thread from now on without failing any.
void count_allocations();

// Arms a failure for the scope's life.
class failing_allocation_scope {
public:
    explicit failing_allocation_scope(int64_t n) { fail_allocation_at(n); }
    ~failing_allocation_scope() { stop_failing_allocations(); }
    failing_allocation_scope(const failing_allocation_scope&) = delete;
    failing_allocation_scope& operator=(const failing_allocation_scope&) = delete;
};

// How many allocations a run of body makes on this thread.
template <class F>
int64_t allocations_of(F&& body) {
    count_allocations();
    body();
    int64_t n = allocations_counted();
    stop_failing_allocations();
    return n;
}

// Calls body(n) for each n from 1 up to total (the allocation count of a clean run), or for
// every step-th n when there are more than max_runs; body arms the failure of allocation n
// (failing_allocation_scope) around the part of its work that the walk covers.
template <class F>
void walk_allocation_failures(int64_t total, int64_t max_runs, F&& body) {
    int64_t step = total > max_runs ? (total + max_runs - 1) / max_runs : 1;
    for (int64_t n = 1; n <= total; n += step)
        body(n);
}

} // namespace test_support
