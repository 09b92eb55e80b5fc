// Placeholder: replaced by the real routines as they land.
#include "show/mascot.h"

namespace zeko {

void MascotHead(Game&) {}
void MascotLowerHead(Game&) {}
void MascotBlink(Game&) {}
void MascotHappy(Game&) {}
void MascotSad(Game&) {}
void Pause(Game&) {}
void ShowCorrectVerdict(Game&) {}
void ShowWrongVerdict(Game&) {}

}  // namespace zeko
