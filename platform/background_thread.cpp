#include "platform/background_thread.h"

#include <pthread.h>
#include <signal.h>

namespace zeko {

void LeaveSignalsToTheGame() {
  sigset_t outside;
  sigfillset(&outside);
  // Blocked, a fault would end the program without the handler that gives the
  // terminal back.
  for (int fault : kFaultSignals) sigdelset(&outside, fault);
  pthread_sigmask(SIG_BLOCK, &outside, nullptr);
}

}  // namespace zeko
