// A page shown in headless Chromium, read through the browser's debugging
// protocol (browser_view.h): messages of JSON, each ended by a zero byte,
// written to the browser's descriptor 3 and read from its descriptor 4.
#include "addin/tests/browser_view.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace shelltest {

namespace {

// Starts Chromium as a child process, sends it commands over one pipe and reads its answers from
// another, and turns them into page text or the result of a script. BrowserPage opens a tab and
// attaches to it; the session id it gets is what later calls on the page need. Browser numbers
// each command and skips messages until the one with that number arrives. The answers are not
// parsed as whole JSON: the helpers look for a quoted key and read the string or flat array behind
// it, so they depend on the browser writing no blanks around colons.
constexpr const char* kBrowser = "/usr/bin/chromium";

// The value of the first `"key":"` after `from` in `message`; empty when none.
std::string StringAfter(const std::string& message, const std::string& key, size_t from = 0) {
  const std::string mark = "\"" + key + "\":\"";
  const size_t at = message.find(mark, from);
  if (at == std::string::npos) return "";
  std::string value;
  // A backslash is dropped and the character after it kept, so an escaped quote does not end the
  // value.
  for (size_t i = at + mark.size(); i < message.size() && message[i] != '"'; ++i) {
    if (message[i] == '\\' && i + 1 < message.size()) ++i;
    value += message[i];
  }
  return value;
}

// Reads a JSON string at `at` (its opening quote) into `out`; where it ends.
size_t ReadString(const std::string& json, size_t at, std::string& out) {
  for (size_t i = at + 1; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '"') return i + 1;
    if (c != '\\' || i + 1 >= json.size()) {
      out += c;
      continue;
    }
    const char e = json[++i];
    if (e == 'u' && i + 4 < json.size()) {
      const unsigned code = static_cast<unsigned>(std::stoul(json.substr(i + 1, 4), nullptr, 16));
      i += 4;
      if (code < 0x80) {
        out += static_cast<char>(code);
      } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
      }
    } else {
      out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
    }
  }
  return json.size();
}

// The strings of the array that follows `"key":[` after `from`.
std::vector<std::string> StringsAfter(const std::string& json, const std::string& key, size_t from = 0) {
  std::vector<std::string> out;
  size_t at = json.find("\"" + key + "\":[", from);
  if (at == std::string::npos) return out;
  at = json.find('[', at) + 1;
  while (at < json.size() && json[at] != ']') {
    // ReadString consumes each string whole, so a ']' inside a string does not end the array.
    if (json[at] == '"') {
      out.emplace_back();
      at = ReadString(json, at, out.back());
    } else {
      ++at;
    }
  }
  return out;
}

// The numbers of the array that follows `"key":[` after `from`.
std::vector<long> NumbersAfter(const std::string& json, const std::string& key, size_t from) {
  std::vector<long> out;
  size_t at = json.find("\"" + key + "\":[", from);
  if (at == std::string::npos) return out;
  at = json.find('[', at) + 1;
  while (at < json.size() && json[at] != ']') {
    if (json[at] == '-' || std::isdigit(static_cast<unsigned char>(json[at]))) {
      size_t used = 0;
      // At most 24 characters are copied for each number; without the limit, every element would
      // copy the rest of a long snapshot.
      out.push_back(std::stol(json.substr(at, 24), &used));
      at += used;
    } else {
      ++at;
    }
  }
  return out;
}

// Words separated by one blank.
std::string Words(const std::string& text) {
  std::string out;
  bool blank = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool noBreak = text.compare(i, 2, "\xC2\xA0") == 0;
    if (noBreak) ++i;
    if (noBreak || std::isspace(static_cast<unsigned char>(text[i]))) {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += text[i];
  }
  return out;
}

// One browser, its pipes, ended when it goes.
class Browser {
 public:
  explicit Browser(const std::string& profile) {
    int toBrowser[2], fromBrowser[2];
    // On failure pid_ stays -1, so started() is false and the destructor does nothing.
    if (pipe(toBrowser) != 0 || pipe(fromBrowser) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // With --remote-debugging-pipe, Chromium reads commands from descriptor 3 and writes answers
      // to 4. Everything from 5 up is then closed, so the browser does not hold the parent's ends
      // of the pipes or other inherited files open.
      dup2(toBrowser[0], 3);
      dup2(fromBrowser[1], 4);
      for (int fd = 5; fd < 1024; ++fd) close(fd);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      const std::string dataDir = "--user-data-dir=" + profile;
      execl(kBrowser, kBrowser, "--headless", "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe",
            dataDir.c_str(), "about:blank", static_cast<char*>(nullptr));
      // Reached only when execl fails; _exit keeps the forked child from running the test
      // program's exit handlers or flushing its buffers a second time.
      _exit(127);
    }
    // The parent gives up the child's ends; if it kept the writing end of fromBrowser, read()
    // would never report the end of the stream after the browser has gone.
    close(toBrowser[0]);
    close(fromBrowser[1]);
    out_ = toBrowser[1];
    in_ = fromBrowser[0];
  }
  ~Browser() {
    if (pid_ <= 0) return;
    // The answer is not awaited. The browser gets about five seconds (50 waits of 100 ms) to end
    // by itself, then it is killed; either way waitpid collects it, so no zombie stays behind.
    send("Browser.close", "{}");
    close(out_);
    close(in_);
    for (int i = 0; i < 50; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  // Tells only that the fork succeeded, not that the browser program could be run.
  bool started() const { return pid_ > 0; }

  // Sends a command and waits for its answer (events on the way are
  // passed over); empty after a minute without one.
  std::string call(const std::string& method, const std::string& params, const std::string& session = "") {
    const int id = send(method, params, session);
    // The comma belongs to the mark: without it, id 1 would also match the answer to id 12.
    const std::string mark = "\"id\":" + std::to_string(id) + ",";
    for (;;) {
      const std::string message = receive();
      if (message.empty()) return "";
      if (message.find(mark) != std::string::npos) return message;
    }
  }

 private:
  // `params` must already be JSON, as it is inserted unchanged. Returns the id that the answer
  // will carry, even when the write fails.
  int send(const std::string& method, const std::string& params, const std::string& session = "") {
    const int id = ++lastId_;
    std::string message = "{\"id\":" + std::to_string(id) + ",";
    if (!session.empty()) message += "\"sessionId\":\"" + session + "\",";
    message += "\"method\":\"" + method + "\",\"params\":" + params + "}";
    message += '\0';
    // write() may take only part of a long message, so the rest is sent in further turns.
    for (size_t done = 0; done < message.size();) {
      const ssize_t n = write(out_, message.data() + done, message.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    return id;
  }

  // Hands out one message without its zero byte, first from what is already buffered. Empty on end
  // of stream, on an error, or when no byte arrives for 60 seconds; the wait starts anew with each
  // read.
  std::string receive() {
    for (;;) {
      const size_t end = pending_.find('\0');
      if (end != std::string::npos) {
        std::string message = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return message;
      }
      pollfd ready{in_, POLLIN, 0};
      if (poll(&ready, 1, 60000) <= 0) return "";
      char buffer[65536];
      const ssize_t n = read(in_, buffer, sizeof buffer);
      if (n <= 0) return "";
      pending_.append(buffer, static_cast<size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int out_ = -1, in_ = -1;
  int lastId_ = 0;
  // Bytes read but not yet handed out: one read may bring several messages, or end in the middle
  // of one.
  std::string pending_;
};

// A JSON string of `text`.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    // A raw line break is not allowed in a JSON string, so it becomes a blank; a // comment in a
    // script of several lines would therefore run on to its end.
    out += c == '\n' ? ' ' : c;
  }
  return out + "\"";
}

}  // namespace

// Defined here so that the header needs to know nothing of Browser. The session stays empty until
// the page is attached.
struct BrowserPage::Shown {
  explicit Shown(const std::string& profile) : browser(profile) {}
  Browser browser;
  std::string session;
};

bool BrowserInstalled() { return std::filesystem::exists(kBrowser); }

BrowserPage::BrowserPage(const std::string& path, const std::string& profile) : shown_(new Shown(profile)) {
  Browser& browser = shown_->browser;
  if (!browser.started()) {
    failure_ = "<the browser did not start>";
    return;
  }
  const std::string target =
      StringAfter(browser.call("Target.createTarget", "{\"url\":" + JsonString("file://" + path) + "}"), "targetId");
  // With "flatten", commands for the page go over the same pipe and are told apart by their
  // sessionId.
  shown_->session = StringAfter(
      browser.call("Target.attachToTarget", "{\"targetId\":\"" + target + "\",\"flatten\":true}"), "sessionId");
  if (target.empty() || shown_->session.empty()) {
    failure_ = "<the browser showed no page>";
    return;
  }
  // The page is read once it has loaded (its pictures too), scripts run.
  for (int i = 0; i < 100; ++i) {
    // The protocol is checked too, because the blank document a tab may start with can also be
    // "complete"; only "complete file:" means the wanted page. The wait is 100 pauses of 100 ms,
    // plus the time of the calls.
    if (evaluate("document.readyState + ' ' + location.protocol") == "complete file:") return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  failure_ = "<the page did not load>";
}

// Defaulted here, where Shown is complete, as unique_ptr needs to delete it.
BrowserPage::~BrowserPage() = default;

std::string BrowserPage::evaluate(const std::string& expression) {
  // Only a missing session stops a script: the constructor itself calls this while the page loads,
  // and it still works after a load that timed out, when shownText() gives the failure instead.
  if (shown_->session.empty()) return failure_;
  const std::string answer =
      shown_->browser.call("Runtime.evaluate", "{\"expression\":" + JsonString(expression) + ",\"returnByValue\":true}",
                           shown_->session);
  const size_t result = answer.find("\"result\":{\"type\":\"string\"");
  if (result == std::string::npos) return "<" + answer.substr(0, 400) + ">";
  std::string value;
  const size_t at = answer.find("\"value\":\"", result);
  // The 8 steps over "value": to the opening quote, where ReadString starts.
  if (at != std::string::npos) ReadString(answer, at + 8, value);
  return value;
}

std::string BrowserPage::shownText() {
  if (!failure_.empty()) return failure_;
  const std::string snapshot =
      shown_->browser.call("DOMSnapshot.captureSnapshot", "{\"computedStyles\":[]}", shown_->session);
  // Page text cannot be mistaken for this key, since quotes inside JSON strings are escaped. The
  // arrays are looked for from here on, so that none of the same name before the layout is taken.
  const size_t layout = snapshot.find("\"layout\":{");
  if (layout == std::string::npos) return "<the browser gave no layout>";
  const std::vector<std::string> strings = StringsAfter(snapshot, "strings");
  const std::vector<long> nodes = NumbersAfter(snapshot, "nodeIndex", layout);
  const std::vector<long> texts = NumbersAfter(snapshot, "text", layout);
  // The texts of one node (a list label's number and its suffix) run
  // together; a blank stands between nodes.
  std::string shown;
  long last = -1;
  for (size_t i = 0; i < nodes.size() && i < texts.size(); ++i) {
    // An entry without text has a negative index. For nodes 4, 7, 7 with texts -1, 2, 3, where
    // strings 2 and 3 are "1" and ". ", the first is skipped and the others join to " 1. ", which
    // Words() trims to "1.".
    if (texts[i] < 0 || static_cast<size_t>(texts[i]) >= strings.size()) continue;
    if (nodes[i] != last) shown += ' ';
    last = nodes[i];
    shown += strings[static_cast<size_t>(texts[i])];
  }
  return Words(shown);
}

}  // namespace shelltest
