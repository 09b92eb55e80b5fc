#include "platform/background_thread.h"

#include <pthread.h>
#include <signal.h>

namespace zeko {

void LeaveSignalsToTheGame() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

}  // namespace zeko
