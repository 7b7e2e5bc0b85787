// Programs started by others through dos_system, run headless: how the end
// of the key script in a child ends its parents, and what a child (or the
// printer's program) inherits.  The test program is its own child: with a
// role as its first argument it plays that part instead of running tests.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/dos_proc.h"
#include "platform/printer.h"
#include "tests/support/run_program.h"

namespace {

using namespace olvtest;

std::string self_exe() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  return std::string(buf, size_t(n));
}

bool sigpipe_ignored() {
  struct sigaction sa {};
  sigaction(SIGPIPE, nullptr, &sa);
  return sa.sa_handler == SIG_IGN;
}

// The parts the program plays; the result is its exit status.
int play(int argc, char** argv) {
  std::string role = argv[1];
  if (role == "getch") {  // a child waiting for a key
    pc98::con_getch();
    return 0;
  }
  if (role == "parent_reads") {  // runs the child, then reads a key itself
    pc98::platform_start();
    pc98::dos_system("CHILD getch");
    pc98::con_getch();
    return 0;
  }
  if (role == "parent_quiet") {  // runs the child and ends without a console call
    pc98::platform_start();
    pc98::dos_system("CHILD getch");
    return 0;
  }
  if (role == "sigpipe") return sigpipe_ignored() ? 1 : 0;
  if (role == "printer_then_child") {  // uses the printer, then runs a child
    pc98::platform_start();
    pc98::bios_prn_status();
    return pc98::dos_system("CHILD sigpipe");
  }
  if (role == "print") {
    pc98::platform_start();
    pc98::bios_prn_send('x');
    pc98::prn_sink_close();
    return 0;
  }
  if (role == "prn_sink" && argc > 2) {  // the printer's program: reports SIGPIPE
    char buf[256];
    while (read(0, buf, sizeof buf) > 0) {
    }
    FILE* f = std::fopen(argv[2], "w");
    if (!f) return 2;
    std::fputs(sigpipe_ignored() ? "IGN" : "DFL", f);
    std::fclose(f);
    return 0;
  }
  return 125;
}

// A headless run with this program as A:\CHILD.
class Family : public ::testing::Test {
 protected:
  void SetUp() override {
    exe = self_exe();
    ASSERT_FALSE(exe.empty());
    ASSERT_EQ(symlink(exe.c_str(), (h.dir / "CHILD").c_str()), 0);
  }
  bool machine_left() const {
    for (auto& e : fs::directory_iterator(h.dir))
      if (e.path().filename().string().rfind("olv-machine-", 0) == 0) return true;
    return false;
  }
  HeadlessRun h;
  std::string exe;
};

struct ScriptCase {
  const char* script;
  const char* parent;
  int status;
};

TEST_F(Family, KeyScriptEndInChildEndsParent) {
  const ScriptCase cases[] = {
      {"RET RET\n", "parent_reads", 0},           // child and parent each take a key
      {"RET\n", "parent_reads", 97},              // the parent finds the script used up
      {"\n", "parent_reads", 97},                 // used up in the child
      {"\n", "parent_quiet", 97},                 // ... and the parent makes no console call
      {"NOSUCHKEY RET\n", "parent_reads", 96},    // bad token in the child: not read past
      {"NOSUCHKEY\n", "parent_quiet", 96},
      {"RET NOSUCHKEY\n", "parent_reads", 96},    // bad token in the parent
  };
  for (const ScriptCase& c : cases) {
    RunResult r = h.run(exe, c.script, {}, {c.parent});
    EXPECT_EQ(r.status, c.status) << c.script << " / " << c.parent << "\n" << r.err;
    EXPECT_FALSE(machine_left()) << c.script << " / " << c.parent;
  }
}

TEST_F(Family, ChildDoesNotInheritIgnoredSigpipe) {
  RunResult r = h.run(exe, "", {"OLV_PRINTER=" + (h.dir / "PRN.OUT").string()},
                      {"printer_then_child"});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(Family, PrinterProgramDoesNotInheritIgnoredSigpipe) {
  fs::path report = h.dir / "report.txt";
  RunResult r = h.run(exe, "", {"OLV_PRINTER=|" + exe + " prn_sink " + report.string()}, {"print"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(report), "DFL");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && argv[1][0] != '-') return play(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
