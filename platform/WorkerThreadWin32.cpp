// Worker threads on Windows: the stack size is the reservation, not only the first commit, so that
// a thread reserves no more than that of the 32-bit process's 2 GB.
#include <windows.h>
#include <process.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <system_error>
#include <utility>

#include "WorkerThread.h"
#include "WorkerThreadStack.h"

namespace quillmere {

struct WorkerThread::Native {
  HANDLE thread;
};

namespace {

unsigned __stdcall Run(void* body) {
  const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
  (*owned)();
  return 0;
}

}  // namespace

WorkerThread::WorkerThread(std::function<void()> body) {
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  auto native = std::make_unique<Native>();
  const uintptr_t thread = _beginthreadex(nullptr, static_cast<unsigned>(kWorkerStackBytes), Run, owned.get(),
                                          STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == 0) {
    throw std::system_error(errno, std::generic_category(), "cannot start a worker thread");
  }
  owned.release();
  native->thread = reinterpret_cast<HANDLE>(thread);
  native_ = native.release();
}

WorkerThread::~WorkerThread() {
  WaitForSingleObject(native_->thread, INFINITE);
  CloseHandle(native_->thread);
  delete native_;
}

}  // namespace quillmere
