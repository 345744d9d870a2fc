/*
 * Converts a journal entry to one JSON line, back from such a line, and to the readable line the
 * journal shows. ToJson always writes time, user, host, port, id and action and adds the other
 * fields only when they are set, while FromJson reads absent or wrongly typed fields back as empty
 * strings or 0, so an unset field is simply left out of the line. FromJson turns down any line
 * that is not an object with a string time and an integer id.
 */
#include "journal/JournalEntry.h"

#include <nlohmann/json.hpp>

namespace {

// Whole-program sends and their words in the readable line.
std::string ActionText(const JournalEntry& e) {
    // Builds the readable part of a non-edit entry from whichever fields are set: action "store",
    // slot 5, program Hall and no values give `store slot 5 program "Hall"`.
    std::string text = e.action;
    if (e.slot != 0)
        text += " slot " + std::to_string(e.slot);
    if (!e.program.empty())
        text += " program \"" + e.program + '"';
    if (!e.file.empty())
        text += " file " + e.file;
    if (!e.newValue.empty())
        text += ": " + (e.oldValue.empty() ? std::string() : e.oldValue + " -> ") + e.newValue;
    return text;
}

} // namespace

std::string JournalEntry::ToJson() const {
    nlohmann::ordered_json j;
    j["time"] = time;
    j["user"] = user;
    j["host"] = host;
    j["port"] = port;
    j["id"] = id;
    j["action"] = action;
    const auto put = [&j](const char* key, const std::string& value) {
        if (!value.empty())
            j[key] = value;
    };
    put("channel", channel);
    put("setting", setting);
    put("old", oldValue);
    put("new", newValue);
    if (slot != 0)
        j["slot"] = slot;
    put("program", program);
    put("file", file);
    put("result", result);
    // Names from a processor or a file may hold bytes that are not UTF-8: kept, not thrown on.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<JournalEntry> JournalEntry::FromJson(const std::string& line) {
    // Parsing with exceptions off gives a discarded value for a torn line, which is not an object,
    // so the check below rejects it rather than throwing.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("time") || !j["time"].is_string() || !j.contains("id") ||
        !j["id"].is_number_integer())
        return std::nullopt;
    JournalEntry e;
    const auto text = [&j](const char* key) {
        const auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const auto number = [&j](const char* key) {
        const auto it = j.find(key);
        return it != j.end() && it->is_number_integer() ? it->get<int>() : 0;
    };
    e.time = text("time");
    e.user = text("user");
    e.host = text("host");
    e.port = text("port");
    e.id = number("id");
    e.action = text("action");
    e.channel = text("channel");
    e.setting = text("setting");
    e.oldValue = text("old");
    e.newValue = text("new");
    e.slot = number("slot");
    e.program = text("program");
    e.file = text("file");
    e.result = text("result");
    return e;
}

std::string JournalEntry::ToText() const {
    std::string text = time + "  ID " + std::to_string(id) + "  " + port + "  " + user + '@' +
                       host + "  ";
    // An edit always shows "old -> new", even when a value is empty.
    if (action == "edit")
        text += channel + ' ' + setting + ": " + oldValue + " -> " + newValue;
    else
        text += ActionText(*this);
    // A non-empty result is appended in parentheses, as in "... (failed)".
    return result.empty() ? text : text + " (" + result + ')';
}
