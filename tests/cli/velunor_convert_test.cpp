// velunor-convert run as a user runs it: arguments, files, output streams and exit status.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "conversion/convert_dxf_to_csv.h"
#include "dxf_builder.h"
#include "test_support.h"

namespace velunor {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

struct Outcome {
  int status;
  std::string out;
  std::string err;
  long peak_kib = 0;  // the most memory the converter held
};

// Runs the converter in `folder` with LC_ALL set to `locale` (and no LANGUAGE), with at most
// `address_space` bytes of memory when it is not 0, and as the user `user` when it is not 0 (the
// test then runs as root). Standard input is the file .stdin of the folder when there is one. A
// converter that hangs is ended after ten seconds (status -1).
Outcome RunConverter(const TempDir& folder, const std::vector<std::string>& arguments,
                     const char* locale = "C", rlim_t address_space = 0, uid_t user = 0,
                     rlim_t processes = 0) {
  const std::string out_path = folder.File(".stdout"), err_path = folder.File(".stderr");
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.path().c_str()) != 0) ::_exit(127);
    ::dup2(::open(::access(".stdin", F_OK) == 0 ? ".stdin" : "/dev/null", O_RDONLY), 0);
    ::alarm(10);
    ::dup2(::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    ::dup2(::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    ::setenv("LC_ALL", locale, 1);
    ::unsetenv("LANGUAGE");  // it would take the place of the locale's language
    const struct rlimit limit { address_space, address_space };
    if (address_space != 0) ::setrlimit(RLIMIT_AS, &limit);
    const struct rlimit process_limit { processes, processes };
    if (processes != 0) ::setrlimit(RLIMIT_NPROC, &process_limit);
    if (user != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)) {
      ::_exit(126);
    }
    std::vector<char*> argv{const_cast<char*>(VELUNOR_CONVERT_PATH)};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(VELUNOR_CONVERT_PATH, argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  Outcome run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out_path), ReadFile(err_path),
              usage.ru_maxrss};
  ::unlink(out_path.c_str());
  ::unlink(err_path.c_str());
  return run;
}

const std::string kDrawing = testing::Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}}) +
                             testing::Circle("2.5", "-1", "0", "3") +
                             testing::Dxf({{"  0", "EOF"}});
const std::string kCsv = "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n2.5,-1,0,3\r\n";

struct UsageCase {
  std::vector<std::string> arguments;
  int status;
  const char* stream_text;  // expected in standard output for status 0, else in standard error
};

const UsageCase kUsageCases[] = {
    {{},
     2,
     "velunor-convert: no SOURCE given\nTry 'velunor-convert --help' for more information.\n"},
    {{"--help"}, 0, "Usage: velunor-convert [OPTION]... SOURCE...\n"},
    {{"--help"}, 0, "\n      --world                write every circle"},
    {{"--help"}, 0, "left out:\n  - circles scaled unequally into ellipses\n"},
    {{"--help"}, 0, "  - round polylines drawn with a width\n  - holes drawn more than once"},
    {{"--help"}, 0, "(for every\n    conversion)\nA drawing that"},
    {{"--help"}, 0, "more than 100000000 circles and block references\nfails"},
    {{"--version"}, 0, "velunor-convert (VELUNOR) "},
    {{"--frobnicate", "a.dxf"}, 2, "velunor-convert: unrecognized option '--frobnicate'\n"},
    {{"-o", "x.csv", "a.dxf", "b.dxf"}, 2, "-o takes one SOURCE only"},
    {{"a.dxf", "-o"}, 2, "option requires an argument -- 'o'"},
    {{"-x", "a.dxf"}, 2, "velunor-convert: invalid option -- 'x'\n"},
    {{"--quiet=yes", "a.dxf"}, 2, "option '--quiet' doesn't allow an argument"},
    {{"--wor=yes", "a.dxf"}, 2, "option '--world' doesn't allow an argument"},
    {{"a.dxf", "--decimal-separator"}, 2, "option '--decimal-separator' requires an argument"},
    // The hole list's options.
    {{"--columns=x,radius", "a.dxf"},
     2,
     "invalid column 'radius': choose from x, y, z, r, d, layer, shape, handle, tool"},
    {{"--columns=", "a.dxf"}, 2, "invalid column ''"},
    {{"--columns=x,,y", "a.dxf"}, 2, "invalid column ''"},
    {{"--units=inch", "a.dxf"},
     2,
     "invalid unit 'inch' for --units: choose from in, ft, mi, mm, cm, m, km, uin, mil, yd, "
     "angstrom, nm, um, dm, dam, hm, gm, au, ly, pc, us-ft, us-in, us-yd, us-mi\n"},
    {{"--assume-units=", "a.dxf"}, 2, "invalid unit '' for --assume-units"},
    {{"--encoding=latin1", "a.dxf"},
     2,
     "invalid encoding 'latin1': choose from shift-jis, utf-8, utf-8-bom"},
    {{"--digits=16", "a.dxf"}, 2, "invalid number of decimals '16': it must be 0 to 15"},
    {{"--digits=-1", "a.dxf"}, 2, "invalid number of decimals '-1'"},
    {{"--digits=", "a.dxf"}, 2, "invalid number of decimals ''"},
    {{"--tolerance=-1e-6", "a.dxf"},
     2,
     "invalid tolerance '-1e-6': it must be a number, 0 or more"},
    {{"--tolerance=1mm", "a.dxf"}, 2, "invalid tolerance '1mm'"},
    {{"--tolerance=1e999", "a.dxf"}, 2, "invalid tolerance '1e999'"},
    {{"--order=fast", "a.dxf"}, 2, "invalid order 'fast': choose from file, drill"},
    {{"--hole-table", "--columns=x,y,layer", "a.dxf"},
     2,
     "--hole-table writes the columns tool, diameter and count: give no --columns"},
    {{"--columns=tool", "--hole-table", "a.dxf"}, 2, "give no --columns"},
    {{"--hole-table", "--order=drill", "a.dxf"},
     2,
     "--hole-table writes one line per tool, in no drill order: give no --order=drill"},
    {{"--preview=", "a.dxf"}, 2, "the file given with --preview is empty"},
    {{"--preview=-", "a.dxf"}, 2, "a preview is a file of its own: give its name, not -"},
    {{"--preview=p.svg", "a.dxf", "b.dxf"}, 2, "--preview takes one SOURCE only"},
    {{"--jobs=0", "a.dxf"}, 2, "invalid number of jobs '0': it must be 1 to 1024"},
    {{"--jobs=2x", "a.dxf"}, 2, "invalid number of jobs '2x'"},
    {{"--layers=,", "a.dxf"}, 2, "--layers needs at least one pattern"},
    {{"--exclude-layers=", "a.dxf"}, 2, "--exclude-layers needs at least one pattern"},
    {{"--layers=hole*,[a-", "a.dxf"},
     2,
     "invalid pattern '[a-' in --layers: a [ without its ], a class that is not one, or a \\ at "
     "the end\n"},
    {{"--exclude-layers=x\\", "a.dxf"}, 2, "invalid pattern 'x\\' in --exclude-layers"},
    {{"--help"}, 0, "      --units=UNIT"},
    {{"--help"}, 0, "      --order=drill"},
    // Separators that would change a number's value or break a CSV field.
    {{"--decimal-separator=ab", "a.dxf"}, 2, "invalid decimal separator 'ab'"},
    {{"--decimal-separator=", "a.dxf"}, 2, "invalid decimal separator ''"},
    {{"--decimal-separator=0", "a.dxf"}, 2, "invalid decimal separator '0'"},
    {{"--decimal-separator=9", "a.dxf"}, 2, "invalid decimal separator '9'"},
    {{"--decimal-separator=E", "a.dxf"}, 2, "invalid decimal separator 'E'"},
    {{"--decimal-separator=e", "a.dxf"}, 2, "invalid decimal separator 'e'"},
    {{"--decimal-separator=+", "a.dxf"}, 2, "invalid decimal separator '+'"},
    {{"--decimal-separator=-", "a.dxf"}, 2, "invalid decimal separator '-'"},
    {{"--decimal-separator=\"", "a.dxf"}, 2, "invalid decimal separator '\"'"},
    // A value is repeated with its control characters escaped.
    {{"--decimal-separator=\n", "a.dxf"}, 2, "invalid decimal separator '\\n'"},
    {{"--decimal-separator=\t", "a.dxf"}, 2, "invalid decimal separator '\\t'"},
    {{"--decimal-separator=\x7f", "a.dxf"}, 2, "invalid decimal separator '\\177'"},
    {{"--units=\x1b[2J", "a.dxf"}, 2, "invalid unit '\\033[2J'"},
    {{"--columns=x,\x1b]0;t\a", "a.dxf"}, 2, "invalid column '\\033]0;t\\a'"},
};

TEST(VelunorConvert, AnswersUsageAndInformationOptions) {
  TempDir dir;
  for (const auto& c : kUsageCases) {
    const Outcome run = RunConverter(dir, c.arguments);
    EXPECT_EQ(run.status, c.status) << c.stream_text;
    const std::string& stream = c.status == 0 ? run.out : run.err;
    EXPECT_NE(stream.find(c.stream_text), std::string::npos) << stream;
  }
  EXPECT_EQ(dir.Listing(), "") << "a usage error writes nothing";
  for (const char* option : {"--help", "--version", "-h"}) {
    const std::string command =
        std::string(VELUNOR_CONVERT_PATH) + " " + option + " >/dev/full 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 1 << 8)
        << option << ": standard output could not be written";
  }
}

// One set of options: getopt's table takes those that the help describes, and the short help
// gives each of them, and those alone, a line; the help ends with where to report bugs, as GNU
// asks. (The package's test checks the bash completion against the help.)
TEST(VelunorConvert, ShortHelpNamesEveryOptionOnce) {
  TempDir dir;
  const auto options_at_line_starts = [](const std::string& text) {
    std::multiset<std::string> options;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t at = line.find_first_not_of(' ');
      // An option's own line: indented by at most six, a dash and a letter or a second dash.
      if (at == std::string::npos || at > 6 || line[at] != '-' || line.size() < at + 2 ||
          line[at + 1] == ' ') {
        continue;
      }
      std::string names = line.substr(at, line.find("  ", at) - at);
      options.insert(names.substr(0, names.find_first_of("=[")));
    }
    return options;
  };
  const Outcome help = RunConverter(dir, {"--help"});
  const Outcome short_help = RunConverter(dir, {"-h"});
  EXPECT_EQ(short_help.status, 0);
  const std::multiset<std::string> described = options_at_line_starts(help.out);
  EXPECT_EQ(options_at_line_starts(short_help.out), described);
  // And getopt's table takes those options, no other.
  std::set<std::string> in_the_help;
  for (const std::string& names : described) {
    std::istringstream each(names);
    for (std::string name; std::getline(each >> std::ws, name, ',');) in_the_help.insert(name);
  }
  const std::vector<std::string> taken = OptionNames();
  EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()), in_the_help);
  EXPECT_TRUE(help.out.ends_with("\nReport bugs to: developers@velunor.org\n")) << help.out;
}

TEST(VelunorConvert, WritesEachCsvBesideItsSource) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "my.dir");
  for (const char* source : {"plan.dxf", "site.plan.DXF", "my.dir/plan", "日本語.dxf"}) {
    WriteFile(dir.File(source), kDrawing);
  }
  const Outcome run = RunConverter(dir, {"plan.dxf", "site.plan.DXF", "my.dir/plan", "日本語.dxf"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "plan.dxf -> plan.csv: 1 circle\nsite.plan.DXF -> site.plan.csv: 1 circle\n"
            "my.dir/plan -> my.dir/plan.csv: 1 circle\n日本語.dxf -> 日本語.csv: 1 circle\n");
  for (const char* csv : {"plan.csv", "site.plan.csv", "my.dir/plan.csv", "日本語.csv"}) {
    EXPECT_EQ(ReadFile(dir.File(csv)), kCsv) << csv;
  }
}

// The hole list names the drawing's unit, and refuses to convert from a unit it does not know.
TEST(VelunorConvert, WritesAHoleListInTheUnitAskedFor) {
  TempDir dir;
  const auto drawing = [](const char* insunits) {
    return testing::Dxf({{"  0", "SECTION"},
                         {"  2", "HEADER"},
                         {"  9", "$INSUNITS"},
                         {" 70", insunits},
                         {"  0", "ENDSEC"}}) +
           kDrawing;
  };
  WriteFile(dir.File("inch.dxf"), drawing("1"));
  WriteFile(dir.File("none.dxf"), drawing("0"));
  WriteFile(dir.File("none.csv"), "old\r\n");
  WriteFile(dir.File("bare.dxf"), kDrawing);
  WriteFile(dir.File("imperial.dxf"), testing::Dxf({{"  0", "SECTION"},
                                                    {"  2", "HEADER"},
                                                    {"  9", "$MEASUREMENT"},
                                                    {" 70", "0"},
                                                    {"  0", "ENDSEC"}}) +
                                          kDrawing);
  const Outcome run = RunConverter(
      dir, {"--units=mm", "--columns=d", "inch.dxf", "none.dxf", "bare.dxf", "imperial.dxf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "inch.dxf -> inch.csv: 1 circle, inches converted to millimetres\n"
            "velunor-convert: none.dxf: the drawing states no unit ($INSUNITS is 0, unitless), so "
            "its lengths cannot be converted: give --assume-units=UNIT with the unit of its "
            "lengths\n"
            "velunor-convert: bare.dxf: the drawing states no unit ($INSUNITS is not set), so its "
            "lengths cannot be converted: give --assume-units=UNIT with the unit of its lengths\n"
            "velunor-convert: imperial.dxf: the drawing states no unit ($INSUNITS is not set), so "
            "its lengths cannot be converted: its $MEASUREMENT says imperial: give "
            "--assume-units=in if its lengths are inches\n");
  EXPECT_EQ(ReadFile(dir.File("inch.csv")), "\"\x92\xBC\x8C\x61\"\r\n152.4\r\n");
  EXPECT_EQ(ReadFile(dir.File("none.csv")), "old\r\n");
  EXPECT_EQ(RunConverter(dir, {"--shapes", "-o", "-", "none.dxf"}).err,
            "none.dxf -> -: 1 circle, no unit stated\n");
  // A unit assumed where none is stated; a drawing that states one keeps its own.
  const Outcome assumed = RunConverter(
      dir, {"--assume-units=IN", "--units=mm", "--columns=d", "imperial.dxf", "inch.dxf"});
  EXPECT_EQ(assumed.err,
            "imperial.dxf -> imperial.csv: 1 circle, inches (assumed) converted to millimetres\n"
            "inch.dxf -> inch.csv: 1 circle, inches converted to millimetres\n");
  EXPECT_EQ(ReadFile(dir.File("imperial.csv")), ReadFile(dir.File("inch.csv")));
  EXPECT_EQ(RunConverter(dir, {"--assume-units=cm", "-o", "-", "none.dxf"}).err,
            "none.dxf -> -: 1 circle, centimetres (assumed)\n");
}

// The rule of the scans, an option at a time: the window's rows (or with --world those placed)
// unless an option chooses other rows or columns of text; options that only format change no row.
// The block named XENTITIES is where the window's search finds the entities, so the window's scan
// writes its circle too, as it does rounded, reordered or in another encoding.
TEST(VelunorConvert, OnlyOptionsThatChooseRowsLeaveTheWindowsScan) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"),
            testing::Header("AC1015", "ANSI_1252", "4") +
                testing::Blocks(testing::Block("XENTITIES", testing::Circle("7", "0", "0", "1"))) +
                kDrawing);
  const std::string header = "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n";
  const std::string window = header + "7,0,0,1\r\n2.5,-1,0,3\r\n";
  const std::string utf8_header = "\"X\",\"Y\",\"Z\",\"\xE5\x8D\x8A\xE5\xBE\x84\"\r\n";
  const std::string two = "plan.dxf -> -: 2 circles\n";
  const std::string one = "plan.dxf -> -: 1 circle\n";
  const std::string listed = "plan.dxf -> -: 1 circle, millimetres\n";
  const struct {
    std::vector<std::string> options;
    std::string csv;
    std::string report;
  } cases[] = {
      // Options that choose no row.
      {{}, window, two},
      {{"--encoding=shift-jis"}, window, two},
      {{"--encoding=utf-8"}, utf8_header + "7,0,0,1\r\n2.5,-1,0,3\r\n", two},
      {{"--columns=x,y,z,r"}, window, two},
      {{"--columns=x,y,r,z"},
       "\"X\",\"Y\",\"\x94\xBC\x8C\x61\",\"Z\"\r\n7,0,1,0\r\n2.5,-1,3,0\r\n",
       two},
      {{"--columns=x,y"}, "\"X\",\"Y\"\r\n7,0\r\n2.5,-1\r\n", two},
      {{"--digits=6"}, window, two},
      {{"--digits=0", "--columns=x,d"}, "\"X\",\"\x92\xBC\x8C\x61\"\r\n7,2\r\n2,6\r\n", two},
      {{"--decimal-separator=,"}, header + "7,0,0,1\r\n\"2,5\",-1,0,3\r\n", two},
      {{"--tolerance=100"}, window, two},
      {{"--keep-repeats"}, window, two},
      {{"--order=file"}, window, two},
      {{"--jobs=2"}, window, two},
      {{"--world"}, kCsv, one},
      {{"--world", "--encoding=utf-8"}, utf8_header + "2.5,-1,0,3\r\n", one},
      {{"--world", "--digits=0", "--columns=d,x"}, "\"\x92\xBC\x8C\x61\",\"X\"\r\n6,2\r\n", one},
      // Options that choose rows or columns of text: the drawing read by its sections.
      {{"--layers=*"}, kCsv, listed},
      {{"--exclude-layers=x"}, kCsv, listed},
      {{"--shapes"}, kCsv, listed},
      {{"--points"}, kCsv, listed},
      {{"--visible-only"}, kCsv, listed},
      {{"--units=mm"}, kCsv, listed},
      {{"--assume-units=in"}, kCsv, listed},
      {{"--columns=x,layer"}, "\"X\",\"\x89\xE6\x91\x77\"\r\n2.5,\"0\"\r\n", listed},
      {{"--hole-table"},
       "\"\x8D\x48\x8B\xEF\",\"\x92\xBC\x8C\x61\",\"\x8C\xC2\x90\x94\"\r\n\"T1\",6,1\r\n",
       "plan.dxf -> -: 1 circle, millimetres, 1 tool\n"},
      {{"--order=drill"},
       kCsv,
       "plan.dxf -> -: 1 circle, millimetres, 1 tool\n"
       "velunor-convert: plan.dxf: travel 2.69258 mm (as drawn: 2.69258 mm)\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"-o", "-", "plan.dxf"});
    const Outcome run = RunConverter(dir, arguments);
    std::string options;
    for (const auto& option : c.options) options += option + " ";
    EXPECT_EQ(run.status, 0) << options << run.err;
    EXPECT_EQ(run.out, c.csv) << options;
    EXPECT_EQ(run.err, c.report) << options;
  }
}

// A spreadsheet user's spellings: encodings by their usual names in any case, column names in any
// case and as the header writes them, blanks around commas.
TEST(VelunorConvert, TakesTheUsualSpellingsOfEncodingsAndColumns) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), kDrawing);
  const std::string shift_jis = "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n";
  const std::string utf8 = "\"X\",\"Y\",\"Z\",\"\xE5\x8D\x8A\xE5\xBE\x84\"\r\n";
  const struct {
    const char* option;
    std::string header;
  } cases[] = {
      {"--encoding=Shift_JIS", shift_jis},
      {"--encoding=sjis", shift_jis},
      {"--encoding=CP932", shift_jis},
      {"--encoding=windows-31j", shift_jis},
      {"--encoding=UTF-8", utf8},
      {"--encoding=utf8", utf8},
      {"--encoding=UTF-8-BOM", "\xEF\xBB\xBF" + utf8},
      {"--columns=X, Y", "\"X\",\"Y\"\r\n"},
      {"--columns= x ,y ", "\"X\",\"Y\"\r\n"},
      {"--columns=\xE7\x9B\xB4\xE5\xBE\x84,TOOL", "\"\x92\xBC\x8C\x61\",\"\x8D\x48\x8B\xEF\"\r\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = RunConverter(dir, {c.option, "-q", "-o", "-", "plan.dxf"});
    EXPECT_EQ(run.status, 0) << c.option << run.err;
    EXPECT_EQ(run.out.substr(0, c.header.size()), c.header) << c.option;
  }
}

// What a report says of a drill job, and of circles that only --world would write.
TEST(VelunorConvert, ReportsTheDrillJobAndTheCirclesInBlocks) {
  TempDir dir;
  const std::string holes =
      testing::Circle("10", "0", "0", "1") + testing::Circle("1", "0", "0", "1") +
      testing::Circle("1", "0", "0", "1") + testing::Circle("5", "0", "0", "2");
  WriteFile(dir.File("plate.dxf"),
            testing::Header("AC1015", "ANSI_1252", "4") + testing::Entities(holes));
  const Outcome job = RunConverter(dir, {"--order=drill", "--columns=tool,x", "plate.dxf"});
  EXPECT_EQ(job.err,
            "plate.dxf -> plate.csv: 3 circles, millimetres, 2 tools\n"
            "velunor-convert: plate.dxf: travel 15 mm (as drawn: 23 mm)\n"
            "velunor-convert: plate.dxf: 1 repeated hole left out: drawn more than once\n");
  EXPECT_EQ(ReadFile(dir.File("plate.csv")),
            "\"\x8D\x48\x8B\xEF\",\"X\"\r\n\"T1\",1\r\n\"T1\",10\r\n\"T2\",5\r\n");

  WriteFile(dir.File("blocks.dxf"),
            testing::Blocks(testing::Block("HOLE", testing::Circle("0", "0", "0", "1"))) +
                testing::Entities(testing::Dxf(
                    {{"  0", "INSERT"}, {"  2", "HOLE"}, {" 70", "3"}, {" 44", "5"}})));
  const char* hint =
      "velunor-convert: blocks.dxf: 3 circles in blocks not written: give --world to place them\n";
  EXPECT_EQ(RunConverter(dir, {"blocks.dxf"}).err,
            "blocks.dxf -> blocks.csv: 0 circles\n" + std::string(hint));
  EXPECT_EQ(RunConverter(dir, {"--shapes", "blocks.dxf"}).err,
            "blocks.dxf -> blocks.csv: 0 circles, no unit stated\n" + std::string(hint));
  EXPECT_EQ(RunConverter(dir, {"--world", "blocks.dxf"}).err,
            "blocks.dxf -> blocks.csv: 3 circles\n");
  // -q stops the report, not the warning, in the window's rows as in a hole list's.
  EXPECT_EQ(RunConverter(dir, {"-q", "blocks.dxf"}).err, hint);
  EXPECT_EQ(RunConverter(dir, {"-q", "--shapes", "--order=drill", "blocks.dxf"}).err, hint);
  EXPECT_EQ(RunConverter(dir, {"-q", "--world", "blocks.dxf"}).err, "");
}

// A preview beside the CSV: reported, never in the CSV's place, and only from a file.
TEST(VelunorConvert, WritesAPreviewBesideTheCsv) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), kDrawing);
  const Outcome run = RunConverter(dir, {"--preview=plan.svg", "plan.dxf"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "plan.dxf -> plan.csv: 1 circle\nplan.dxf -> plan.svg: the preview\n");
  EXPECT_NE(ReadFile(dir.File("plan.svg")).find("<circle class=\"hole\""), std::string::npos);
  EXPECT_EQ(ReadFile(dir.File("plan.csv")), kCsv);
  const Outcome same = RunConverter(dir, {"--preview=plan.csv", "plan.dxf"});
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err,
            "velunor-convert: plan.csv: the preview would replace the CSV: give it a name of its "
            "own\n");
  EXPECT_EQ(ReadFile(dir.File("plan.csv")), kCsv);
  // Names that lead to one file that does not exist yet, through a link or two.
  ASSERT_EQ(::symlink("new.csv", dir.File("link.svg").c_str()), 0);
  ASSERT_EQ(::symlink("link.svg", dir.File("link.csv").c_str()), 0);
  for (const char* csv : {"-onew.csv", "-olink.csv"}) {
    const Outcome linked = RunConverter(dir, {csv, "--preview=link.svg", "plan.dxf"});
    EXPECT_EQ(linked.status, 1) << csv;
    EXPECT_EQ(linked.err,
              "velunor-convert: link.svg: the preview would replace the CSV: give it a name of its "
              "own\n")
        << csv;
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.csv"))) << csv;
  }
  // Standard input through a pipe cannot be read a second time for the outline.
  const std::string piped = "cat '" + dir.File("plan.dxf") + "' | " + VELUNOR_CONVERT_PATH +
                            " --preview='" + dir.File("piped.svg") + "' -o - - >/dev/null 2>&1";
  EXPECT_NE(std::system(piped.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.File("piped.svg")));
}

// Under a Japanese locale the converter speaks Japanese: its usage, its own reasons, its
// reports and the system's reasons. The CSV stays byte for byte the same.
TEST(VelunorConvert, SpeaksJapaneseUnderAJapaneseLocale) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), kDrawing);
  WriteFile(dir.File("inch.dxf"), testing::Dxf({{"  0", "SECTION"},
                                                {"  2", "HEADER"},
                                                {"  9", "$INSUNITS"},
                                                {" 70", "1"},
                                                {"  0", "ENDSEC"}}) +
                                      kDrawing);
  WriteFile(dir.File("binary.dxf"), std::string("AutoCAD Binary DXF\r\n\x1A\0", 22));
  WriteFile(dir.File(".stdin"), std::string("AutoCAD Binary DXF\r\n\x1A\0", 22));
  struct Case {
    std::vector<std::string> arguments;
    int status;
    bool on_output;  // the text is expected in standard output, else in standard error
    const char* text;
  };
  const Case cases[] = {
      {{},
       2,
       false,
       "velunor-convert: SOURCE が指定されていません\n"
       "詳しくは 'velunor-convert --help' を実行してください。\n"},
      {{"--help"}, 0, true, "使い方: velunor-convert [オプション]... SOURCE...\n"},
      {{"--help"}, 0, true, "円とブロック参照を 100000000 個より多く配置する図面は失敗します。"},
      {{"--units=inch", "plan.dxf"}, 2, false, "無効な単位 'inch' (--units): in, ft, mi, "},
      {{"--units=mm", "plan.dxf"},
       1,
       false,
       "velunor-convert: plan.dxf: 図面に単位がありません ($INSUNITS がありません)。長さを変換"
       "できません: 長さの単位を --assume-units=UNIT で指定してください\n"},
      {{"plan.dxf"}, 0, false, "plan.dxf -> plan.csv: 円 1 個\n"},
      {{"--units=mm", "inch.dxf"},
       0,
       false,
       "inch.dxf -> inch.csv: 円 1 個、インチをミリメートルに変換\n"},
      {{"binary.dxf"},
       1,
       false,
       "velunor-convert: binary.dxf: バイナリ DXF ファイルです: ASCII DXF で保存してください\n"},
      {{"-"}, 1, false, "velunor-convert: 標準入力: バイナリ DXF ファイルです"},
      {{"none.dxf"},
       1,
       false,
       "velunor-convert: none.dxf: そのようなファイルやディレクトリはありません\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = RunConverter(dir, c.arguments, "ja_JP.UTF-8");
    const std::string& stream = c.on_output ? run.out : run.err;
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(stream.find(c.text), std::string::npos) << stream;
  }
  EXPECT_EQ(ReadFile(dir.File("plan.csv")), kCsv);
}

TEST(VelunorConvert, WritesTheSameBytesAsTheWindowsConversion) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), ReadFile(VELUNOR_EXAMPLES_DIR "/sample.dxf"));
  {
    testing::ScopedNumericLocale german("de_DE.UTF-8");
    ASSERT_TRUE(ConvertDxfToCsv(dir.File("plan.dxf"), dir.File("window")));
  }
  const Outcome run = RunConverter(dir, {"-q", "-o", "-", "plan.dxf"}, "de_DE.UTF-8");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(
      run.err,
      "velunor-convert: plan.dxf: 1 circle in a block not written: give --world to place it\n");
  EXPECT_EQ(run.out, ReadFile(dir.File("window.csv")));
  EXPECT_NE(run.out.find("\"0,75\""), std::string::npos) << "the locale's separator, quoted";
}

TEST(VelunorConvert, TakesOptionsForDestinationAndSeparator) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), kDrawing);
  EXPECT_EQ(RunConverter(dir, {"--decimal-separator=,", "-oout.txt", "plan.dxf"}).status, 0);
  EXPECT_EQ(ReadFile(dir.File("out.txt")),
            "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n\"2,5\",-1,0,3\r\n");
  const Outcome run = RunConverter(dir, {"--dec=;", "--outp=-", "--", "plan.dxf"});
  EXPECT_EQ(run.out, "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n2;5,-1,0,3\r\n");
  EXPECT_EQ(run.err, "plan.dxf -> -: 1 circle\n");
  // The spellings GNU tools accept: a value as the next argument, and clustered short options.
  EXPECT_EQ(RunConverter(dir, {"--decimal-separator", ",", "-qo", "clustered.csv", "plan.dxf"}).err,
            "");
  EXPECT_EQ(ReadFile(dir.File("clustered.csv")), ReadFile(dir.File("out.txt")));
}

TEST(VelunorConvert, ReadsStandardInputGivenAsDash) {
  TempDir dir;
  WriteFile(dir.File(".stdin"), kDrawing);
  const Outcome to_output = RunConverter(dir, {"-"});
  EXPECT_EQ(to_output.status, 0);
  EXPECT_EQ(to_output.out, kCsv);
  EXPECT_EQ(to_output.err, "- -> -: 1 circle\n");
  EXPECT_EQ(RunConverter(dir, {"-q", "-o", "plan.csv", "-"}).status, 0);
  EXPECT_EQ(ReadFile(dir.File("plan.csv")), kCsv);
}

// Sources and destinations that are not regular files: refused at once, nothing read from them
// or written over them, and the reason said.
TEST(VelunorConvert, RefusesWhatIsNotARegularFile) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), kDrawing);
  ASSERT_EQ(::mkfifo(dir.File("fifo.dxf").c_str(), 0644), 0);
  const std::string kHint = ": not a regular file; use -o - for standard output\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const Case cases[] = {
      {{"fifo.dxf"}, "velunor-convert: fifo.dxf: not a regular file\n"},
      {{"/dev/zero"}, "velunor-convert: /dev/zero: not a regular file\n"},
      {{"-o", "/dev/stdout", "plan.dxf"}, "velunor-convert: /dev/stdout" + kHint},
      {{"-o", "/dev/null", "plan.dxf"}, "velunor-convert: /dev/null" + kHint},
      {{"-o", "fifo.dxf", "plan.dxf"}, "velunor-convert: fifo.dxf" + kHint},
  };
  for (const auto& c : cases) {
    const Outcome run = RunConverter(dir, c.arguments);
    EXPECT_EQ(run.status, 1) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "") << "standard output, a file here, is left alone";
  }
  EXPECT_EQ(dir.Listing(), "fifo.dxf plan.dxf");
}

// Standard output appended to a file, or a pipe: /dev/stdout never replaces what it leads to.
TEST(VelunorConvert, NeverRenamesOverStandardOutput) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), kDrawing);
  WriteFile(dir.File("log.csv"), "earlier lines\n");
  const std::string command =
      "cd '" + dir.path().string() + "' && " + VELUNOR_CONVERT_PATH + " -q -o /dev/stdout plan.dxf";
  EXPECT_NE(std::system((command + " >> log.csv 2>/dev/null").c_str()), 0);
  EXPECT_EQ(ReadFile(dir.File("log.csv")), "earlier lines\n");
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char text[256] = {};
  const std::size_t got = std::fread(text, 1, sizeof text - 1, pipe);
  EXPECT_NE(::pclose(pipe), 0);
  EXPECT_EQ(std::string(text, got),
            "velunor-convert: /dev/stdout: not a regular file; use -o - for standard output\n");
  EXPECT_EQ(dir.Listing(), "log.csv plan.dxf");
}

TEST(VelunorConvert, WritesDestinationNamesOfEveryValidLength) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), kDrawing);
  // 83 kanji of three bytes and ".csv": 253 bytes, near the 255 a name may have.
  std::string name;
  for (int i = 0; i < 83; ++i) name += "円";
  const Outcome run = RunConverter(dir, {"-q", "-o", name + ".csv", "plan.dxf"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir.File(name + ".csv")), kCsv);
}

// Killed while it writes, the converter leaves no file behind: the CSV has no name until the
// very end. The drawing comes through a pipe that is kept open, so the converter is still at
// work, having written part of the CSV, when the signal comes.
TEST(VelunorConvert, LeavesNoFileWhenKilled) {
  std::string drawing = testing::Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}});
  for (int i = 0; i < 20'000; ++i) drawing += testing::Circle(std::to_string(i), "2.5", "0", "1");
  for (int signal_number : {SIGKILL, SIGTERM, SIGINT, SIGHUP}) {
    TempDir dir;
    WriteFile(dir.File("plan.csv"), "old\r\n");
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(input[0], 0);
      ::close(input[1]);
      if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
      ::execl(VELUNOR_CONVERT_PATH, VELUNOR_CONVERT_PATH, "-q", "-o", "plan.csv", "-", nullptr);
      ::_exit(127);
    }
    ::close(input[0]);
    ASSERT_EQ(::write(input[1], drawing.data(), drawing.size()),
              static_cast<ssize_t>(drawing.size()));
    ASSERT_TRUE(testing::WaitUntilWritten(child)) << "the converter has begun writing";
    ::kill(child, signal_number);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(input[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    EXPECT_EQ(dir.Listing(), "plan.csv") << signal_number;
    EXPECT_EQ(ReadFile(dir.File("plan.csv")), "old\r\n") << signal_number;
  }
}

TEST(VelunorConvert, ReportsEachFailureAndGoesOn) {
  TempDir dir;
  WriteFile(dir.File("good.dxf"), kDrawing);
  WriteFile(dir.File("plan.csv"), kDrawing);
  const Outcome run = RunConverter(dir, {"missing.dxf", "good.dxf", "plan.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "velunor-convert: missing.dxf: No such file or directory\n"
            "good.dxf -> good.csv: 1 circle\n"
            "velunor-convert: plan.csv: the source itself: the CSV would replace its own source\n");
  EXPECT_EQ(ReadFile(dir.File("plan.csv")), kDrawing) << "a source is never written over";
  EXPECT_EQ(dir.Listing(), "good.csv good.dxf plan.csv");
}

// With jobs, conversions run side by side, and what reaches the terminal is exactly what one after
// the other gives: the messages in SOURCE order (a large drawing first finishes last), failures
// among them, the exit status, and one destination written once only.
TEST(VelunorConvert, ConvertsSeveralAtATimeAsIfOneAfterTheOther) {
  TempDir dir;
  std::string large = testing::Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}});
  for (int i = 0; i < 40000; ++i) large += testing::Circle("1", "2", "3", "4");
  WriteFile(dir.File("large.dxf"), large + testing::Dxf({{"  0", "EOF"}}));
  for (const char* name : {"a.dxf", "a.DXF", "b.dxf", "c.dxf", "d.dxf"}) {
    WriteFile(dir.File(name), kDrawing);
  }
  WriteFile(dir.File("binary.dxf"), std::string("AutoCAD Binary DXF\r\n\x1A\0", 22));
  const std::vector<std::string> sources = {"large.dxf", "a.dxf",      "missing.dxf", "a.DXF",
                                            "b.dxf",     "binary.dxf", "c.dxf",       "d.dxf"};
  std::vector<std::string> one_by_one{"--jobs=1"}, four_at_a_time{"--jobs=4"};
  one_by_one.insert(one_by_one.end(), sources.begin(), sources.end());
  four_at_a_time.insert(four_at_a_time.end(), sources.begin(), sources.end());
  const Outcome sequential = RunConverter(dir, one_by_one);
  for (const char* csv : {"large.csv", "a.csv", "b.csv", "c.csv", "d.csv"}) {
    std::filesystem::remove(dir.File(csv));
  }
  const Outcome parallel = RunConverter(dir, four_at_a_time);
  EXPECT_EQ(parallel.status, 1);
  EXPECT_EQ(parallel.status, sequential.status);
  EXPECT_EQ(parallel.err, sequential.err);
  EXPECT_NE(parallel.err.find("large.dxf -> large.csv: 40000 circles\na.dxf -> a.csv"),
            std::string::npos)
      << parallel.err;
  EXPECT_NE(parallel.err.find("velunor-convert: a.csv: already written by this command"),
            std::string::npos)
      << parallel.err;
}

// A drawing large enough for two cores gives the bytes that one core gives (--jobs=1).
TEST(VelunorConvert, ConvertsALargeDrawingOnTwoCoresAsOnOne) {
  TempDir dir;
  std::string large = testing::Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}});
  for (int i = 0; large.size() < (5u << 20); ++i) {
    large += testing::Circle(std::to_string(i) + ".5", "-2e-3", "0", std::to_string(i % 7));
  }
  WriteFile(dir.File("large.dxf"), large);
  const Outcome one = RunConverter(dir, {"-q", "--jobs=1", "-o", "one.csv", "large.dxf"});
  const Outcome two = RunConverter(dir, {"-q", "--jobs=2", "-o", "two.csv", "large.dxf"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(ReadFile(dir.File("two.csv")), ReadFile(dir.File("one.csv")));
  EXPECT_GT(ReadFile(dir.File("one.csv")).size(), 1000000u);
}

// Where no more processes can be started for conversions, the conversions left run one after the
// other in the command's own, with the same reports. The user may have two processes: the command
// and one conversion (or, at the end, what a sanitizer starts).
TEST(VelunorConvert, ConvertsOneAfterTheOtherWhereNoProcessCanStart) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as a user limited to two processes";
  constexpr uid_t kUser = 40002;
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  for (const char* name : {"a.dxf", "b.dxf", "c.dxf"}) WriteFile(dir.File(name), kDrawing);
  const Outcome run =
      RunConverter(dir, {"--jobs=3", "a.dxf", "missing.dxf", "b.dxf", "c.dxf"}, "C", 0, kUser, 2);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "a.dxf -> a.csv: 1 circle\n"
            "velunor-convert: missing.dxf: No such file or directory\n"
            "b.dxf -> b.csv: 1 circle\nc.dxf -> c.csv: 1 circle\n");
  EXPECT_EQ(ReadFile(dir.File("c.csv")), kCsv);
}

// A drawing of block references, large enough to be split between threads, whose parts place
// far more lines than they hold bytes.
std::string LargeDrawingOfReferences() {
  std::string block;
  for (int i = 0; i < 12; ++i) block += testing::Circle(std::to_string(i) + ".25", "3.5", "", "1");
  std::string entities;
  for (int i = 0; entities.size() < (5u << 20); ++i) {
    entities += testing::Dxf({{"  0", "INSERT"},
                              {"  2", "B"},
                              {" 10", std::to_string(i)},
                              {" 20", std::to_string(i % 97)}});
  }
  return testing::Blocks(testing::Block("B", block)) + testing::Entities(entities);
}

// Where no thread can start beside the command's own, a drawing split between threads and a
// hole list written on two are made on one thread, with the same bytes.
TEST(VelunorConvert, ConvertsOnOneThreadWhereNoOtherCanStart) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as a user limited to one process";
  constexpr uid_t kUser = 40003;
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  WriteFile(dir.File("large.dxf"), LargeDrawingOfReferences());
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--world"},
        std::vector<std::string>{"--world", "--columns=x,y,layer"}}) {
    std::vector<std::string> one = options, limited = options;
    for (const char* more : {"-q", "--jobs=1", "-o", "one.csv", "large.dxf"}) one.push_back(more);
    for (const char* more : {"-q", "--jobs=4", "-o", "limited.csv", "large.dxf"}) {
      limited.push_back(more);
    }
    EXPECT_EQ(RunConverter(dir, one).status, 0);
    // LeakSanitizer's check at the end needs a thread of its own.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const Outcome run = RunConverter(dir, limited, "C", 0, kUser, 1);
    ::unsetenv("ASAN_OPTIONS");
    EXPECT_EQ(run.status, 0) << options.back() << ": " << run.err;
    EXPECT_EQ(ReadFile(dir.File("limited.csv")), ReadFile(dir.File("one.csv"))) << options.back();
  }
}

// However many threads are asked for, one drawing takes bounded memory: at most 16 threads read
// it, and the parts that wait for their turn keep 8 MiB of lines together.
TEST(VelunorConvert, SplitsADrawingInMemoryBoundedWhateverTheThreads) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's own memory hides the converter's";
#endif
  TempDir dir;
  WriteFile(dir.File("large.dxf"), LargeDrawingOfReferences());
  const Outcome one =
      RunConverter(dir, {"-q", "--world", "--jobs=1", "-o", "one.csv", "large.dxf"});
  const Outcome many =
      RunConverter(dir, {"-q", "--world", "--jobs=1024", "-o", "many.csv", "large.dxf"});
  ASSERT_EQ(many.status, 0) << many.err;
  EXPECT_EQ(ReadFile(dir.File("many.csv")), ReadFile(dir.File("one.csv")));
  EXPECT_LE(many.peak_kib, one.peak_kib + (16 << 10));
}

// Where the C library cannot load the conversion of the drawing's charset, text is never written
// half converted: the hole list fails with the reason, and the destination stays as it was.
TEST(VelunorConvert, FailsWhereTheDrawingsTextCannotBeConverted) {
  TempDir dir;
  WriteFile(dir.File("gconv-modules"),
            "module CP932// INTERNAL MISSING-CP932 1\nmodule INTERNAL CP932// MISSING-CP932 1\n");
  WriteFile(dir.File("plan.dxf"),
            testing::Entities(testing::Dxf(
                {{"  0", "CIRCLE"}, {"  8", "\x8A\x8C"}, {" 10", "1"}, {" 40", "2"}})));
  WriteFile(dir.File("plan.csv"), "old\r\n");
  ::setenv("GCONV_PATH", dir.path().c_str(), 1);
  const Outcome run = RunConverter(dir, {"--columns=x,layer", "--encoding=utf-8", "plan.dxf"});
  ::unsetenv("GCONV_PATH");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "velunor-convert: plan.dxf: the C library cannot convert text from CP932 to UTF-8: "
            "iconv has no such conversion, or cannot load it\n");
  EXPECT_EQ(ReadFile(dir.File("plan.csv")), "old\r\n");
}

// Each message names the file it is about, the destination as well as the source, and a name
// with control characters reaches the terminal quoted, as GNU ls shows it.
TEST(VelunorConvert, NamesTheFileThatAnErrorIsAbout) {
  TempDir dir;
  WriteFile(dir.File("s.dxf"), kDrawing);
  ASSERT_EQ(::mkfifo(dir.File("fifo.csv").c_str(), 0644), 0);
  const std::string long_name = std::string(300, 'n') + ".csv";
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const Case cases[] = {
      {{"-o", "missing/out.csv", "s.dxf"},
       "velunor-convert: missing/out.csv: No such file or directory\n"},
      {{"-o", long_name, "s.dxf"}, "velunor-convert: " + long_name + ": File name too long\n"},
      {{"-o", "fifo.csv", "s.dxf"},
       "velunor-convert: fifo.csv: not a regular file; use -o - for standard output\n"},
      {{"-o", "s.dxf/out.csv", "s.dxf"}, "velunor-convert: s.dxf/out.csv: Not a directory\n"},
      {{"-o", "s.dxf", "s.dxf"},
       "velunor-convert: s.dxf: the source itself: the CSV would replace its own source\n"},
      {{"plan\x1b]0;owned\x07.dxf"},
       "velunor-convert: 'plan'$'\\033'']0;owned'$'\\a''.dxf': No such file or directory\n"},
      {{"-o", "new\nline.csv", "s.dxf"}, "s.dxf -> 'new'$'\\n''line.csv': 1 circle\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = RunConverter(dir, c.arguments);
    EXPECT_EQ(run.err, c.err);
  }
  if (::geteuid() != 0) {  // root may write into any folder
    std::filesystem::create_directory(dir.path() / "locked");
    ::chmod(dir.File("locked").c_str(), 0555);
    EXPECT_EQ(RunConverter(dir, {"-o", "locked/out.csv", "s.dxf"}).err,
              "velunor-convert: locked/out.csv: Permission denied\n");
  }
}

// One call never writes over what it has written itself: the second drawing whose CSV would go
// to the same file fails, and the first result stays.
TEST(VelunorConvert, NeverWritesOneDestinationTwice) {
  TempDir dir;
  WriteFile(dir.File("a.dxf"), kDrawing);
  WriteFile(dir.File("a.DXF"), testing::Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}}));
  std::filesystem::create_symlink("a.csv", dir.path() / "link.csv");
  const Outcome run = RunConverter(dir, {"a.dxf", "a.DXF", "-"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "a.dxf -> a.csv: 1 circle\n"
            "velunor-convert: a.csv: already written by this command; not replaced with the CSV of "
            "a.DXF\n"
            "- -> -: 0 circles\n"
            "velunor-convert: -: no ENTITIES section: is this a DXF drawing?\n");
  EXPECT_EQ(ReadFile(dir.File("a.csv")), kCsv);
  EXPECT_EQ(RunConverter(dir, {"-q", "-o", "link.csv", "a.DXF"}).status, 0)
      << "a new call may write it again";
}

// What is not a drawing we can read: a binary DXF and a UTF-16 text fail with their reason; a
// text without an ENTITIES section converts to the header alone, with a warning.
TEST(VelunorConvert, SaysWhenASourceIsNoDrawingItCanRead) {
  TempDir dir;
  WriteFile(dir.File("binary.dxf"),
            std::string("AutoCAD Binary DXF\r\n\x1A\0\0\0SECTION\0\x02\0ENTITIES\0", 43));
  WriteFile(dir.File("utf16.dxf"), std::string("\xFF\xFE \0 \0"
                                               "0\0\r\0\n\0",
                                               12));
  WriteFile(dir.File("passwd.dxf"), "root:x:0:0:root:/root:/bin/bash\n");
  const Outcome run = RunConverter(dir, {"binary.dxf", "utf16.dxf", "passwd.dxf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "velunor-convert: binary.dxf: a binary DXF file: save it as ASCII DXF\n"
            "velunor-convert: utf16.dxf: a UTF-16 text: save it as ASCII DXF\n"
            "passwd.dxf -> passwd.csv: 0 circles\n"
            "velunor-convert: passwd.dxf: no ENTITIES section: is this a DXF drawing?\n");
  EXPECT_EQ(ReadFile(dir.File("passwd.csv")), kCsv.substr(0, kCsv.find("\r\n") + 2));
  EXPECT_EQ(dir.Listing(), "binary.dxf passwd.csv passwd.dxf utf16.dxf");
  const Outcome quiet = RunConverter(dir, {"-q", "--world", "passwd.dxf"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
}

// A FIFO source is refused before it is opened: a program waiting to write into it stays
// waiting, and nothing it would write is swallowed.
TEST(VelunorConvert, NeverOpensAFifoSource) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo.dxf").c_str(), 0644), 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    const int fd = ::open(dir.File("fifo.dxf").c_str(), O_WRONLY);  // waits for a reader
    ::_exit(fd >= 0 ? 3 : 4);
  }
  ASSERT_TRUE(testing::WaitUntilBlockedInOpen(writer));
  EXPECT_EQ(RunConverter(dir, {"fifo.dxf"}).err, "velunor-convert: fifo.dxf: not a regular file\n");
  // A writer released by an opening would go on to its end; one never released waits still.
  EXPECT_TRUE(testing::WaitUntilBlockedInOpen(writer)) << "the writer was released";
  int status = 0;
  EXPECT_EQ(::waitpid(writer, &status, WNOHANG), 0) << "the writer was released";
  ::kill(writer, SIGKILL);
  ::waitpid(writer, &status, 0);
}

// In a sticky, world-writable folder such as /tmp, a link that another user planted is not
// followed, at the end of the path or on the way: the kernel would not follow it either. A link of
// the user's own is.
TEST(VelunorConvert, RefusesALinkThatAnotherUserPlantedInASharedFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as two other users";
  constexpr uid_t kAttacker = 40001;
  constexpr uid_t kUser = 40002;
  const std::string refused = ": a link in a shared folder that someone else owns\n";
  const struct {
    const char* link;
    uid_t owner;
    const char* target;       // in the user's home
    const char* destination;  // given with -o
    const char* error;        // empty: converted, through the link
  } cases[] = {
      {"shared/r.csv", kAttacker, "app.conf", "shared/r.csv", "shared/r.csv"},
      {"shared/own.csv", kUser, "app.conf", "shared/own.csv", ""},
      {"shared/dirlink", kAttacker, "", "shared/dirlink/app.conf", "shared/dirlink/app.conf"},
      {"shared/dirlink", kAttacker, "", "shared/./dirlink/../dirlink/app.conf",
       "shared/./dirlink/../dirlink/app.conf"},
      {"shared/owndir", kUser, "", "shared/owndir/app.conf", ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    std::filesystem::create_directory(dir.path() / "shared");
    ::chmod(dir.File("shared").c_str(), 01777);
    std::filesystem::create_directory(dir.path() / "home");
    WriteFile(dir.File("home/app.conf"), "the user's settings\n");
    WriteFile(dir.File("home/plan.dxf"), kDrawing);
    for (const char* file : {"home", "home/app.conf", "home/plan.dxf"}) {
      ASSERT_EQ(::chown(dir.File(file).c_str(), kUser, kUser), 0);
    }
    std::filesystem::create_symlink(dir.path() / "home" / c.target, dir.path() / c.link);
    ASSERT_EQ(::lchown(dir.File(c.link).c_str(), c.owner, c.owner), 0);
    const Outcome run =
        RunConverter(dir, {"-q", "-o", c.destination, "home/plan.dxf"}, "C", 0, kUser);
    if (*c.error != '\0') {
      EXPECT_EQ(run.status, 1) << c.destination;
      EXPECT_EQ(run.err, std::string("velunor-convert: ") + c.error + refused);
      EXPECT_EQ(ReadFile(dir.File("home/app.conf")), "the user's settings\n") << c.destination;
    } else {
      EXPECT_EQ(run.status, 0) << c.destination << ": " << run.err;
      EXPECT_EQ(ReadFile(dir.File("home/app.conf")), kCsv) << c.destination;
    }
  }
}

// A CSV the user may write, in a folder where the user may make no new file: written in place once
// the conversion has succeeded (the same file, no file beside it); a failed conversion leaves it.
TEST(VelunorConvert, WritesInPlaceWhereTheFolderTakesNoNewFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as a user in a folder of root's";
  constexpr uid_t kUser = 40002;
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  std::filesystem::create_directory(dir.path() / "locked");
  ::chmod(dir.File("locked").c_str(), 0755);  // root's: the user makes nothing in it
  WriteFile(dir.File("locked/plan.csv"), "the old CSV\n");
  WriteFile(dir.File("plan.dxf"), kDrawing);
  WriteFile(dir.File("binary.dxf"), std::string("AutoCAD Binary DXF\r\n\x1A\0", 22));
  ASSERT_EQ(::chown(dir.File("locked/plan.csv").c_str(), kUser, kUser), 0);
  struct stat before {};
  ASSERT_EQ(::stat(dir.File("locked/plan.csv").c_str(), &before), 0);

  const Outcome failed =
      RunConverter(dir, {"-q", "-o", "locked/plan.csv", "binary.dxf"}, "C", 0, kUser);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(ReadFile(dir.File("locked/plan.csv")), "the old CSV\n");

  const Outcome run = RunConverter(dir, {"-q", "-o", "locked/plan.csv", "plan.dxf"}, "C", 0, kUser);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile(dir.File("locked/plan.csv")), kCsv);
  struct stat after {};
  ASSERT_EQ(::stat(dir.File("locked/plan.csv").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written over";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "locked"),
                          std::filesystem::directory_iterator()),
            1);
}

// Another user's CSV in a sticky folder such as /tmp, which that user lets us write: no new file
// may take its name there, so it is written in place, and stays that user's.
TEST(VelunorConvert, WritesInPlaceAnotherUsersFileInAStickyFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as two users";
  constexpr uid_t kOwner = 40004, kUser = 40005;
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  std::filesystem::create_directory(dir.path() / "shared");
  ::chmod(dir.File("shared").c_str(), 01777);
  WriteFile(dir.File("shared/plan.csv"), "the old CSV\n");
  ASSERT_EQ(::chown(dir.File("shared/plan.csv").c_str(), kOwner, kOwner), 0);
  ::chmod(dir.File("shared/plan.csv").c_str(), 0666);
  WriteFile(dir.File("plan.dxf"), kDrawing);
  const Outcome run = RunConverter(dir, {"-q", "-o", "shared/plan.csv", "plan.dxf"}, "C", 0, kUser);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir.File("shared/plan.csv")), kCsv);
  struct stat after {};
  ASSERT_EQ(::stat(dir.File("shared/plan.csv").c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, kOwner);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "shared"),
                          std::filesystem::directory_iterator()),
            1);
}

// --world writes the circles of block references too, and says what it left out.
TEST(VelunorConvert, WritesEveryCircleInWorldCoordinates) {
  TempDir dir;
  const Outcome sample =
      RunConverter(dir, {"--world", "-o", "-", VELUNOR_EXAMPLES_DIR "/sample.dxf"});
  EXPECT_EQ(sample.status, 0);
  const std::string flat =
      RunConverter(dir, {"-q", "-o", "-", VELUNOR_EXAMPLES_DIR "/sample.dxf"}).out;
  EXPECT_EQ(sample.out, flat + "0,-52,0,4.5\r\n")
      << "the bolt block at the place the sample inserts it";

  const std::string blocks =
      testing::Dxf({{"  0", "SECTION"}, {"  2", "BLOCKS"}, {"  0", "BLOCK"}, {"  2", "B"}}) +
      testing::Circle("0", "0", "0", "1") + testing::Dxf({{"  0", "ENDBLK"}, {"  0", "ENDSEC"}});
  const auto insert = [](const char* block, const char* x_scale) {
    return testing::Dxf({{"  0", "INSERT"}, {"  2", block}, {" 41", x_scale}});
  };
  WriteFile(dir.File("plan.dxf"), blocks + testing::Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}}) +
                                      insert("B", "2") + insert("B", "3") + insert("GONE", "1") +
                                      testing::Dxf({{"  0", "EOF"}}));
  const Outcome run = RunConverter(dir, {"--world", "plan.dxf"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "plan.dxf -> plan.csv: 0 circles\n"
            "velunor-convert: plan.dxf: 2 circles left out: scaled unequally into ellipses\n"
            "velunor-convert: plan.dxf: 1 block reference left out: block not defined\n");
  EXPECT_EQ(RunConverter(dir, {"-q", "--world", "plan.dxf"}).err, "");

  WriteFile(dir.File("bomb.dxf"), blocks + testing::Dxf({{"  0", "SECTION"},
                                                         {"  2", "ENTITIES"},
                                                         {"  0", "INSERT"},
                                                         {"  2", "B"},
                                                         {" 70", "100000"},
                                                         {" 71", "100000"},
                                                         {" 44", "1"},
                                                         {" 45", "1"}}));
  WriteFile(dir.File("bomb.csv"), "old\r\n");
  const Outcome bomb = RunConverter(dir, {"--world", "bomb.dxf"});
  EXPECT_EQ(bomb.status, 1);
  EXPECT_EQ(bomb.err,
            "velunor-convert: bomb.dxf: the drawing places more than 100000000 block copies\n");
  EXPECT_EQ(ReadFile(dir.File("bomb.csv")), "old\r\n");
}

// The address space of a converter that must stay small: 160 MiB; no limit under AddressSanitizer,
// which reserves more than that.
#if defined(__SANITIZE_ADDRESS__)
constexpr rlim_t kSmallMemory = 0;
#else
constexpr rlim_t kSmallMemory = rlim_t{160} << 20;
#endif

// Blocks nested 1,000 deep under a reference on a layer of 1 MiB: each level keeps only its own
// text, so the layer and the handle path pass down in memory that grows with the depth (the
// process may not have more than 160 MiB), not with its square.
TEST(VelunorConvert, PassesTextDownDeepNestingInLittleMemory) {
  constexpr int kDepth = 1000;
  std::string blocks = testing::Block(
      "B0",
      testing::Dxf({{"  0", "CIRCLE"}, {"  5", "C"}, {"  8", "0"}, {" 10", "1"}, {" 40", "1"}}));
  std::string handles = "T";
  for (int i = 1; i <= kDepth; ++i) {
    const std::string inner = "B" + std::to_string(i - 1);
    blocks += testing::Block(
        ("B" + std::to_string(i)).c_str(),
        testing::Dxf(
            {{"  0", "INSERT"}, {"  5", "H" + std::to_string(i)}, {"  8", "0"}, {"  2", inner}}));
    handles += "/H" + std::to_string(kDepth + 1 - i);
  }
  const std::string layer((1 << 20) - 1, 'L');
  TempDir dir;
  WriteFile(dir.File("deep.dxf"),
            testing::Blocks(blocks) +
                testing::Entities(testing::Dxf({{"  0", "INSERT"},
                                                {"  5", "T"},
                                                {"  8", layer},
                                                {"  2", "B" + std::to_string(kDepth)}})));
  const Outcome run = RunConverter(
      dir, {"-q", "--world", "--layers=*", "--columns=x,layer,handle", "-o", "-", "deep.dxf"}, "C",
      kSmallMemory);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "\"X\",\"\x89\xE6\x91\x77\",\"\x83\x6E\x83\x93\x83\x68\x83\x8B\"\r\n1,\"" +
                         layer + "\",\"" + handles + "/C\"\r\n");
}

// A reference on a layer and with a handle of 1 MiB each, placing 400 circles: each hole's line
// holds both, yet a hole list written on two threads, one that holds its holes, and a preview keep
// each text once (the process may not have more than 160 MiB; the CSV, of 800 MB, goes nowhere).
TEST(VelunorConvert, HoldsLongNamesOnceWhateverTheHolesThatShareThem) {
  if (kSmallMemory == 0) GTEST_SKIP() << "no limit of memory under AddressSanitizer";
  const std::string name((1 << 20) - 1, 'N');
  TempDir dir;
  WriteFile(dir.File("long.dxf"),
            testing::Blocks(testing::Block("B", testing::Circle("0", "0", "", "1"))) +
                testing::Entities(testing::Dxf({{"  0", "INSERT"},
                                                {"  5", name},
                                                {"  8", name},
                                                {"  2", "B"},
                                                {" 70", "20"},
                                                {" 71", "20"},
                                                {" 44", "3"},
                                                {" 45", "3"}})));
  for (const char* options : {"--columns=x,layer", "--columns=x,handle --order=drill",
                              "--columns=x,layer --preview=long.svg"}) {
    const std::string command = "cd '" + dir.path().string() + "' && ulimit -v " +
                                std::to_string(kSmallMemory >> 10) + " && " + VELUNOR_CONVERT_PATH +
                                " -q --world " + options +
                                " -o - long.dxf | wc -c";  // all of it, or less where it failed
    FILE* run = ::popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    char bytes[64] = {};
    const std::size_t got = std::fread(bytes, 1, sizeof bytes - 1, run);
    ::pclose(run);
    EXPECT_GT(std::stoull(std::string(bytes, got)), 400ull << 20) << options;
  }
}

// One polyline of two million vertices, drawn for a preview, and a LAYER table of a million layers
// that are off: each read in little memory (the process may not have more than 160 MiB), the
// outline cut short where one entity holds more than it keeps.
TEST(VelunorConvert, PreviewsHugeEntitiesAndTablesInLittleMemory) {
  if (kSmallMemory == 0) GTEST_SKIP() << "no limit of memory under AddressSanitizer";
  TempDir dir;
  std::string polyline = "  0\nLWPOLYLINE\n 90\n2000000\n";
  for (int i = 0; i < 2'000'000; ++i) {
    polyline += " 10\n" + std::to_string(i) + ".5\n 20\n" + std::to_string(i % 100) + "\n";
  }
  WriteFile(dir.File("polyline.dxf"),
            testing::Entities(polyline + testing::Circle("1", "1", "", "1")));
  std::string table = "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n";
  for (int i = 0; i < 1'000'000; ++i) {
    table += "  0\nLAYER\n  2\nA LAYER OF THE TABLE, NUMBER " + std::to_string(i) + "\n 62\n-7\n";
  }
  table += "  0\nENDTAB\n  0\nENDSEC\n";
  WriteFile(dir.File("layers.dxf"),
            table + testing::Entities(testing::Dxf({{"  0", "CIRCLE"},
                                                    {"  8", "a layer of the table, number 7"},
                                                    {" 10", "1"},
                                                    {" 40", "1"}})));
  const Outcome preview =
      RunConverter(dir, {"-q", "--preview=p.svg", "polyline.dxf"}, "C", kSmallMemory);
  EXPECT_EQ(preview.status, 0) << preview.err;
  EXPECT_NE(ReadFile(dir.File("p.svg")).find("the outline is cut short"), std::string::npos);
  const Outcome layers = RunConverter(
      dir, {"-q", "--world", "--visible-only", "--columns=x,layer", "-o", "-", "layers.dxf"}, "C",
      kSmallMemory);
  EXPECT_EQ(layers.status, 0) << layers.err;
  EXPECT_EQ(layers.out, "\"X\",\"\x89\xE6\x91\x77\"\r\n");
}

// A line without end, from a file or from standard input, fails at 1 MiB: memory stays small
// (the process may not have more than 160 MiB), and the destination stays as it was.
TEST(VelunorConvert, FailsOnALineLongerThan1MiB) {
  TempDir dir;
  WriteFile(dir.File("one-line.dxf"), "  0\r\n" + std::string(200 << 20, '7'));
  WriteFile(dir.File("one-line.csv"), "old\r\n");
  const Outcome run = RunConverter(dir, {"one-line.dxf"}, "C", kSmallMemory);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "velunor-convert: one-line.dxf: line 2 is longer than 1 MiB\n");
  EXPECT_EQ(ReadFile(dir.File("one-line.csv")), "old\r\n");
  EXPECT_EQ(dir.Listing(), "one-line.csv one-line.dxf");
  const std::string command = "cd '" + dir.path().string() + "' && " + VELUNOR_CONVERT_PATH +
                              " -o - - </dev/zero 2>&1 >/dev/null; exit 0";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char text[256] = {};
  const std::size_t got = std::fread(text, 1, sizeof text - 1, pipe);
  ::pclose(pipe);
  EXPECT_EQ(std::string(text, got),
            "velunor-convert: standard input: line 1 is longer than 1 MiB\n");
}

}  // namespace
}  // namespace velunor
