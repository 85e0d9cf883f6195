#pragma once
// What kestrovin-admin prints: a plan (and what became of it) as a diff per file with what
// is left out and a summary, or as one JSON object; the players, a comparison, the
// history. Everything is UTF-8; paths below the base directory in the "\" form.

#include <string>

#include "admin/AdminCommands.h"

// The result of `command` as its --format and --lang ask.
std::string FormatAdminResult(const AdminCommand& command, const AdminResult& result);

// A plan as one JSON object: {"id": ..., "command": ..., "applied": ..., "changes":
// [{"file", "action", "diff"[, "done", "reason"]}], "skipped": [{"file", "reason"}],
// "unchanged": [...], "summary": {...}}.
std::string PlanJson(const PlanOutcome& outcome, platform::Language language);

// A plan as text: per file its action and diff (a diff the same as the one above it once),
// then what is left out and why, what needs nothing, and a summary.
std::string PlanText(const PlanOutcome& outcome, platform::Language language);
