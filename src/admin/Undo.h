#pragma once
// Taking back a change from its journal: a plan like any other, made from what each file
// holds now. A file the change added goes, one it changed or removed gets its old bytes,
// each only where it still holds exactly what the change left there; a file changed since
// is named and left as it is. A file the change never reached (a tool killed halfway)
// needs nothing.

#include <functional>
#include <optional>
#include <string>

#include "admin/Journal.h"
#include "admin/Plan.h"
#include "catalog/CatalogScanner.h"

// The plan that takes back `journal`'s change, the files below `baseDir` read side by
// side (`walk`).
Plan PlanUndo(const std::string& baseDir, const Journal& journal, const CatalogWalk& walk);

// The latest change not yet taken back; nullopt when there is none.
std::optional<std::string> LastChangeToTakeBack(const std::string& baseDir);

// After an undo of a new player carried out: the player's directory, when nothing but
// empty directories is left in it, moves into the change's journal (never replacing), so
// the player is gone from "users". True when it moved.
bool PutAwayEmptyPlayer(const std::string& baseDir, const Journal& journal);
