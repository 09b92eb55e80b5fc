#include "platform/background_thread.h"

#include <pthread.h>
#include <signal.h>

#include <initializer_list>

namespace zeko {

void LeaveSignalsToTheGame() {
  sigset_t outside;
  sigfillset(&outside);
  // A fault is the thread's own and must reach the handler that gives the terminal
  // back: blocked, the kernel would end the program without it.
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
    sigdelset(&outside, fault);
  }
  pthread_sigmask(SIG_BLOCK, &outside, nullptr);
}

}  // namespace zeko
