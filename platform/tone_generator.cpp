// Placeholder until the music notation lands: plays nothing, queues nothing.
#include "platform/tone_generator.h"

namespace zeko {

ToneGenerator::ToneGenerator(Machine& machine) : machine_(machine) {}

void ToneGenerator::Play(std::string_view, const std::vector<std::string>&) {}

int ToneGenerator::QueuedNotes() { return 0; }

}  // namespace zeko
