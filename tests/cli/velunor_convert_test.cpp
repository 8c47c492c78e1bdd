// velunor-convert run as a user runs it: its options, its help, its reports and its rows.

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
#include "run_converter.h"
#include "test_support.h"

namespace velunor {
namespace {

// A row holds one run and one piece of text to look for. The stream is not stored but follows from
// the status, so this shape does not suit a run that succeeds and still has its text in standard
// error, as a conversion's report does; the Japanese test below keeps a flag for that.
struct UsageCase {
  // An empty list is a case of its own: the converter run with no SOURCE, which is a usage error.
  std::vector<std::string> arguments;
  // Here 2 means that the command line was refused and 0 that help or version was printed. A
  // failed conversion gives 1, so a row expecting 2 also shows that the refusal did not come from
  // reading a drawing.
  int status;
  const char* stream_text;  // expected in standard output for status 0, else in standard error
};

// No a.dxf is ever created for these rows, so each refusal must come before a SOURCE is opened; a
// missing SOURCE would give 1. Arguments may repeat, since a row checks one fragment: the --help
// rows pin line breaks and neighbouring lines of the text. Some limits in numbers: --depth=30 with
// --peck=0.01 asks for 3000 pecks, above 1000; --clearance=4 lies under --retract=5; --peck=4 is
// deeper than --depth=3. Control characters come back as a letter escape or in octal, so byte 0x7f
// is shown as \177 and 0x1b as \033.
const UsageCase kUsageCases[] = {
    {{},
     2,
     "velunor-convert: no SOURCE given\nTry 'velunor-convert --help' for more information.\n"},
    {{"--help"}, 0, "Usage: velunor-convert [OPTION]... SOURCE...\n"},
    {{"--help"}, 0, "\n      --world                write every circle"},
    {{"--help"}, 0, "left out:\n  - circles scaled unequally into ellipses\n"},
    {{"--help"}, 0, "  - round polylines drawn with a width\n  - holes drawn more than once"},
    {{"--help"}, 0, "(for every\n    conversion)\n  - holes drawn as arcs"},
    {{"--help"}, 0, "without --shapes (for every conversion)\nA drawing that"},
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
    {{"--tool-tolerance=1mm", "a.dxf"},
     2,
     "invalid --tool-tolerance '1mm': it must be a number, 0 or more"},
    {{"--min-diameter=-1", "a.dxf"}, 2, "invalid --min-diameter '-1'"},
    {{"--max-diameter=", "a.dxf"}, 2, "invalid --max-diameter ''"},
    {{"--concentric=outer", "a.dxf"},
     2,
     "invalid --concentric 'outer': it must be innermost or all"},
    // A machine's file and its machining: every refusal names the option.
    {{"--format=svg", "a.dxf"}, 2, "invalid --format 'svg': it must be csv, gcode or excellon"},
    {{"--format=excellon", "a.dxf"},
     2,
     "--format=excellon writes millimetres or inches: give --units=mm or --units=in"},
    {{"--format=excellon", "--units=cm", "a.dxf"}, 2, "give --units=mm or --units=in"},
    {{"--format=gcode", "--depth=3", "--feed=100", "a.dxf"},
     2,
     "--format=gcode writes millimetres or inches: give --units=mm or --units=in"},
    {{"--format=excellon", "--units=mm", "--columns=x,y", "a.dxf"},
     2,
     "--format=excellon writes a machine's file: give no --columns and no --hole-table"},
    {{"--gcode=fanuc", "--units=mm", "--hole-table", "--depth=3", "--feed=9", "a.dxf"},
     2,
     "--format=gcode writes a machine's file: give no --columns and no --hole-table"},
    {{"--gcode=haas", "a.dxf"}, 2, "invalid --gcode 'haas': it must be linuxcnc, fanuc or grbl"},
    {{"--gcode=grbl", "--units=mm", "--feed=100", "a.dxf"},
     2,
     "--format=gcode needs --depth, the holes' depth"},
    {{"--gcode=grbl", "--units=mm", "--depth=3", "a.dxf"},
     2,
     "--format=gcode needs --feed, the drilling feed"},
    {{"--gcode=grbl", "--units=mm", "--depth=0", "--feed=100", "a.dxf"},
     2,
     "--depth must be more than 0"},
    {{"--gcode=grbl", "--units=mm", "--depth=0.0001", "--feed=100", "a.dxf"},
     2,
     "--depth must be more than 0"},
    {{"--gcode=grbl", "--units=mm", "--depth=3", "--feed=-5", "a.dxf"},
     2,
     "invalid --feed '-5': it must be a number, 0 or more"},
    {{"--gcode=grbl", "--units=mm", "--depth=3", "--feed=0", "a.dxf"}, 2, "--feed must be more"},
    {{"--gcode=linuxcnc", "--units=mm", "--depth=3", "--feed=9", "--retract=-1", "a.dxf"},
     2,
     "invalid --retract '-1': it must be a number, 0 or more"},
    {{"--gcode=linuxcnc", "--units=mm", "--depth=3", "--feed=9", "--retract=5", "--clearance=4",
      "a.dxf"},
     2,
     "--clearance must be at or above the R plane of --retract"},
    {{"--gcode=linuxcnc", "--units=mm", "--depth=3", "--feed=9", "--peck=4", "a.dxf"},
     2,
     "--peck must be at most --depth"},
    {{"--gcode=linuxcnc", "--units=mm", "--depth=30", "--feed=9", "--peck=0.01", "a.dxf"},
     2,
     "--peck makes more than 1000 pecks of a hole"},
    {{"--gcode=linuxcnc", "--units=mm", "--depth=3", "--feed=9", "--peck=1", "--dwell=1", "a.dxf"},
     2,
     "give --peck or --dwell, not both"},
    {{"--gcode=linuxcnc", "--units=mm", "--depth=3", "--feed=9", "--spindle=0", "a.dxf"},
     2,
     "--spindle must be more than 0"},
    {{"--gcode=linuxcnc", "--tool-change=m7", "a.dxf"},
     2,
     "invalid --tool-change 'm7': it must be m6, pause or none"},
    {{"--retract-mode=g97", "a.dxf"}, 2, "invalid --retract-mode 'g97': it must be g98 or g99"},
    {{"--depth=3", "--units=mm", "a.dxf"},
     2,
     "--depth is for a G-code program: give --format=gcode"},
    {{"--format=excellon", "--units=mm", "--feed=100", "a.dxf"},
     2,
     "--feed is for a G-code program: give --format=gcode"},
    {{"--origin=corner", "a.dxf"},
     2,
     "invalid --origin 'corner': it must be drawing, lower-left, center or X,Y"},
    {{"--origin=1,", "a.dxf"}, 2, "invalid --origin '1,'"},
    {{"--drills=1,x", "a.dxf"},
     2,
     "invalid drill 'x' in --drills: it must be a diameter, more than 0"},
    {{"--drills=0", "a.dxf"}, 2, "invalid drill '0' in --drills"},
    {{"--drills=,", "a.dxf"}, 2, "no drill in --drills"},
    {{"--drills=@missing.txt", "a.dxf"}, 2, "cannot read missing.txt: No such file or directory"},
    {{"--unfitted=drop", "a.dxf"}, 2, "invalid --unfitted 'drop': it must be refuse or skip"},
    {{"--job=mill", "a.dxf"}, 2, "invalid --job 'mill': it must be drill"},
    {{"--job=drill", "a.dxf"}, 2, "--job=drill writes lengths a machine takes: give --units"},
    {{"--options-file=missing.opt", "a.dxf"},
     2,
     "cannot read missing.opt: No such file or directory"},
    {{"--drawing-units=furlong", "a.dxf"}, 2, "invalid unit 'furlong' for --drawing-units"},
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

// The rows share one directory that starts empty, so a single look at it after the loop covers
// them all. A row that made a file, such as x.csv or p.svg, would fail the test there.
TEST(VelunorConvert, AnswersUsageAndInformationOptions) {
  TempDir dir;
  for (const auto& c : kUsageCases) {
    const Outcome run = RunConverter(dir, c.arguments);
    EXPECT_EQ(run.status, c.status) << c.stream_text;
    // Help and version belong in standard output, where they can be piped, and refusals in
    // standard error. Looking in one stream only makes a text that lands in the wrong one fail.
    const std::string& stream = c.status == 0 ? run.out : run.err;
    // The text is searched for, not compared whole, so the help can grow without breaking rows
    // about other parts of it. The trace prints the stream, as a failed search alone would not say
    // what came out.
    EXPECT_NE(stream.find(c.stream_text), std::string::npos) << stream;
  }
  EXPECT_EQ(dir.Listing(), "") << "a usage error writes nothing";
  // These options are tried again with an output that cannot take them. A program that ignored
  // failed writes would end with 0 here, and a script saving the help to a full disk would not
  // notice.
  for (const char* option : {"--help", "--version", "-h"}) {
    // Every write to /dev/full fails with no space left. A text as short as that of --version may
    // wait in a buffer until the program ends, so the failure may show only when the buffer is
    // flushed. The shell does the redirection, which is why this goes through a command string and
    // not RunConverter.
    const std::string command =
        std::string(VELUNOR_CONVERT_PATH) + " " + option + " >/dev/full 2>/dev/null";
    // std::system returns a wait status, with the exit code in the second byte: 1 << 8 is 256, an
    // exit with 1. A converter killed by a signal gives another value and fails the check too.
    EXPECT_EQ(std::system(command.c_str()), 1 << 8)
        << option << ": standard output could not be written";
  }
}

// One set of options: getopt's table takes those that the help describes, and the short help
// gives each of them, and those alone, a line; the help ends with where to report bugs, as GNU
// asks. (The package's test checks the bash completion against the help.)
TEST(VelunorConvert, ShortHelpNamesEveryOptionOnce) {
  // Three sources are compared in a chain: the long help with the short one, line by line, then
  // the names in the long help with the table that the parser uses. An option added to one of them
  // alone breaks one of the two links.
  TempDir dir;
  // Returns the option part of each option line, without its value, in a form that is the same for
  // both help texts. A multiset keeps repeats, so an option listed twice in one text and once in
  // the other makes them differ; a set would hide that.
  const auto options_at_line_starts = [](const std::string& text) {
    std::multiset<std::string> options;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      // The index doubles as the indentation. A line such as "      --world   write every circle"
      // gives 6 and is taken, while text indented further, as the descriptions are, is left out
      // even if it begins with a dash.
      const std::size_t at = line.find_first_not_of(' ');
      // An option's own line: indented by at most six, a dash and a letter or a second dash.
      if (at == std::string::npos || at > 6 || line[at] != '-' || line.size() < at + 2 ||
          line[at + 1] == ' ') {
        // Blank lines, prose and list items such as "  - holes drawn as arcs" end here; the last
        // has a dash in the right place but a space after it. The length is tested before the
        // second character is read, so a lone dash at the end of a line is skipped as well.
        continue;
      }
      // Two spaces in a row part the names from the description; single spaces stay inside the
      // names, as in "-x, --name". If the line has no description, find gives npos and substr
      // stops at the end of the line.
      std::string names = line.substr(at, line.find("  ", at) - at);
      // What follows = or [ is the value, which the two texts may word differently. "--units=UNIT"
      // is kept as "--units", and a name without a value is kept whole.
      options.insert(names.substr(0, names.find_first_of("=[")));
    }
    return options;
  };
  const Outcome help = RunConverter(dir, {"--help"});
  const Outcome short_help = RunConverter(dir, {"-h"});
  EXPECT_EQ(short_help.status, 0);
  // Entries still hold a line's names together, so the comparison below also requires that the
  // short help pairs them in the same way and order.
  const std::multiset<std::string> described = options_at_line_starts(help.out);
  EXPECT_EQ(options_at_line_starts(short_help.out), described);
  // And getopt's table takes those options, no other.
  std::set<std::string> in_the_help;
  // An entry may hold several names, while the table is compared name by name, so "-x, --name" has
  // to become "-x" and "--name".
  for (const std::string& names : described) {
    std::istringstream each(names);
    // std::ws drops the blank after a comma before getline reads up to the next one. Without it
    // the second name would be " --name" and would match nothing in the table.
    for (std::string name; std::getline(each >> std::ws, name, ',');) in_the_help.insert(name);
  }
  // Going through a set leaves the order of the table free. The equality works both ways: an
  // option taken but not described fails, and so does one described but not taken.
  const std::vector<std::string> taken = OptionNames();
  EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()), in_the_help);
  EXPECT_TRUE(help.out.ends_with("\nReport bugs to: developers@velunor.org\n")) << help.out;
}

// The rule of the scans, an option at a time: the window's rows (or with --world those placed)
// unless an option chooses other rows or columns of text; options that only format change no row.
// The block named XENTITIES is where the window's search finds the entities, so the window's scan
// writes its circle too, as it does rounded, reordered or in another encoding.
TEST(VelunorConvert, OnlyOptionsThatChooseRowsLeaveTheWindowsScan) {
  // The drawing has two circles that tell the scans apart: radius 1 at 7,0 inside the block and
  // radius 3 at 2.5,-1 among the entities. A run that writes both used the window's scan; a run
  // that writes the second alone did not, or placed circles with --world.
  TempDir dir;
  WriteFile(dir.File("plan.dxf"),
            testing::Header("AC1015", "ANSI_1252", "4") +
                testing::Blocks(testing::Block("XENTITIES", testing::Circle("7", "0", "0", "1"))) +
                kDrawing);
  // The heading is spelt in bytes because the CSV is in Shift-JIS unless told otherwise, while
  // this source's Japanese text is UTF-8. A \x escape takes every hex digit after it, so a letter
  // from a to f must not follow one directly; here the escaped quote ends it.
  const std::string header = "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n";
  // The block's row comes first because rows follow the order of the file, and blocks stand before
  // entities.
  const std::string window = header + "7,0,0,1\r\n2.5,-1,0,3\r\n";
  const std::string utf8_header = "\"X\",\"Y\",\"Z\",\"\xE5\x8D\x8A\xE5\xBE\x84\"\r\n";
  // This report names no unit although the drawing states one. The reports of the sectioned
  // reading do name it, so the report shows which scan ran even where the rows could not.
  const std::string two = "plan.dxf -> -: 2 circles\n";
  const std::string one = "plan.dxf -> -: 1 circle\n";
  const std::string listed = "plan.dxf -> -: 1 circle, millimetres\n";
  // Each case stands for one option, with values chosen to leave the circle itself alone:
  // --max-diameter=100 keeps a diameter of 6, and --layers=* keeps every layer. What such a case
  // loses is the block's circle, so the change comes from the scan and not from the filter.
  const struct {
    std::vector<std::string> options;
    // The whole output is compared. With --digits=0 the x of 2.5 is written as 2, not 3, and the
    // diameter is twice the radius, 6. With a comma as decimal separator 2.5 becomes "2,5" in
    // quotes, since a bare comma would split the field.
    std::string csv;
    // The travel in the drill case runs from 0,0 to the only hole at 2.5,-1: the root of 6.25 + 1
    // is 2.69258. One hole leaves nothing to reorder, so both lengths are equal.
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
      {{"--tool-tolerance=100"}, window, two},
      {{"--concentric=all"}, window, two},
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
      {{"--min-diameter=0"}, kCsv, listed},
      {{"--max-diameter=100"}, kCsv, listed},
      {{"--concentric=innermost"}, kCsv, listed},
      {{"--drawing-units=mm"}, kCsv, "plan.dxf -> -: 1 circle, millimetres (given)\n"},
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
    // The CSV goes to standard output and leaves standard error to the report, so both can be
    // compared in full and no case leaves a file behind for the next. This is also why the reports
    // name - as the target.
    arguments.insert(arguments.end(), {"-o", "-", "plan.dxf"});
    const Outcome run = RunConverter(dir, arguments);
    // The cases have no names, so the joined options serve as the label of a failure.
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
  // Only headers are checked: the bytes of a heading show the encoding that was chosen, and its
  // place and number show the columns.
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), kDrawing);
  const std::string shift_jis = "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n";
  const std::string utf8 = "\"X\",\"Y\",\"Z\",\"\xE5\x8D\x8A\xE5\xBE\x84\"\r\n";
  // Of the UTF-8 spellings only UTF-8-BOM puts the three bytes EF BB BF before the header. The
  // last case gives a column by its heading in UTF-8 and gets it back in Shift-JIS, so the name is
  // matched apart from the encoding of the output; TOOL beside it shows that case does not count.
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
    // The expected text ends with the line break or the closing of its last heading, so an extra
    // column after it would show. A shorter or empty output is no danger to substr from 0; it just
    // compares unequal.
    EXPECT_EQ(run.out.substr(0, c.header.size()), c.header) << c.option;
  }
}

// A preview beside the CSV: reported, never in the CSV's place, and only from a file.
TEST(VelunorConvert, WritesAPreviewBesideTheCsv) {
  // The runs share one directory and build on each other: the first leaves the plan.csv that the
  // second must not damage, and the later ones need new.csv to be absent.
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), kDrawing);
  // No -o is given, so the CSV takes its name from the SOURCE, plan.csv, and the report has one
  // line for each file written.
  const Outcome run = RunConverter(dir, {"--preview=plan.svg", "plan.dxf"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "plan.dxf -> plan.csv: 1 circle\nplan.dxf -> plan.svg: the preview\n");
  EXPECT_NE(ReadFile(dir.File("plan.svg")).find("<circle class=\"hole\""), std::string::npos);
  EXPECT_EQ(ReadFile(dir.File("plan.csv")), kCsv);
  // The clash is with a name that the user never typed, the plan.csv derived from plan.dxf, so
  // comparing the options given would not find it. The status is 1, that of a failed conversion,
  // and not the 2 of a usage error.
  const Outcome same = RunConverter(dir, {"--preview=plan.csv", "plan.dxf"});
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err,
            "velunor-convert: plan.csv: the preview would replace the CSV: give it a name of its "
            "own\n");
  // The first run's CSV must outlive the refusal, with no SVG in its place.
  EXPECT_EQ(ReadFile(dir.File("plan.csv")), kCsv);
  // Names that lead to one file that does not exist yet, through a link or two.
  ASSERT_EQ(::symlink("new.csv", dir.File("link.svg").c_str()), 0);
  // A relative target is looked up from the link's own directory, so link.csv leads to link.svg,
  // and that to new.csv, all inside the test's directory.
  ASSERT_EQ(::symlink("link.svg", dir.File("link.csv").c_str()), 0);
  // The first round compares a plain name with a link to it, the second a chain of two links with
  // its own second link. As new.csv does not exist, there is no file whose identity could be
  // compared; the links have to be followed to the name at their end.
  for (const char* csv : {"-onew.csv", "-olink.csv"}) {
    const Outcome linked = RunConverter(dir, {csv, "--preview=link.svg", "plan.dxf"});
    EXPECT_EQ(linked.status, 1) << csv;
    EXPECT_EQ(linked.err,
              "velunor-convert: link.svg: the preview would replace the CSV: give it a name of its "
              "own\n")
        << csv;
    // Nothing may be written before the refusal. It also keeps the second round honest, since a
    // new.csv left by the first would turn it into a test of existing files.
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.csv"))) << csv;
  }
  // Standard input through a pipe cannot be read a second time for the outline.
  const std::string piped = "cat '" + dir.File("plan.dxf") + "' | " + VELUNOR_CONVERT_PATH +
                            " --preview='" + dir.File("piped.svg") + "' -o - - >/dev/null 2>&1";
  // A pipeline ends with the status of its last command, so this is the converter's and not that
  // of cat. The file name is in quotes for the shell, and the output is thrown away because only
  // the failure counts.
  EXPECT_NE(std::system(piped.c_str()), 0);
  // A preview without its outline must not be left behind as if it were complete.
  EXPECT_FALSE(std::filesystem::exists(dir.File("piped.svg")));
}

// Under a Japanese locale the converter speaks Japanese: its usage, its own reasons, its
// reports and the system's reasons. The CSV stays byte for byte the same.
TEST(VelunorConvert, SpeaksJapaneseUnderAJapaneseLocale) {
  // The files cover a drawing without a unit, one in inches and one that is refused, so that
  // reports, warnings and errors are all seen in translation.
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), kDrawing);
  WriteFile(dir.File("inch.dxf"), testing::Dxf({{"  0", "SECTION"},
                                                {"  2", "HEADER"},
                                                {"  9", "$INSUNITS"},
                                                {" 70", "1"},
                                                {"  0", "ENDSEC"}}) +
                                      kDrawing);
  // The length is given because the text ends in a zero byte: 18 letters and spaces, CR, LF, 0x1A
  // and the zero make 22. Built from the literal alone, the string would stop before the zero and
  // lack the last byte of the mark of a binary DXF.
  WriteFile(dir.File("binary.dxf"), std::string("AutoCAD Binary DXF\r\n\x1A\0", 22));
  // The same bytes for the case whose SOURCE is -, where the message must name standard input in
  // Japanese instead of a file.
  WriteFile(dir.File(".stdin"), std::string("AutoCAD Binary DXF\r\n\x1A\0", 22));
  // Unlike in UsageCase, the stream is stated, since a conversion that succeeds with 0 writes its
  // report to standard error while help with the same status goes to standard output.
  struct Case {
    std::vector<std::string> arguments;
    int status;
    bool on_output;  // the text is expected in standard output, else in standard error
    const char* text;
  };
  // Some texts are cut short on purpose, such as the list of units after "in, ft, mi, ", so that
  // only the translated part is pinned. The file none.dxf is never created: its case is the one
  // where the reason comes from the system and not from the converter.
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
    // The locale is passed for each run and concerns the converter alone; the expected texts here
    // are UTF-8, as the locale's name says.
    const Outcome run = RunConverter(dir, c.arguments, "ja_JP.UTF-8");
    const std::string& stream = c.on_output ? run.out : run.err;
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(stream.find(c.text), std::string::npos) << stream;
  }
  // This file comes from the case that converts plan.dxf without options. The locale is UTF-8, yet
  // the heading must still have the bytes of the default encoding: the language of the messages
  // must not reach the data.
  EXPECT_EQ(ReadFile(dir.File("plan.csv")), kCsv);
}

}  // namespace
}  // namespace velunor
