// Without X11 (or with an SDL that has no X11 driver) every picture goes SDL's way.
#include <SDL.h>

#include "platform/window/x11_direct_put.h"

namespace zeko {

struct X11DirectPut::Connection {};

std::unique_ptr<X11DirectPut> X11DirectPut::For(SDL_Window*) { return nullptr; }

bool X11DirectPut::Put(const SDL_Surface&, const SDL_Rect&) { return false; }

X11DirectPut::X11DirectPut(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

X11DirectPut::~X11DirectPut() = default;

}  // namespace zeko
