// gribouk-solve on a table of arguments: bad ones refused with a clear error, good ones print lines
// that replay through the rules to the score printed.
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "solver/standard_grid.h"
#include "tests/solver/solver_fixture.h"
#include "tests/solver/standard_reference.h"
#include "tests/support/temp_dir.h"

namespace {

struct CommandRun {
  int status;
  std::string out, err;
};

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
  close(fd);
  return text;
}

// Runs the command with these arguments, no shell between; stderr goes to a file of the test.
CommandRun RunSolve(const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(GRIBOUK_SOLVE_PATH)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int out[2];
  EXPECT_EQ(0, pipe(out));
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    FILE* err = freopen("solve-errors.txt", "w", stderr);
    (void)err;
    close(out[0]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  CommandRun run;
  run.out = ReadAll(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadWholeFile("solve-errors.txt");
  return run;
}

// The value after "key " on its line.
std::string Field(const std::string& out, const std::string& key) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
  return "";
}

std::vector<Move> ParseMoves(const std::string& text) {
  std::vector<Move> moves;
  std::istringstream cells(text);
  for (std::string cell; cells >> cell;) {
    int row = -1, column = -1;
    EXPECT_EQ(2, sscanf(cell.c_str(), "%d,%d", &row, &column)) << cell;
    moves.push_back({static_cast<uint8_t>(row), static_cast<uint8_t>(column)});
  }
  return moves;
}

struct BadCase {
  std::vector<std::string> args;
  int status;
  const char* says;
};

TEST_F(SolverTest, BadArgumentsAreRefusedWithAClearError) {
  WriteWholeFile("bad.txt", "123\n");
  const BadCase cases[] = {
      {{}, 2, "--partie or --grid is needed"},
      {{"--partie", "abc", "--mode", "normal", "--seconds", "1"}, 2, "--partie wants a deal number"},
      {{"--partie", "-1", "--mode", "normal", "--seconds", "1"}, 2, "--partie wants a deal number"},
      {{"--partie", "4294967296", "--mode", "normal", "--seconds", "1"}, 2, "--partie wants a deal number"},
      {{"--partie", "5", "--mode", "rapide", "--seconds", "1"}, 2, "--mode wants normal or fou"},
      {{"--partie", "5", "--seconds", "1"}, 2, "--partie wants --mode"},
      {{"--partie", "5", "--mode", "normal"}, 2, "--seconds or --noeuds is needed"},
      {{"--partie", "5", "--mode", "fou", "--noeuds", "100"}, 2, "--mode fou wants --seconds"},
      {{"--partie", "5", "--mode", "normal", "--seconds", "0"}, 2, "--seconds wants"},
      {{"--partie", "5", "--mode", "normal", "--seconds", "nan"}, 2, "--seconds wants"},
      {{"--partie", "5", "--mode", "normal", "--seconds", "1e9"}, 2, "--seconds wants"},
      {{"--partie", "5", "--mode", "normal", "--seconds", "1", "--threads", "0"}, 2, "--threads wants"},
      {{"--partie", "5", "--mode", "normal", "--noeuds", "x"}, 2, "--noeuds wants"},
      {{"--partie", "5", "--mode", "normal", "--seconds"}, 2, "--seconds wants a value"},
      {{"--partie", "5", "--mode", "normal", "--seconds", "1", "--vite", "1"}, 2, "unknown option"},
      {{"--partie", "5", "--grid", "bad.txt", "--seconds", "1"}, 2, "do not go together"},
      {{"--grid", "bad.txt", "--seconds", "1"}, 2, "--grid wants --rules standard"},
      {{"--grid", "bad.txt", "--rules", "gribouk", "--seconds", "1"}, 2, "--rules wants standard"},
      {{"--grid", "missing.txt", "--rules", "standard", "--seconds", "1"}, 1, "cannot read the grid file"},
      {{"--grid", "bad.txt", "--rules", "standard", "--seconds", "1"}, 1, "line 1: a row has 3 characters"},
      {{"--partie", "5", "--mode", "normal", "--seconds", "1", "--position", "1"}, 2, "--position goes with --grid"},
      {{"--grid", GRIBOUK_JSGAMES_PATH, "--position", "0", "--rules", "standard", "--seconds", "1"}, 2,
       "--position wants a number from 1 to 1000"},
      {{"--grid", GRIBOUK_JSGAMES_PATH, "--position", "x", "--rules", "standard", "--seconds", "1"}, 2,
       "--position wants"},
      {{"--grid", GRIBOUK_JSGAMES_PATH, "--position", "21", "--rules", "standard", "--seconds", "1"}, 2,
       "--position 21: the grid file has 20 positions"},
  };
  for (const BadCase& c : cases) {
    CommandRun run = RunSolve(c.args);
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    EXPECT_EQ(c.status, run.status) << line;
    EXPECT_NE(std::string::npos, run.err.find(c.says)) << line << "\n" << run.err;
    EXPECT_EQ("", run.out) << line;
  }
}

TEST_F(SolverTest, PrintedLinesReplayToThePrintedScore) {
  CommandRun normal = RunSolve({"--partie", "123", "--mode", "normal", "--noeuds", "20000", "--threads", "2"});
  ASSERT_EQ(0, normal.status) << normal.err;
  EXPECT_EQ("123 normal", Field(normal.out, "partie"));
  EXPECT_EQ(std::stoi(Field(normal.out, "score")),
            ReplayThroughCore(123, RuleSet::Normal, ParseMoves(Field(normal.out, "coups"))));

  CommandRun crazy = RunSolve({"--partie", "123", "--mode", "fou", "--seconds", "0.3"});
  ASSERT_EQ(0, crazy.status) << crazy.err;
  EXPECT_FALSE(ParseMoves(Field(crazy.out, "coups")).empty());
  EXPECT_EQ(std::stoi(Field(crazy.out, "score")),
            ReplayThroughCore(123, RuleSet::CrazyShift, ParseMoves(Field(crazy.out, "coups"))));

  // One position of the file, the last, played alone.
  CommandRun standard =
      RunSolve({"--grid", GRIBOUK_JSGAMES_PATH, "--position", "20", "--rules", "standard", "--noeuds", "20000"});
  ASSERT_EQ(0, standard.status) << standard.err;
  EXPECT_EQ("jsgames20", Field(standard.out, "position"));
  EXPECT_EQ(standard.out.find("\nscore "), standard.out.rfind("\nscore ")) << standard.out;
  const std::vector<NamedGrid> grids = JsGamesTestSet();
  ASSERT_GT(grids.size(), 19u);
  bool cleared = false;
  int score = PlayStandardRules(GridRows(grids[19].position), ParseMoves(Field(standard.out, "coups")), cleared);
  EXPECT_EQ(std::stoi(Field(standard.out, "score")), score);
  EXPECT_EQ(cleared, standard.out.find("non vidée") == std::string::npos);
  EXPECT_EQ(std::to_string(score), Field(standard.out, "total"));

  // Each ends on the positions searched, which a limit of them passes by less than a depth's.
  for (const CommandRun* run : {&normal, &crazy, &standard}) {
    const size_t last = run->out.rfind("\npositions ");
    ASSERT_NE(std::string::npos, last) << run->out;
    EXPECT_EQ(run->out.size(), run->out.find('\n', last + 1) + 1) << run->out;
    EXPECT_GT(std::stoull(run->out.substr(last + 11)), 1000u) << run->out;
  }
  EXPECT_LT(std::stoull(Field(normal.out, "positions")), 40000u);
}

}  // namespace
