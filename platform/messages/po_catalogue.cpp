#include "platform/messages/po_catalogue.h"

namespace zeko {
namespace {

// The text of one quoted line ("...", C escapes); what follows the closing quote is
// ignored.
std::string Unquoted(std::string_view line) {
  std::string out;
  const std::size_t open = line.find('"');
  if (open == std::string_view::npos) return out;
  for (std::size_t i = open + 1; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] != '\\' || i + 1 == line.size()) {
      out += line[i];
      continue;
    }
    switch (line[++i]) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        out += line[i];  // \" and \\ and the rest stand for themselves
    }
  }
  return out;
}

struct Entry {
  std::string id;
  std::string text;
  std::string* filling = nullptr;  // where a continued string goes
  bool translated = false;         // a msgstr was read
  bool usable = true;              // neither fuzzy nor with a context or plural forms
};

}  // namespace

std::unordered_map<std::string, std::string> ReadPoCatalogue(std::string_view po) {
  std::unordered_map<std::string, std::string> table;
  Entry entry;
  const auto finish = [&table, &entry] {
    if (entry.translated && entry.usable && !entry.id.empty() && !entry.text.empty()) {
      table.emplace(std::move(entry.id), std::move(entry.text));
    }
    entry = Entry{};
  };
  while (!po.empty()) {
    const std::size_t end = po.find('\n');
    std::string_view line = po.substr(0, end);
    po.remove_prefix(end == std::string_view::npos ? po.size() : end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // Anything but a continued string after the msgstr begins the next entry.
    if (entry.translated && !line.starts_with('"')) finish();
    if (line.starts_with("#,") && line.find("fuzzy") != std::string_view::npos) {
      entry.usable = false;
    } else if (line.starts_with("msgid ")) {
      entry.id = Unquoted(line);
      entry.filling = &entry.id;
    } else if (line.starts_with("msgstr ")) {
      entry.text = Unquoted(line);
      entry.filling = &entry.text;
      entry.translated = true;
    } else if (line.starts_with("msgctxt") || line.starts_with("msgid_plural") ||
               line.starts_with("msgstr[")) {
      entry.usable = false;
      entry.filling = nullptr;
      entry.translated = entry.translated || line.starts_with("msgstr[");
    } else if (line.starts_with('"') && entry.filling != nullptr) {
      *entry.filling += Unquoted(line);
    }
  }
  finish();
  return table;
}

}  // namespace zeko
