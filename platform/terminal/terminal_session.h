// The process-wide side of holding a terminal: its saved modes, the sequence that
// gives it back, stderr kept off the page, and the signal handlers that restore all
// of it however the program ends. Kept where a signal handler can reach it; one
// session at a time.
#pragma once

#include <optional>
#include <string>

namespace zeko {

// Reads the terminal's modes so they can be given back. False when stdin has none.
bool SaveTerminalModes();
// Puts the saved modes back (nothing when none were saved).
void RestoreTerminalModes();
// Forgets the saved modes: the terminal was not taken after all.
void ForgetTerminalModes();

// Starts the session once the terminal is set up: builds the give-back sequence from
// the terminal description, silences stderr and installs the handlers.
void BeginSession();
// Gives stderr back, removes the handlers and forgets the modes (after they were
// restored by the caller's own clean-up).
void EndSession();
bool SessionActive();

// The signal that asked the program to end, or 0. The main loop ends the program at
// its next look; the handlers do it themselves if that does not come soon.
int PendingSignal();
// Whether the terminal was resized since the last call (a resize that came between
// two waits interrupted none of them).
bool TakeResize();
// Asks the program to end as if `sig` had arrived (Ctrl+C typed in raw mode, a
// terminal that hung up), unless something already did.
void RequestEnd(int sig);
// Ends the process by the signal's default action (or status 128 + sig).
[[noreturn]] void DieBySignal(int sig);

// Asks the terminal whether it shows a two-byte UTF-8 character in one cell, with the
// saved modes quietened. Nothing when the terminal does not answer; whatever the
// player types meanwhile is appended to *typeahead.
std::optional<bool> ProbeUtf8(std::string* typeahead);

}  // namespace zeko
