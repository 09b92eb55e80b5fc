/*
 * Finds and opens the SDL module on first demand and keeps the outcome for the life of the
 * process. LoadSdlBackEnd runs Load once; Load tries each place in turn and returns the first
 * table it gets, or else the latest reason for failure.
 */
#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#include "platform/sdl_module/sdl_back_end.h"

namespace zeko {
namespace {

using Loaded = Result<const SdlBackEnd*, Reason>;

Loaded Load() {
  std::error_code ec;
  // The link names the running program, so the search does not depend on the working directory.
  const std::filesystem::path folder =
      std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  // Beside the program in the build folder; in the library folder once installed.
  const std::filesystem::path places[] = {folder / kSdlModuleName,
                                          folder / ZEKO_SDL_MODULE_INSTALLED / kSdlModuleName};
  Reason why = Because("no {1} beside {2}", {kSdlModuleName, folder.string()});
  for (const std::filesystem::path& place : places) {
    if (!std::filesystem::exists(place, ec)) continue;
    // RTLD_NOW resolves the module's functions here, so a missing one fails the load instead of a
    // later call.
    void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      why = Because("cannot load {1}: {2}", {place.string(), dlerror()});
      continue;
    }
    using Entry = const SdlBackEnd* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(module, "zeko_sdl_back_end"));
    // The module stays open on success because the table lives inside it.
    if (const SdlBackEnd* table = entry != nullptr ? entry() : nullptr) return Loaded{table, {}};
    why = Because("{1} is not the game's SDL module", {place.string()});
  }
  return Loaded::Failed(why);
}

}  // namespace

Result<const SdlBackEnd*, Reason> LoadSdlBackEnd() {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Load(); });
  return loaded;
}

}  // namespace zeko
