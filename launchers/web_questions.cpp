/*
 * Turns one reading of a question file into the JSON for the page and, when the set is playable,
 * the loaded set. The object is grown as an open string, and each exit closes it: early with a
 * notice, or at the end with the full report.
 */
#include "launchers/web_questions.h"

#include "formats/json_text.h"
#include "platform/cp437.h"
#include "platform/messages/translation.h"

namespace zeko {
namespace {

// Starts with a comma, so a member must already stand before it. The value goes in raw: `false` as
// it is, text only through JsonString.
std::string Field(const char* name, const std::string& json_value) {
  return std::string(",\"") + name + "\":" + json_value;
}

}  // namespace

CheckedQuestions CheckQuestionsForPage(const std::filesystem::path& file) {
  // The player knows the file by its own name, not by where the page put it.
  const std::string shown = file.filename().string();
  std::string json = "{\"file\":" + JsonString(shown);
  // Reads `json` by reference when called, so call it before "playable" is added below, or that
  // key appears twice.
  const auto notice = [&json](std::string line) {
    return CheckedQuestions{
        std::nullopt, json + Field("playable", "false") + Field("notice", JsonString(line)) + "}"};
  };
  const Result<std::string> bytes = ReadQuestionFile(file);
  if (!bytes) {
    std::string line = bytes.error;
    if (line.starts_with(file.string())) line = shown + line.substr(file.string().size());
    return notice(line);
  }
  QuestionSetReport report = ReadQuestionSet(*bytes.value);
  if (report.not_text) return notice(shown + ": " + Tr(report.problems.front().reason));

  // Problems and notes are collected before `report` is moved into TakeQuestionSet.
  std::string problems;
  for (const BankProblem& p : report.problems) {
    if (!problems.empty()) problems += ',';
    problems += "{\"line\":" + std::to_string(p.line) + ",\"column\":" + std::to_string(p.column) +
                ",\"reason\":" + JsonString(Tr(p.reason)) + "}";
  }
  std::string notes;
  for (const std::string& line : ReportNotes(report)) {
    notes += (notes.empty() ? "" : ",") + JsonString(line);
  }
  json += Field("playable", report.Playable() ? "true" : "false");
  std::optional<LoadedQuestions> loaded;
  if (report.Playable()) {
    loaded = TakeQuestionSet(std::move(report), file, *bytes.value);
    json += Field("name", JsonString(Cp437ToUtf8(loaded->set->name)));
  }
  json += Field("problems", "[" + problems + "]") + Field("notes", "[" + notes + "]") + "}";
  return CheckedQuestions{std::move(loaded), std::move(json)};
}

}  // namespace zeko
