#include "platform/front_end.h"
#include "platform/web/web_machine.h"

namespace zeko {

// The browser's front end, opened as the others are. The tab always has its canvas,
// so opening cannot fail.
OpenedMachine OpenWebMachine(const FrontEndOptions& options) {
  WebOptions web;
  web.render = RenderOptionsFor(options);
  web.aspect = options.aspect;
  return OpenedMachine{std::make_unique<WebMachine>(web), {}};
}

}  // namespace zeko
