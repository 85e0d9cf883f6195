#include "admin/AdminReport.h"

#include <map>
#include <utility>

#include "admin/TextDiff.h"
#include "platform/Text.h"
#include "store/JsonWriter.h"

namespace {

using platform::Language;

std::string Utf8(const std::string& cp1251) {
    return platform::Cp1251ToUtf8(cp1251);
}

const char* Say(Language language, const char* ru, const char* en) {
    return language == Language::Russian ? ru : en;
}

std::string ActionText(ChangeAction action, Language language) {
    switch (action) {
        case ChangeAction::Add:
            return Say(language, "добавить", "add");
        case ChangeAction::Change:
            return Say(language, "изменить", "change");
        case ChangeAction::Remove:
            return Say(language, "удалить", "remove");
    }
    return {};
}

// The diff of each change, made once for bytes many changes share.
class Diffs {
  public:
    const std::string& Of(const FileChange& change) {
        const auto key = std::make_pair(change.before.get(), change.after.get());
        auto it = m_diffs.find(key);
        if (it == m_diffs.end()) {
            it = m_diffs
                     .emplace(key, LineDiff(change.before ? *change.before : std::string_view(),
                                            change.after ? *change.after : std::string_view()))
                     .first;
        }
        return it->second;
    }

  private:
    std::map<std::pair<const std::string*, const std::string*>, std::string> m_diffs;
};

std::size_t DoneCount(const PlanOutcome& outcome) {
    std::size_t done = 0;
    for (const ChangeResult& r : outcome.results)
        done += r.done ? 1 : 0;
    return done;
}

}  // namespace

std::string PlanJson(const PlanOutcome& outcome, Language language) {
    std::string out;
    JsonDocumentWriter json([&out](std::string_view text) { out += text; });
    json.Member("id", outcome.id.empty() ? "null" : JsonString(outcome.id));
    json.Member("command", JsonString(Utf8(outcome.plan.command)));
    json.Member("applied", outcome.applied ? "true" : "false");
    if (!outcome.plan.newPlayerDir.empty())
        json.Member("player", JsonString(Utf8(outcome.plan.newPlayerDir)));
    Diffs diffs;
    const std::vector<FileChange>& changes = outcome.plan.part.changes;
    json.BeginArray("changes");
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const FileChange& c = changes[i];
        JsonObject change;
        change.Text("file", Utf8(c.file))
            .Text("action", ActionName(c.action))
            .Text("diff", diffs.Of(c));
        if (outcome.applied) {
            const ChangeResult& r = outcome.results[i];
            change.Bool("done", r.done);
            if (!r.done)
                change.Text("reason", NoteText(NoteOfFailure(c, r.failure), language));
        }
        json.Element(change.Str());
    }
    json.EndArray();
    for (const auto& [key, notes] : {std::pair{"skipped", &outcome.plan.part.skipped},
                                     std::pair{"unchanged", &outcome.plan.part.unchanged}}) {
        json.BeginArray(key);
        for (const Note& n : *notes)
            json.Element(JsonObject()
                             .Text("file", Utf8(n.file))
                             .Text("reason", NoteText(n, language))
                             .Str());
        json.EndArray();
    }
    JsonObject summary;
    summary.Number("add", static_cast<std::int64_t>(outcome.plan.Count(ChangeAction::Add)))
        .Number("change", static_cast<std::int64_t>(outcome.plan.Count(ChangeAction::Change)))
        .Number("remove", static_cast<std::int64_t>(outcome.plan.Count(ChangeAction::Remove)))
        .Number("skipped", static_cast<std::int64_t>(outcome.plan.part.skipped.size()))
        .Number("unchanged", static_cast<std::int64_t>(outcome.plan.part.unchanged.size()));
    if (outcome.applied) {
        summary.Number("done", static_cast<std::int64_t>(DoneCount(outcome)))
            .Number("failed", static_cast<std::int64_t>(outcome.failed.size()));
    }
    json.Member("summary", summary.Str());
    if (outcome.applied && !outcome.log)
        json.Member("log_failure",
                    JsonString(platform::FailureLine(outcome.log.Failure(), language)));
    if (outcome.applied && outcome.plan.command.rfind("undo ", 0) == 0)
        json.Member("taken_back", outcome.takenBack ? "true" : "false");
    json.End();
    return out;
}

std::string PlanText(const PlanOutcome& outcome, Language language) {
    std::string out;
    const std::string command = Utf8(outcome.plan.command);
    const bool undo = outcome.plan.command.rfind("undo ", 0) == 0;
    if (outcome.applied && !undo)
        out += Say(language, "Изменение ", "Change ") + outcome.id + ": " + command + "\n";
    else
        out += Say(language, "План: ", "Plan: ") + command + "\n";

    Diffs diffs;
    const std::string* previous = nullptr;
    for (const FileChange& c : outcome.plan.part.changes) {
        out += "\n" + Utf8(c.file) + ": " + ActionText(c.action, language) + "\n";
        const std::string& diff = diffs.Of(c);
        if (previous != nullptr && *previous == diff) {
            out +=
                Say(language, "    (тот же текст, что выше)\n", "    (the same text as above)\n");
            continue;
        }
        previous = &diff;
        std::size_t start = 0;
        while (start < diff.size()) {
            const std::size_t end = diff.find('\n', start);
            out += "    " + diff.substr(start, end - start) + "\n";
            start = end + 1;
        }
    }
    const auto notes = [&](const char* ru, const char* en, const std::vector<Note>& list) {
        if (list.empty())
            return;
        out += std::string("\n") + Say(language, ru, en) + "\n";
        for (const Note& n : list)
            out += "  " + Utf8(n.file) + ": " + NoteText(n, language) + "\n";
    };
    notes("Пропущено (нужно, но не будет сделано):", "Left out (needed, but will not be done):",
          outcome.plan.part.skipped);
    notes("Без изменений:", "Unchanged:", outcome.plan.part.unchanged);
    notes("Не выполнено:", "Not done:", outcome.failed);

    const Plan& plan = outcome.plan;
    out += "\n";
    out += Say(language, "Итог: добавить ", "Summary: add ") +
           std::to_string(plan.Count(ChangeAction::Add)) +
           Say(language, ", изменить ", ", change ") +
           std::to_string(plan.Count(ChangeAction::Change)) +
           Say(language, ", удалить ", ", remove ") +
           std::to_string(plan.Count(ChangeAction::Remove)) +
           Say(language, "; пропущено ", "; left out ") + std::to_string(plan.part.skipped.size()) +
           Say(language, "; без изменений ", "; unchanged ") +
           std::to_string(plan.part.unchanged.size()) + ".\n";
    if (!outcome.applied) {
        out += plan.part.changes.empty()
                   ? Say(language, "Менять нечего.\n", "Nothing to change.\n")
                   : Say(language,
                         "Это план: ничего не изменено. Чтобы выполнить его, добавьте --apply.\n",
                         "This is a plan: nothing was changed. To carry it out, add --apply.\n");
        return out;
    }
    out += Say(language, "Выполнено ", "Done ") + std::to_string(DoneCount(outcome)) +
           Say(language, " из ", " of ") + std::to_string(plan.part.changes.size()) +
           Say(language, "; не выполнено ", "; not done ") + std::to_string(outcome.failed.size()) +
           ".\n";
    if (!outcome.log)
        out += Say(language, "Журнал admin не записан: ", "The log admin was not written: ") +
               platform::FailureLine(outcome.log.Failure(), language) + "\n";
    if (!plan.newPlayerDir.empty() && DoneCount(outcome) > 0)
        out += Say(language, "Новый игрок: ", "New player: ") + Utf8(plan.newPlayerDir) + "\n";
    if (undo) {
        out += outcome.takenBack
                   ? Say(language, "Изменение ", "Change ") + outcome.id +
                         Say(language, " отменено.\n", " is taken back.\n")
                   : Say(language, "Изменение ", "Change ") + outcome.id +
                         Say(language,
                             " отменено не до конца: повторите undo, когда причины "
                             "устранены.\n",
                             " is not taken back wholly: run undo again once the reasons are "
                             "mended.\n");
    } else {
        out += Say(language, "Отменить: kestrovin-admin undo ",
                   "To take it back: kestrovin-admin undo ") +
               outcome.id + " --apply\n";
    }
    return out;
}

namespace {

// The width of a text on a terminal: its characters (UTF-8 lead bytes).
std::size_t Width(const std::string& utf8) {
    std::size_t n = 0;
    for (const char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

std::string Padded(const std::string& utf8, std::size_t width) {
    const std::size_t w = Width(utf8);
    return utf8 + std::string(w < width ? width - w : 0, ' ');
}

// Rows of columns, each as wide as its widest cell, two blanks between them.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], Width(row[i]));
    }
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? Padded(row[i], widths[i]) + "  " : row[i];
        out += line + "\n";
    }
    return out;
}

std::string ListText(const std::vector<PlayerRow>& players, Language language) {
    std::vector<std::vector<std::string>> rows = {
        {Say(language, "Каталог", "Directory"), Say(language, "Имя", "Name"),
         Say(language, "Создан", "Created"), Say(language, "Последний вход", "Last logon"),
         Say(language, "Игр", "Games")}};
    for (const PlayerRow& p : players)
        rows.push_back({Utf8(p.dir), Utf8(p.name), Utf8(p.created), Utf8(p.lastLogon),
                        std::to_string(p.games)});
    return Table(rows) + "\n" + Say(language, "Игроков: ", "Players: ") +
           std::to_string(players.size()) + "\n";
}

std::string ListJson(const std::vector<PlayerRow>& players) {
    std::string out;
    JsonDocumentWriter json([&out](std::string_view text) { out += text; });
    json.BeginArray("players");
    for (const PlayerRow& p : players)
        json.Element(JsonObject()
                         .Text("dir", Utf8(p.dir))
                         .Text("name", Utf8(p.name))
                         .Text("created", Utf8(p.created))
                         .Text("last_logon", Utf8(p.lastLogon))
                         .Number("games", static_cast<std::int64_t>(p.games))
                         .Str());
    json.EndArray();
    json.End();
    return out;
}

std::string Names(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + Utf8(n);
    return out;
}

std::string CompareText(const AdminResult& result, Language language) {
    std::string out;
    if (const auto& c = result.comparison) {
        const std::string against = "users\\" + Utf8(c->against);
        out += Say(language, "Игрок users\\", "Player users\\") + Utf8(c->player) +
               Say(language, " против ", " against ") + against + "\n";
        if (!c->lacks.empty())
            out += Say(language, "Нет у игрока: ", "The player lacks: ") + Names(c->lacks) + "\n";
        if (!c->own.empty())
            out +=
                Say(language, "Только у игрока: ", "Only the player has: ") + Names(c->own) + "\n";
        if (!c->differ.empty())
            out += Say(language, "Отличаются:\n", "Differ:\n");
        for (const GameDifference& g : c->differ) {
            out += "  " + Utf8(g.file) + "\n";
            for (const KeyDifference& k : g.keys)
                out += "    " + k.key + ": \"" + Utf8(k.value) + "\"" +
                       Say(language, ", у ", ", ") + against + Say(language, ": \"", " has \"") +
                       Utf8(k.against) + "\"\n";
        }
        out += Say(language, "Одинаковых игр: ", "Games alike: ") + std::to_string(c->same) + "\n";
        return out;
    }
    std::vector<std::vector<std::string>> rows = {
        {Say(language, "Игра шаблона", "Template game"), Say(language, "Имя", "Name"),
         Say(language, "Как в шаблоне", "As the template"), Say(language, "Отличается", "Differs"),
         Say(language, "Нет", "Lacking")}};
    for (const GameCount& g : result.gameCounts)
        rows.push_back({Utf8(g.file), Utf8(g.name), std::to_string(g.same),
                        std::to_string(g.differ), std::to_string(g.lack)});
    return Table(rows) + "\n" + Say(language, "Игроков сравнено: ", "Players compared: ") +
           std::to_string(result.playersCompared) + "\n";
}

std::string CompareJson(const AdminResult& result) {
    std::string out;
    JsonDocumentWriter json([&out](std::string_view text) { out += text; });
    if (const auto& c = result.comparison) {
        const auto array = [](const std::vector<std::string>& names) {
            std::string a = "[";
            for (const std::string& n : names)
                a += (a.size() > 1 ? ", " : "") + JsonString(Utf8(n));
            return a + "]";
        };
        json.Member("player", JsonString(Utf8(c->player)));
        json.Member("against", JsonString(Utf8(c->against)));
        json.Member("lacks", array(c->lacks));
        json.Member("own", array(c->own));
        json.BeginArray("differ");
        for (const GameDifference& g : c->differ) {
            std::string keys = "[";
            for (const KeyDifference& k : g.keys)
                keys += (keys.size() > 1 ? ", " : "") + JsonObject()
                                                            .Text("key", k.key)
                                                            .Text("value", Utf8(k.value))
                                                            .Text("against", Utf8(k.against))
                                                            .Str();
            json.Element(JsonObject().Text("file", Utf8(g.file)).Json("keys", keys + "]").Str());
        }
        json.EndArray();
        json.Member("same", std::to_string(c->same));
    } else {
        json.Member("players", std::to_string(result.playersCompared));
        json.BeginArray("games");
        for (const GameCount& g : result.gameCounts)
            json.Element(JsonObject()
                             .Text("file", Utf8(g.file))
                             .Text("name", Utf8(g.name))
                             .Number("same", static_cast<std::int64_t>(g.same))
                             .Number("differ", static_cast<std::int64_t>(g.differ))
                             .Number("lack", static_cast<std::int64_t>(g.lack))
                             .Str());
        json.EndArray();
    }
    json.End();
    return out;
}

std::string HistoryText(const std::vector<Journal>& history, Language language) {
    if (history.empty())
        return Say(language, "Изменений нет.\n", "No changes.\n");
    std::vector<std::vector<std::string>> rows = {
        {Say(language, "Номер", "ID"), Say(language, "Время", "Time"),
         Say(language, "Компьютер", "Computer"), Say(language, "Пользователь", "User"),
         Say(language, "Команда", "Command"), Say(language, "Добавлено", "Added"),
         Say(language, "Изменено", "Changed"), Say(language, "Удалено", "Removed"),
         Say(language, "Отменено", "Taken back")}};
    for (const Journal& j : history) {
        const JournalHeader& h = j.header;
        rows.push_back({h.id, Utf8(h.time), Utf8(h.computer), Utf8(h.user), Utf8(h.command),
                        std::to_string(h.added), std::to_string(h.changed),
                        std::to_string(h.removed),
                        j.takenBack ? Utf8(j.takenBackText) : Say(language, "нет", "no")});
    }
    return Table(rows);
}

std::string HistoryJson(const std::vector<Journal>& history) {
    std::string out;
    JsonDocumentWriter json([&out](std::string_view text) { out += text; });
    json.BeginArray("changes");
    for (const Journal& j : history) {
        const JournalHeader& h = j.header;
        JsonObject change;
        change.Text("id", h.id)
            .Text("time", Utf8(h.time))
            .Text("computer", Utf8(h.computer))
            .Text("user", Utf8(h.user))
            .Text("command", Utf8(h.command))
            .Number("added", static_cast<std::int64_t>(h.added))
            .Number("changed", static_cast<std::int64_t>(h.changed))
            .Number("removed", static_cast<std::int64_t>(h.removed))
            .Bool("taken_back", j.takenBack);
        if (j.takenBack)
            change.Text("taken_back_by", Utf8(j.takenBackText));
        json.Element(change.Str());
    }
    json.EndArray();
    json.End();
    return out;
}

}  // namespace

std::string FormatAdminResult(const AdminCommand& command, const AdminResult& result) {
    const Language language = command.language;
    if (result.plan)
        return command.json ? PlanJson(*result.plan, language) : PlanText(*result.plan, language);
    switch (command.kind) {
        case AdminCommandKind::List:
            return command.json ? ListJson(result.players) : ListText(result.players, language);
        case AdminCommandKind::Compare:
            return command.json ? CompareJson(result) : CompareText(result, language);
        case AdminCommandKind::History:
            return command.json ? HistoryJson(result.history)
                                : HistoryText(result.history, language);
        default:
            return {};
    }
}
