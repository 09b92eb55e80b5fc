// The colour of a monochrome screen's phosphor: chosen by the player, drawn by the
// window's and the browser's renderer.
#pragma once

#include <optional>
#include <string_view>

namespace zeko {

enum class Phosphor { Green, Amber, White };

// "green", "amber" or "white"; anything else is no phosphor.
inline std::optional<Phosphor> ParsePhosphor(std::string_view name) {
  if (name == "green") return Phosphor::Green;
  if (name == "amber") return Phosphor::Amber;
  if (name == "white") return Phosphor::White;
  return std::nullopt;
}

inline const char* PhosphorName(Phosphor p) {
  switch (p) {
    case Phosphor::Amber:
      return "amber";
    case Phosphor::White:
      return "white";
    case Phosphor::Green:
      break;
  }
  return "green";
}

}  // namespace zeko
