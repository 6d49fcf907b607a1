// The scripted user's script: input events and dialog answers, one per line.
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/win/scripted_user.h"
#include "platform/win/win_window.h"

namespace {

// QueueScriptFile holds to this limit while reading and QueueScript checks it again, so text
// handed over directly meets the same bound.
const std::size_t kMaxScriptBytes = 4 * 1024 * 1024;
const std::size_t kMaxLine = 8192;
const long kMaxWait = 3600000;  // one hour of clock
const int kMaxCoordinate = 65535;

// One word of a script line. The quoted flag is kept because the commands tell 10 from "10":
// numbers have to be bare, while texts and file paths have to be quoted.
struct Word {
    std::string text;
    bool quoted;
};

// Cuts a line into words and leaves out empty when the line is blank or only a comment. The one
// failure is a quote still open at the end of the line. A closing quote ends its word at once, so
// "a"b gives two words, a quoted and b bare.
bool Split(const std::string& line, std::vector<Word>* out, std::string* error)
{
    out->clear();
    std::size_t i = 0;
    while (i < line.size()) {
        // A carriage return counts as space here, so lines ending in CR LF parse like those ending
        // in LF.
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        // A # starts a comment only where a word could begin; inside a word or a quoted text it is
        // an ordinary character, so a#b stays one word.
        if (i >= line.size() || line[i] == '#')
            break;
        if (line[i] == '"') {
            std::string word;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size()) {
                    const char n = line[i++];
                    c = n == 'n' ? '\n' : n == 't' ? '\t' : n;
                }
                word += c;
            }
            if (!closed) {
                *error = "unclosed quote";
                return false;
            }
            out->push_back(Word{word, true});
        } else {
            const std::size_t start = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                ++i;
            out->push_back(Word{line.substr(start, i - start), false});
        }
    }
    return true;
}

// Reads a bare decimal number within lo to hi, both included. On failure out keeps its value.
bool Number(const Word& w, long lo, long hi, long* out)
{
    // Ten characters are enough for every limit used here. A value too large for long comes back
    // from strtol as the largest long, which the check against hi then refuses.
    if (w.quoted || w.text.empty() || w.text.size() > 10)
        return false;
    char* end = nullptr;
    const long v = std::strtol(w.text.c_str(), &end, 10);
    // Anything left after the digits refuses the word, so 12px is no number; a lone minus sign
    // fails here too, as strtol then stops at the first character.
    if (*end || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

// Turns a key name into a virtual key code, with 0 for an unknown name. Names are matched by case,
// so tab is unknown while Tab is found.
int KeyCode(const std::string& name)
{
    static const std::pair<const char*, int> names[] = {
        {"Tab", VK_TAB},         {"Enter", VK_RETURN},
        {"Return", VK_RETURN},   {"Escape", VK_ESCAPE},
        {"Space", VK_SPACE},     {"Shift", VK_SHIFT},
        {"Control", VK_CONTROL}, {"Ctrl", VK_CONTROL},
        {"Alt", VK_MENU},        {"Left", VK_LEFT},
        {"Right", VK_RIGHT},     {"Up", VK_UP},
        {"Down", VK_DOWN},       {"Home", VK_HOME},
        {"End", VK_END},         {"PageUp", VK_PRIOR},
        {"PageDown", VK_NEXT},   {"Delete", VK_DELETE},
        {"Backspace", VK_BACK},  {"CapsLock", VK_CAPITAL},
        {"Insert", VK_INSERT},   {"KeypadEnter", VK_RETURN | dmxwin::kExtendedKeyFlag},
    };
    for (const auto& n : names) {
        if (name == n.first)
            return n.second;
    }
    // The virtual key codes of letters and digits are their upper-case ASCII codes, so both a and
    // A give 65. A lone F is caught here as the letter, before the function keys are tried.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        return std::toupper(static_cast<unsigned char>(name[0]));
    }
    // The codes of F1 to F12 follow each other, so F5 gives VK_F1 + 4; F0 and F13 fall through to
    // unknown.
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        const int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 12)
            return VK_F1 + n - 1;
    }
    return 0;
}

// Answers -1 for a word that names no button. The down and up commands use that to see that the
// optional button was left out and a position may follow.
int Button(const std::string& name)
{
    if (name == "left")
        return 0;
    if (name == "right")
        return 1;
    if (name == "middle")
        return 2;
    return -1;
}

std::u16string Utf16(const std::string& text)
{
    // Latin-1 text; the input method hands over single UTF-16 units.
    std::u16string out;
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
    // U+00E9, not U+FFE9.
    for (unsigned char c : text)
        out += static_cast<char16_t>(c);
    return out;
}

}  // namespace

namespace dmxwin {

// Works in two passes: the whole text is parsed into local lists first, and the queues are touched
// only after the last line has passed. A script with an error anywhere therefore queues nothing.
// errorOut may be null.
bool QueueScript(const std::string& text, std::string* errorOut)
{
    std::vector<InputEvent> inputs;
    std::vector<DialogAnswer> answers;
    // Inputs and answers sit in separate lists, so this one records the sequence they were written
    // in. It holds indexes instead of pointers because the vectors move their elements as they
    // grow.
    std::vector<std::pair<bool, std::size_t>> order;  // true: input, false: answer
    if (text.size() > kMaxScriptBytes) {
        if (errorOut)
            *errorOut = "script too long";
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::vector<Word> w;
    // Returns false so that a parse error can be reported and returned in one statement. It reads
    // number by reference and so names the line being parsed at that moment.
    auto fail = [&](const std::string& why) {
        if (errorOut)
            *errorOut = "script line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number matches what a text editor shows.
        ++number;
        if (line.size() > kMaxLine)
            return fail("line too long");
        std::string error;
        if (!Split(line, &w, &error))
            return fail(error);
        if (w.empty())
            continue;
        const std::string& command = w[0].text;
        long a = 0, b = 0;
        if (command == "move" || command == "click") {
            if (w.size() != 3 || !Number(w[1], 0, kMaxCoordinate, &a) || !Number(w[2], 0, kMaxCoordinate, &b)) {
                return fail(command + " needs x and y");
            }
            if (command == "move") {
                inputs.push_back(MouseAt(InputEvent::MouseMove, static_cast<int>(a), static_cast<int>(b)));
                order.emplace_back(true, inputs.size() - 1);
            } else {
                // A click moves the pointer to the spot before pressing, so it queues three events
                // at the same coordinates.
                for (auto kind : {InputEvent::MouseMove, InputEvent::MouseDown, InputEvent::MouseUp}) {
                    inputs.push_back(MouseAt(kind, static_cast<int>(a), static_cast<int>(b)));
                    order.emplace_back(true, inputs.size() - 1);
                }
            }
        } else if (command == "down" || command == "up") {
            // down|up [left|right|middle] [x y]
            std::size_t i = 1;
            int button = 0;
            // With "down right 10 20" the button is taken and i becomes 2; with "down 10 20" the
            // word 10 is no button and i stays 1. In both cases exactly two words remain for the
            // position.
            if (i < w.size() && Button(w[i].text) >= 0)
                button = Button(w[i++].text);
            InputEvent e;
            e.kind = command == "down" ? InputEvent::MouseDown : InputEvent::MouseUp;
            e.button = button;
            // Two words left must be a position and none left means no position was given; any
            // other count is refused below.
            if (i + 2 == w.size()) {
                if (!Number(w[i], 0, kMaxCoordinate, &a) || !Number(w[i + 1], 0, kMaxCoordinate, &b)) {
                    return fail("bad position");
                }
                // The whole event is replaced by a positioned one, so the kind and button found
                // above are handed in again.
                e = MouseAt(e.kind, static_cast<int>(a), static_cast<int>(b), button);
            } else if (i != w.size()) {
                return fail(command + " takes a button and a position");
            }
            inputs.push_back(e);
            order.emplace_back(true, inputs.size() - 1);
        } else if (command == "key") {
            if (w.size() != 3 || (w[1].text != "down" && w[1].text != "up" && w[1].text != "press")) {
                return fail("key needs down, up or press and a key");
            }
            const int vk = KeyCode(w[2].text);
            if (!vk)
                return fail("unknown key " + w[2].text);
            // The two tests overlap on purpose: press passes both and queues a down followed by an
            // up, while down and up each pass one.
            if (w[1].text != "up") {
                inputs.push_back(KeyEvent(InputEvent::KeyDown, vk));
                order.emplace_back(true, inputs.size() - 1);
            }
            if (w[1].text != "down") {
                inputs.push_back(KeyEvent(InputEvent::KeyUp, vk));
                order.emplace_back(true, inputs.size() - 1);
            }
        } else if (command == "type" || command == "compose") {
            if (w.size() != 2 || !w[1].quoted)
                return fail(command + " needs one quoted text");
            if (command == "type") {
                // Each byte becomes its own character event, without key down or key up events. An
                // empty text is accepted and queues nothing.
                for (unsigned char c : w[1].text) {
                    inputs.push_back(CharEvent(c));
                    order.emplace_back(true, inputs.size() - 1);
                }
            } else {
                // Unlike type, the text goes out whole as a single event.
                InputEvent e;
                e.kind = InputEvent::Composition;
                e.text = Utf16(w[1].text);
                inputs.push_back(e);
                order.emplace_back(true, inputs.size() - 1);
            }
        } else if (command == "screenshot") {
            if (w.size() != 2 || !w[1].quoted || w[1].text.empty())
                return fail("screenshot needs one quoted PNG file");
            InputEvent e;
            e.kind = InputEvent::Screenshot;
            e.path = w[1].text;
            inputs.push_back(e);
            order.emplace_back(true, inputs.size() - 1);
        } else if (command == "choose") {
            // The limit of 33 words is the command itself and 32 item texts.
            if (w.size() < 2 || w.size() > 33)
                return fail("choose needs one to 32 quoted item texts");
            InputEvent e;
            e.kind = InputEvent::MenuChoice;
            for (std::size_t i = 1; i < w.size(); ++i) {
                if (!w[i].quoted)
                    return fail("choose needs one to 32 quoted item texts");
                e.items.push_back(w[i].text);
            }
            inputs.push_back(e);
            order.emplace_back(true, inputs.size() - 1);
        } else if (command == "wait") {
            if (w.size() != 2 || !Number(w[1], 0, kMaxWait, &a))
                return fail("wait needs milliseconds up to an hour");
            inputs.push_back(WaitEvent(static_cast<DWORD>(a)));
            order.emplace_back(true, inputs.size() - 1);
        } else if (command == "answer") {
            if (w.size() < 2 || !Number(w[1], 0, 65535, &a))
                return fail("answer needs a button id");
            DialogAnswer answer;
            // The button is stored before the loop because the parts below reuse a for their own
            // numbers.
            answer.button = static_cast<int>(a);
            // Parts may come in any order. Repeated text and check parts add up, while a repeated
            // file, filter or screenshot replaces the earlier one. Each branch tests the word
            // count before it looks at the words after the key, and moves i past what it used.
            for (std::size_t i = 2; i < w.size();) {
                const std::string& key = w[i].text;
                if (key == "text" && i + 2 < w.size() && Number(w[i + 1], 0, 65535, &a) && w[i + 2].quoted) {
                    answer.texts.emplace_back(static_cast<int>(a), w[i + 2].text);
                    i += 3;
                } else if (key == "check" && i + 2 < w.size() && Number(w[i + 1], 0, 65535, &a) &&
                           Number(w[i + 2], 0, 2, &b)) {
                    answer.checks.emplace_back(static_cast<int>(a), static_cast<int>(b));
                    i += 3;
                } else if (key == "file" && i + 1 < w.size() && w[i + 1].quoted) {
                    answer.filePath = w[i + 1].text;
                    i += 2;
                } else if (key == "filter" && i + 1 < w.size() && Number(w[i + 1], 1, 256, &a)) {
                    answer.filterIndex = static_cast<int>(a);
                    i += 2;
                } else if (key == "screenshot" && i + 1 < w.size() && w[i + 1].quoted) {
                    answer.screenshotPath = w[i + 1].text;
                    i += 2;
                } else if (key == "item" && i + 1 < w.size() && w[i + 1].quoted && answer.menuPath.empty()) {
                    // Takes quoted words until a bare one, so further parts can follow: item
                    // "File" "Open" filter 2 gives a path of two texts and then a filter. A second
                    // item part is refused since the path is no longer empty, and a 33rd text is
                    // left over and ends as a bad part.
                    for (++i; i < w.size() && w[i].quoted && answer.menuPath.size() < 32; ++i)
                        answer.menuPath.push_back(w[i].text);
                } else {
                    return fail("bad answer part " + key);
                }
            }
            answers.push_back(answer);
            order.emplace_back(false, answers.size() - 1);
        } else {
            return fail("unknown command " + command);
        }
        // What this line queued carries its number, for the errors met when it is performed.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            int& at = it->first ? inputs[it->second].line : answers[it->second].line;
            if (at != 0)
                break;
            at = number;
        }
    }
    // Nothing can fail from here on in the parsing sense; the entries go to their queues in the
    // order of the script.
    for (const auto& item : order) {
        if (item.first) {
            QueueInput(inputs[item.second]);
        } else {
            QueueAnswer(answers[item.second]);
        }
    }
    return true;
}

// Reads the file into memory and hands it to QueueScript, which does the parsing. Errors found
// here name the path, those found there name the line.
bool QueueScriptFile(const std::string& path, std::string* errorOut)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errorOut)
            *errorOut = "cannot read " + path;
        return false;
    }
    std::string text;
    char buffer[65536];
    // The last read usually comes up short and sets the stream's fail state, so gcount decides
    // whether bytes arrived. A file of 70000 bytes gives 65536, then 4464 from a failed read, then
    // 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked after each block, so an oversized file stops the reading at most one block past
        // the limit.
        if (text.size() > kMaxScriptBytes) {
            if (errorOut)
                *errorOut = "script too long: " + path;
            return false;
        }
    }
    return QueueScript(text, errorOut);
}

}  // namespace dmxwin
