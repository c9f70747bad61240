// Worker threads on POSIX: pthreads on stacks of their own, mapped here and unmapped once the thread
// is joined (glibc keeps the stacks it made itself for later threads, so a search that gives up its
// threads would not get their room back).
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "WorkerThread.h"
#include "WorkerThreadStack.h"

namespace quillmere {

struct WorkerThread::Native {
  pthread_t thread;
  void* stack = MAP_FAILED;  // with a guard page below it
  size_t stackBytes = 0;
  ~Native() {
    if (stack != MAP_FAILED) munmap(stack, stackBytes);
  }
};

namespace {

void* Run(void* body) {
  const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
  (*owned)();
  return nullptr;
}

// Under a limit on address space (RLIMIT_AS) every thread allocates from the main arena: none
// reserves an arena's 64 MB for itself, which would outlive the thread, and a file's bytes beyond the
// threshold are mapped for themselves and unmapped when let go (glibc would otherwise raise the
// threshold after the first large file, and the files read ahead would leave holes in the heap that
// a later large file cannot use). Without a limit glibc's own arenas stay: one arena for 24 threads
// made the warm search nearly twice as slow (BENCHMARKS.md, "Thread counts").
void LimitArenasUnderALimit() {
#ifdef __GLIBC__
  static std::once_flag once;
  std::call_once(once, [] {
    rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
    mallopt(M_ARENA_MAX, kMallocArenas);
    mallopt(M_MMAP_THRESHOLD, kMallocMapThreshold);
  });
#endif
}

}  // namespace

WorkerThread::WorkerThread(std::function<void()> body) {
  LimitArenasUnderALimit();
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  auto native = std::make_unique<Native>();
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  native->stackBytes = kWorkerStackBytes + page;
  native->stack = mmap(nullptr, native->stackBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (native->stack == MAP_FAILED)
    throw std::system_error(errno, std::generic_category(), "no room for a stack");
  if (mprotect(native->stack, page, PROT_NONE) != 0) {
    throw std::system_error(errno, std::generic_category(), "no guard page for a stack");
  }
  pthread_attr_t attributes;
  if (const int error = pthread_attr_init(&attributes))
    throw std::system_error(error, std::generic_category());
  int error = pthread_attr_setstack(&attributes, static_cast<char*>(native->stack) + page, kWorkerStackBytes);
  if (!error) error = pthread_create(&native->thread, &attributes, Run, owned.get());
  pthread_attr_destroy(&attributes);
  if (error) throw std::system_error(error, std::generic_category(), "cannot start a worker thread");
  owned.release();
  native_ = native.release();
}

WorkerThread::~WorkerThread() {
  pthread_join(native_->thread, nullptr);
  delete native_;
}

}  // namespace quillmere
