// The kysreplay script language: one command a line, '#' comments, texts in
// double quotes (UTF-8, with \" and \\ escapes) converted to CP437.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shared/result.h"

namespace zeko {

struct ReplayCommand {
  enum class Kind {
    Wait,
    Until,
    Type,
    Key,
    Answer,
    Expect,
    ExpectAttr,
    Screen,
    Attrs,
    State,
    Notes,
    Png,
    Spoken,
    Said,
    Silent,
    End
  };
  Kind kind = Kind::End;
  int line = 0;
  double seconds = 0;  // wait; until's limit
  int row = 0, column = 0;
  int number = 0;    // expect-attr's value; key's count
  std::string text;  // CP437 (until, type, expect, said); key: the key itself; png: file name
};

// The script's commands, or "line N: why" for the first line that cannot be read.
Result<std::vector<ReplayCommand>> ParseReplayScript(const std::string& source);

// The key a name stands for (ENTER, F1, UP ...), as ReadKey returns it.
std::optional<std::string> NamedKey(const std::string& name);

}  // namespace zeko
