/*
 * Parses a dialog driver's script from its words into DialogAction records. A table of forms gives
 * each action word its kind, whether an id follows, and what argument comes after it. The parser
 * reads the words left to right with one cursor, so each action consumes exactly the words of its
 * form. Parsed actions are collected separately and appended to the caller's script only when
 * every word parses. Key names map to and from virtual-key codes through one table. describe falls
 * back to the form's word when an action has no written words.
 */
#include "platform/mfc/DialogScript.h"

#include <charconv>
#include <cstddef>

namespace Mfc {
namespace {

struct SActionForm {
    const char* word;
    DialogActionKind kind;
    // What follows the word: an id, then a text, a key name or a state.
    bool id;
    enum { none, text, key, state } rest;
};

const SActionForm forms[] = {
    {"text", DialogActionKind::text, true, SActionForm::text},
    {"choose", DialogActionKind::choose, true, SActionForm::text},
    {"click", DialogActionKind::click, true, SActionForm::none},
    {"command", DialogActionKind::command, true, SActionForm::none},
    {"key", DialogActionKind::key, false, SActionForm::key},
    {"expect-text", DialogActionKind::expectText, true, SActionForm::text},
    {"expect-check", DialogActionKind::expectCheck, true, SActionForm::state},
    {"end", DialogActionKind::end, true, SActionForm::none},
};

// The virtual-key codes Windows gives the keys.
const struct {
    const char* name;
    UINT code;
} keys[] = {
    {"PageUp", 0x21}, {"PageDown", 0x22}, {"End", 0x23},    {"Home", 0x24},   {"Left", 0x25},   {"Right", 0x27},
    {"Up", 0x26},     {"Down", 0x28},     {"Delete", 0x2E}, {"Return", 0x0D}, {"Escape", 0x1B}, {"Tab", 0x09},
};

// Names a word by its place, counted from 1, and its text: index 0 and the word foo give word 1
// "foo".
std::string at(std::size_t index, const std::string& word) {
    return "word " + std::to_string(index + 1) + " \"" + word + "\"";
}

class CParser {
public:
    explicit CParser(const std::vector<std::string>& words) : m_words(words) {}

    bool parse(DialogScript& script, std::string& error) {
        while (m_next < m_words.size()) {
            const std::size_t first = m_next;
            const std::string& word = m_words[m_next++];
            const SActionForm* form = nullptr;
            // The loop scans every form without stopping. The form words are distinct, so at most
            // one matches.
            for (const SActionForm& candidate : forms) {
                if (word == candidate.word)
                    form = &candidate;
            }
            if (form == nullptr)
                return fail(error, at(first, word) + " is not an action");
            DialogAction action;
            action.kind = form->kind;
            if (form->id && !readId(action.control, *form, first, error))
                return false;
            switch (form->rest) {
            case SActionForm::none:
                break;
            case SActionForm::text:
                if (!readText(action.text, *form, first, error))
                    return false;
                break;
            case SActionForm::key:
                if (!readKey(action.key, *form, first, error))
                    return false;
                break;
            case SActionForm::state:
                if (!readState(action.checked, *form, first, error))
                    return false;
                break;
            }
            // Positions continue after the script's existing actions: with 3 actions already in
            // the script and 1 parsed here, the next action gets position 5.
            action.position = static_cast<int>(script.size() + m_parsed.size()) + 1;
            // Rebuilds the action as written from the words it consumed, one blank between each,
            // so a quoted text keeps its quotes.
            for (std::size_t i = first; i < m_next; ++i)
                action.words += (i > first ? " " : "") + m_words[i];
            m_parsed.push_back(std::move(action));
        }
        // Appending only here, after every word has parsed, leaves the caller's script untouched
        // on any failure.
        for (DialogAction& action : m_parsed)
            script.push_back(std::move(action));
        return true;
    }

private:
    bool fail(std::string& error, std::string text) {
        error = std::move(text);
        return false;
    }

    // The script ends before the action's arguments do.
    bool missing(const SActionForm& form, std::size_t first, std::string& error) {
        return fail(error, at(first, form.word) + " lacks an argument at the end of the script");
    }

    bool readId(int& id, const SActionForm& form, std::size_t first, std::string& error) {
        if (m_next >= m_words.size())
            return missing(form, first, error);
        const std::string& word = m_words[m_next];
        unsigned value = 0;
        const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), value);
        // from_chars reads digits only, with no sign or blanks. The whole word must be consumed
        // and the value must fit in 16 bits, so 65535 passes while 65536 and 12a fail.
        if (problem != std::errc() || end != word.data() + word.size() || word.empty() || value > 0xFFFF)
            return fail(error, at(m_next, word) + " is not a control id");
        ++m_next;
        id = static_cast<int>(value);
        return true;
    }

    // One word, or a quoted text from a word opening the quote to one closing it, joined by blanks.
    bool readText(std::string& text, const SActionForm& form, std::size_t first, std::string& error) {
        if (m_next >= m_words.size())
            return missing(form, first, error);
        const std::size_t start = m_next;
        // An empty word, or one that does not start with a quote, is the whole text as it stands.
        if (m_words[start].empty() || m_words[start].front() != '"') {
            text = m_words[m_next++];
            return true;
        }
        const auto closes = [&](std::size_t index) {
            const std::string& word = m_words[index];
            // The opening word closes the quote only if it has at least two characters, so a lone
            // quote word opens a span instead of closing itself.
            return !word.empty() && word.back() == '"' && (index != start || word.size() >= 2);
        };
        std::size_t last = start;
        while (!closes(last)) {
            // The cursor has not moved yet, so this error names the opening word.
            if (++last >= m_words.size())
                return fail(error, at(start, m_words[start]) + " opens a quote that is never closed");
        }
        std::string joined;
        for (std::size_t i = start; i <= last; ++i)
            joined += (i > start ? " " : "") + m_words[i];
        // Drops the first and last characters, the quotes. The words "a and b" join to "a b",
        // which gives a b; the single word "x" gives x.
        text = joined.substr(1, joined.size() - 2);
        m_next = last + 1;
        return true;
    }

    bool readKey(UINT& key, const SActionForm& form, std::size_t first, std::string& error) {
        if (m_next >= m_words.size())
            return missing(form, first, error);
        const std::string& word = m_words[m_next];
        for (const auto& known : keys) {
            if (word == known.name) {
                key = known.code;
                ++m_next;
                return true;
            }
        }
        return fail(error, at(m_next, word) + " is not a key the driver presses");
    }

    bool readState(bool& checked, const SActionForm& form, std::size_t first, std::string& error) {
        if (m_next >= m_words.size())
            return missing(form, first, error);
        const std::string& word = m_words[m_next];
        // Only the exact lowercase words on and off are accepted.
        if (word != "on" && word != "off")
            return fail(error, at(m_next, word) + " is neither on nor off");
        checked = word == "on";
        ++m_next;
        return true;
    }

    // The parser holds only a reference to the words, so they must outlive it. parseDialogScript
    // keeps them alive for the whole call.
    const std::vector<std::string>& m_words;
    std::size_t m_next = 0;
    DialogScript m_parsed;
};

const char* kindWord(DialogActionKind kind) {
    for (const SActionForm& form : forms) {
        if (form.kind == kind)
            return form.word;
    }
    // Every DialogActionKind has a form, so this answer is reached only for a value outside the
    // enum.
    return "?";
}

} // namespace

std::string DialogAction::describe() const {
    return "action " + std::to_string(position) + ": " + (words.empty() ? kindWord(kind) : words);
}

bool parseDialogScript(const std::vector<std::string>& words, DialogScript& script, std::string& error) {
    try {
        // Any exception while parsing, such as one from allocation, becomes false with an error
        // text instead of escaping the noexcept boundary.
        return CParser(words).parse(script, error);
    } catch (...) {
        error = "no memory to parse the script";
        return false;
    }
}

// Searches the key table in order and answers the first name whose code matches.
const char* dialogKeyName(UINT key) {
    for (const auto& known : keys) {
        if (known.code == key)
            return known.name;
    }
    return nullptr;
}

} // namespace Mfc
