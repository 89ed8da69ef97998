// The secrets helper: the hashes against the standards' own test values,
// stored passwords and their check (those of the earlier scheme too, by the
// values it stored), wiping, and a
// secret taken out of the process's first environment block, a text that
// wipes itself, and a secret asked for at a terminal and read from a pipe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/secrets/secrets.h"
#include "platform/testsupport/test_folders.h"

extern char** environ;

namespace vorm::secrets {
namespace {

std::string Hex(const Digest& digest) {
  std::string text;
  char byte[3];
  for (std::uint8_t value : digest) {
    std::snprintf(byte, sizeof byte, "%02x", value);
    text += byte;
  }
  return text;
}

TEST(Secrets, HashesGiveTheStandardsValues) {
  struct Case {
    std::string data;
    const char* sha256;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the first block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Sha256(c.data)), c.sha256) << c.data.size() << " bytes";

  struct KeyedCase {
    std::string key, message;
    const char* hmac;
  } keyed[] = {
      {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      // A key longer than a block is hashed first.
      {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
  };
  for (const KeyedCase& c : keyed) EXPECT_EQ(Hex(HmacSha256(c.key, c.message)), c.hmac) << c.message;

  // PBKDF2-HMAC-SHA256: RFC 7914, section 11 (the first 32 bytes of its
  // 64, which are the whole of a 32-byte key), and the standard's value for
  // two rounds, where the earlier scheme of ours gave 09c593d1...
  struct PasswordCase {
    std::string password, salt;
    int rounds;
    const char* hash;
  } passwords[] = {
      {"passwd", "salt", 1, "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"},
      {"Password", "NaCl", 80000, "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"},
      {"password", "salt", 2, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
  };
  for (const PasswordCase& c : passwords)
    EXPECT_EQ(Hex(PasswordHash(c.password, c.salt, c.rounds)), c.hash) << c.password;
}

TEST(Secrets, AMillionBytesHashLikeTheStandardsLongExample) {
  EXPECT_EQ(Hex(Sha256(std::string(1000000, 'a'))), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

Digest DigestOfHex(const std::string& hex) {
  Digest digest{};
  const std::optional<std::string> bytes = BytesOfHex(hex);
  if (bytes && bytes->size() == digest.size()) std::copy(bytes->begin(), bytes->end(), digest.begin());
  return digest;
}

// A password stored by the earlier scheme (values it stored) or with fewer
// rounds than now is still checked, and is to be stored again; one stored
// now is not.
TEST(Secrets, AnEarlierStoredPasswordIsStillCheckedAndIsToBeStoredAgain) {
  struct Case {
    const char* what;
    StoredPassword stored;
    const char* password;
    bool storeAgain;
  } cases[] = {
      {"the earlier scheme, two rounds",
       {PasswordScheme::kHmacChain, "salt", 2,
        DigestOfHex("09c593d10203195088071fbb31f408b03fb220d5274ef86b5e117df601e8efef")},
       "password", true},
      {"the earlier scheme, a thousand rounds",
       {PasswordScheme::kHmacChain, "0123456789abcdef", 1000,
        DigestOfHex("ff7136518798fa43cd386fddaee7a4fd1340c80f2a0805b3d591f621e2d6afe1")},
       "Br3w-Kt7", true},
      {"the standard's example, stored again when it has fewer rounds than now",
       {PasswordScheme::kPbkdf2Sha256, "NaCl", 80000,
        DigestOfHex("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56")},
       "Password", 80000 < kPasswordRounds},
      {"the standard with fewer rounds than now",
       {PasswordScheme::kPbkdf2Sha256, "NaCl", kPasswordRounds / 2,
        PasswordHash("Password", "NaCl", kPasswordRounds / 2)},
       "Password", true},
      {"stored now", StorePassword("Br3w-Kt7"), "Br3w-Kt7", false},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(PasswordMatches(c.password, &c.stored)) << c.what;
    EXPECT_FALSE(PasswordMatches(std::string(c.password) + "x", &c.stored)) << c.what;
    EXPECT_EQ(ShouldStoreAgain(c.stored), c.storeAgain) << c.what;
  }
  // The same hash under the other scheme is another password.
  StoredPassword swapped = cases[0].stored;
  swapped.scheme = PasswordScheme::kPbkdf2Sha256;
  EXPECT_FALSE(PasswordMatches("password", &swapped));

  for (PasswordScheme scheme : {PasswordScheme::kPbkdf2Sha256, PasswordScheme::kHmacChain})
    EXPECT_EQ(SchemeNamed(SchemeName(scheme)), scheme);
  EXPECT_EQ(SchemeName(PasswordScheme::kHmacChain), std::string("hmac-sha256")) << "the name it was stored under";
  EXPECT_EQ(SchemeNamed("sha1"), std::nullopt);
}

TEST(Secrets, AStoredPasswordMatchesItselfOnly) {
  const StoredPassword stored = StorePassword("Br3w-Kt7");
  EXPECT_EQ(stored.scheme, PasswordScheme::kPbkdf2Sha256);
  EXPECT_EQ(stored.rounds, kPasswordRounds);
  EXPECT_EQ(Hex(stored.hash), Hex(PasswordHash("Br3w-Kt7", stored.salt, kPasswordRounds)));
  EXPECT_EQ(stored.salt.size(), 16u);
  EXPECT_NE(Hex(stored.hash), Hex(Sha256("Br3w-Kt7")));
  // The same password stored again gets a salt and a hash of its own.
  const StoredPassword again = StorePassword("Br3w-Kt7");
  EXPECT_NE(again.salt, stored.salt);
  EXPECT_FALSE(SameDigest(again.hash, stored.hash));

  struct Case {
    const char* given;
    bool matches;
  } cases[] = {{"Br3w-Kt7", true}, {"Br3w-Kt", false}, {"br3w-Kt7", false}, {"Br3w-Kt7 ", false}, {"", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(PasswordMatches(c.given, &stored), c.matches) << c.given;
    EXPECT_EQ(PasswordMatches(c.given, &again), c.matches) << c.given;
    EXPECT_FALSE(PasswordMatches(c.given, nullptr)) << c.given;
  }
  // An empty password and one beyond ASCII are passwords like any other.
  for (const char* password : {"", "Grüße 密码"}) {
    const StoredPassword kept = StorePassword(password);
    EXPECT_TRUE(PasswordMatches(password, &kept)) << password;
    EXPECT_FALSE(PasswordMatches("x", &kept)) << password;
  }
}

TEST(Secrets, DigestsDifferingAnywhereAreNotTheSame) {
  const Digest digest = Sha256("abc");
  EXPECT_TRUE(SameDigest(digest, Sha256("abc")));
  for (std::size_t at : {std::size_t{0}, std::size_t{17}, std::size_t{31}}) {
    Digest other = digest;
    other[at] ^= 0x01;
    EXPECT_FALSE(SameDigest(digest, other)) << at;
  }
}

TEST(Secrets, WipingClearsTheCharactersWhereTheyStood) {
  std::string text = "a secret longer than the short-string room";
  const char* where = text.data();
  const std::size_t size = text.size();
  WipeText(text);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(std::string(where, size), std::string(size, '\0'));
  std::u16string wide = u"another secret, wide this time";
  const char16_t* wideWhere = wide.data();
  const std::size_t wideSize = wide.size();
  WipeText(wide);
  EXPECT_TRUE(wide.empty());
  EXPECT_EQ(std::u16string(wideWhere, wideSize), std::u16string(wideSize, u'\0'));
}

TEST(Secrets, ASecretStringWipesWhatItLetsGoOf) {
  // Moved from: the text stays only in the new holder.
  SecretString first("a secret longer than the short-string room");
  const char* where = first.text().data();
  const std::size_t size = first.text().size();
  SecretString second(std::move(first));
  EXPECT_TRUE(first.empty());  // NOLINT(bugprone-use-after-move): what a move leaves is the point
  EXPECT_EQ(std::string(where, size), std::string(size, '\0'));
  EXPECT_EQ(second.text(), "a secret longer than the short-string room");
  // Replaced, and copied: each holder keeps its own text.
  SecretString third("short one");
  third = second;
  second.Wipe();
  EXPECT_TRUE(second.empty());
  EXPECT_EQ(third.text(), "a secret longer than the short-string room");
  // Let go of: a short text, kept inside the object itself, is wiped there.
  alignas(SecretString) unsigned char room[sizeof(SecretString)];
  auto* held = new (room) SecretString("pw-1234");
  held->~SecretString();
  const std::string left(reinterpret_cast<const char*>(room), sizeof room);
  EXPECT_EQ(left.find("pw-1234"), std::string::npos);
}

// From a pipe: a line as it comes, without a prompt, and nothing after it
// taken from the input.
TEST(Secrets, ASecretIsReadAsALineFromAPipe) {
  struct Case {
    std::string input;
    std::optional<std::string> secret;
    std::string left;
  } cases[] = {
      {"pw-1\nnext\n", "pw-1", "next\n"},
      {"pw-2\r\n", "pw-2", ""},
      {"no end of line", "no end of line", ""},
      {"\n", "", ""},
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], c.input.data(), c.input.size()), static_cast<ssize_t>(c.input.size()));
    close(fds[1]);
    int shown[2];
    ASSERT_EQ(pipe(shown), 0);
    EXPECT_EQ(AskSecret("Password for ann: ", fds[0], shown[1]), c.secret) << c.input;
    close(shown[1]);
    char buffer[256];
    EXPECT_EQ(read(shown[0], buffer, sizeof buffer), 0) << "a prompt where nobody reads it";
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), c.left) << c.input;
    close(fds[0]);
    close(shown[0]);
  }
}

// What the terminal shows while a secret is asked for there: the prompt,
// not what is typed; its echo comes back afterwards.
TEST(Secrets, ASecretIsAskedForAtATerminalWithoutEcho) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  std::optional<std::string> secret;
  std::thread asker([&] { secret = AskSecret("Password for ann: ", terminal, terminal); });
  std::string shown;
  char buffer[256];
  while (shown.find("Password for ann: ") == std::string::npos) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(n));
  }
  termios during{};
  ASSERT_EQ(tcgetattr(terminal, &during), 0);
  EXPECT_EQ(during.c_lflag & ECHO, 0u);
  ASSERT_EQ(write(master, "Sekr3t-typed\n", 13), 13);
  asker.join();
  pollfd more{master, POLLIN, 0};
  while (poll(&more, 1, 200) > 0) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(secret, std::optional<std::string>("Sekr3t-typed"));
  EXPECT_EQ(shown.find("Sekr3t"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Password for ann: "), std::string::npos) << shown;
  termios after{};
  ASSERT_EQ(tcgetattr(terminal, &after), 0);
  EXPECT_NE(after.c_lflag & ECHO, 0u);
  close(terminal);
  close(master);
}

constexpr const char* kVariable = "VORM_TEST_SECRET";
constexpr const char* kSecret = "Sekr3t-in-the-environ";
constexpr const char* kChildMark = "VORM_TEST_SECRET_CHILD";

// The child's part, in a process started with the secret in its first
// environment block, which /proc shows to others: 0 when taking the secret
// leaves nothing of it there.
int TakeSecretInChild() {
  if (vorm::testing::ReadFile("/proc/self/environ").find(kSecret) == std::string::npos) return 2;
  if (TakeEnvironmentSecret(kVariable) != kSecret) return 3;
  if (std::getenv(kVariable) != nullptr) return 4;
  if (vorm::testing::ReadFile("/proc/self/environ").find(kSecret) != std::string::npos) return 5;
  return TakeEnvironmentSecret(kVariable).empty() ? 0 : 6;
}

TEST(Secrets, ASecretTakenFromTheEnvironmentLeavesNothingInItsBlock) {
  if (std::getenv(kChildMark)) std::_Exit(TakeSecretInChild());
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
  variables.push_back(std::string(kChildMark) + "=1");
  variables.push_back(std::string(kVariable) + "=" + kSecret);
  std::vector<char*> block;
  for (std::string& variable : variables) block.push_back(variable.data());
  block.push_back(nullptr);
  std::string self = "/proc/self/exe", filter = "--gtest_filter=Secrets.ASecretTakenFromTheEnvironment*";
  char* arguments[] = {self.data(), filter.data(), nullptr};
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execve(self.c_str(), arguments, block.data());
    std::_Exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: not in the block at start, 3: not taken, 4: still set, 5: still in the "
                                       "block, 6: taken twice";
}

}  // namespace
}  // namespace vorm::secrets
