#include "platform/front_end.h"
#include "platform/web/web_machine.h"

namespace zeko {

// The browser's front end, opened as the others are. The tab always has its canvas,
// so opening cannot fail.
OpenedMachine OpenWebMachine(const FrontEndOptions& options) {
  WebOptions web;
  web.render.mono = options.mono;
  web.render.no_blink = options.no_blink;
  web.render.phosphor = options.phosphor;
  web.aspect = options.aspect;
  return OpenedMachine{std::make_unique<WebMachine>(web), {}};
}

}  // namespace zeko
