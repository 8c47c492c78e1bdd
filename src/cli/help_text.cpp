/*
 * Builds the two help texts of velunor-convert as strings and leaves printing them to the caller.
 * Both are made from one constant table of options, walked from top to bottom: the whole help
 * takes the long text of a row, the short help its single line, and a row that names a group puts
 * a heading before itself. The whole help also wraps the table in paragraphs, one of them partly
 * built from the table of omission kinds. The tables hold marked messages, and the translation
 * happens while a text is being built, so each call translates anew and no state is kept between
 * calls.
 */
#include "cli/help_text.h"

#include <string>

#include "cli/translated.h"
#include "drawing/omissions.h"
#include "drawing/reference_walk.h"

namespace velunor {

namespace {

// What the help says of reports and omissions: a line for each kind of omission, from its row.
std::string OmissionsHelp() {
  // This introduction ends in a colon because the list built by the loop below completes it. It is
  // one message although it is written as several literals: the compiler joins adjacent literals
  // before the call, so only the "\n" inside them break the line in the output. Whatever is
  // appended next therefore starts at the left margin, on a line of its own.
  std::string help = Translated(
      "Each conversion is reported on standard error as 'SOURCE -> DEST: N circles',\n"
      "with a hole list followed by the drawing's unit, the holes on layers that are\n"
      "off or frozen and the tools. With --world or a hole list, so is each kind of\n"
      "circle, entity or block reference left out:\n");
  // The bullets come from the rows of kReportedFates, in the order of that table, and nothing here
  // names a kind. A kind added to the table thus shows up in the help with no change in this
  // function, and moving a row moves its bullet.
  for (const HoleFateDescription& kind : kReportedFates) {
    // The dash and the line end are added here, outside the message, so kind.help has to be the
    // bare text: a row whose help were "texts" would give "  - texts" and a line end. A line end
    // of its own would leave an empty line in the list. This is the opposite of OptionHelp::lines,
    // which brings its line ends along. The std::string comes first so that each + joins text.
    help += std::string("  - ") + Translated(kind.help) + "\n";
  }
  // The sentence is translated first and the number put in for %s afterwards, so one translation
  // serves whatever the limit is, and a translator can move the number within the sentence. A
  // translation has to keep the %s. The limit is taken from kMostPlacements and not typed into the
  // text, so a change of the constant reaches the help by itself. "block " and "references" share
  // a line of the output, since no "\n" stands between the two literals.
  return help + Formatted(Translated("A drawing that would place more than %s circles and block "
                                     "references\n"
                                     "fails. A failure names the file it is about.\n"),
                          kMostPlacements);
}

// Each option: where a group of the help begins, its line in the short help, its lines in the
// whole help; each a message of its own.
struct OptionHelp {
  // Set only in the row that opens a group and null in the rows that continue it: --output carries
  // "Files:", and --preview, the row after it, carries null and so falls under the same heading.
  // The text has its colon but no line end, because the two functions space headings differently
  // and add the line ends themselves.
  const char* group;
  // One line without a line end, which ShortHelpText adds. It includes the option's name and the
  // indentation, so that a message shows the whole line as the user sees it.
  const char* line;
  // One line or several, each with its line end, the last one too, since HelpText appends this
  // text as it is. The description starts after 29 characters, and continuation lines begin with
  // 29 spaces to stand below it. --exclude-layers=PATTERNS is too long for that column, so its
  // description follows after two spaces instead.
  const char* lines;
};
// The order of the rows is the order of both helps, and a heading belongs to a row, not to a group
// as such: a new option put ahead of --jobs in its group must take over "Running:" and leave
// --jobs with null, or the new row would be printed under the group before. The array takes its
// size from its rows, so a new row needs no count changed. Being constexpr, the table can hold
// only the marked messages, not their translations. Defaults quoted in the texts, such as 1e-4 for
// --tolerance, are plain text and have to be edited along with the values they describe.
constexpr OptionHelp kOptionHelp[] = {
    {Translatable("Files:"),
     Translatable("  -o, --output=DEST          write the CSV to DEST ('-': standard output)"),
     Translatable("  -o, --output=DEST          write the CSV to DEST (one SOURCE only);\n"
                  "                             DEST '-' is standard output; any other DEST must\n"
                  "                             be a regular file or not exist yet\n")},
    {nullptr,
     Translatable("      --preview=FILE         also a picture of the holes taken and not (SVG)"),
     Translatable(
         "      --preview=FILE         also write a picture of the drawing with the holes\n"
         "                             taken and those not, numbered as in the CSV, to\n"
         "                             FILE (SVG, for any browser; one SOURCE only)\n")},
    {Translatable("Which holes:"),
     Translatable("      --world                every circle the drawing shows, blocks placed"),
     Translatable(
         "      --world                write every circle the drawing shows in model space,\n"
         "                             in world coordinates: those of block references too\n")},
    {nullptr,
     Translatable("      --shapes               also arcs, polylines, ellipses, splines, pieces"),
     Translatable(
         "      --shapes               also holes drawn as a full ARC, a round closed\n"
         "                             polyline (LWPOLYLINE, POLYLINE), a round full\n"
         "                             ELLIPSE, a closed SPLINE on one circle, a regular\n"
         "                             polygon of 8 sides or more, or pieces joined into a\n"
         "                             loop on one circle (LINEs, ARCs, polyline segments,\n"
         "                             SPLINEs); those drawn with a width are dots, left\n"
         "                             out and counted\n")},
    {nullptr, Translatable("      --points               also POINT entities, as drill marks"),
     Translatable(
         "      --points               also POINT entities, as drill marks (r = d = 0)\n")},
    {nullptr, Translatable("      --layers=PATTERNS      only holes on layers that match"),
     Translatable("      --layers=PATTERNS      only holes on a layer that matches one of the\n"
                  "                             comma-separated shell patterns (*, ?, [...]);\n"
                  "                             letters match without case; inside a block, an\n"
                  "                             entity on layer 0 is on its reference's layer\n")},
    {nullptr, Translatable("      --exclude-layers=PATTERNS  no holes on layers that match"),
     Translatable("      --exclude-layers=PATTERNS  no holes on a layer that matches\n")},
    {nullptr,
     Translatable("      --visible-only         no holes on layers that are off or frozen"),
     Translatable("      --visible-only         no holes on layers that are off or frozen (else\n"
                  "                             they are written, and counted in the report)\n")},
    {nullptr, Translatable("      --keep-repeats         also holes drawn again where one is"),
     Translatable(
         "      --keep-repeats         write every hole as it comes: without this, a hole\n"
         "                             drawn again at the place of one before is left\n"
         "                             out, and counted\n")},
    {nullptr, Translatable("      --tolerance=T          how near a repeat is (1e-4)"),
     Translatable(
         "      --tolerance=T          holes within T (in the unit written) at one centre\n"
         "                             with one diameter are one hole (default 1e-4)\n")},
    {nullptr, Translatable("      --tool-tolerance=T     how near the diameters of one tool are"),
     Translatable(
         "      --tool-tolerance=T     diameters within T (in the unit written) of the\n"
         "                             smallest of a tool are that tool's (default: within\n"
         "                             1/200 of it); the tool's diameter is its most common\n")},
    {nullptr,
     Translatable("      --concentric=WHICH     of holes with one centre, all or the innermost"),
     Translatable("      --concentric=WHICH     innermost: of holes that share a centre, only the\n"
                  "                             smallest (counterbore and countersink rings, a\n"
                  "                             knob's outline are left out, and counted); all\n"
                  "                             (default): every one\n")},
    {nullptr, Translatable("      --min-diameter=D       no holes under D"),
     Translatable("      --min-diameter=D       no holes of a diameter under D (in the unit\n"
                  "                             written): left out and counted\n")},
    {nullptr, Translatable("      --max-diameter=D       no holes over D"),
     Translatable("      --max-diameter=D       no holes of a diameter over D (in the unit\n"
                  "                             written), such as round cut-outs: left out and\n"
                  "                             counted\n")},
    {Translatable("Units and numbers:"),
     Translatable("      --units=UNIT           convert every length into UNIT"),
     Translatable("      --units=UNIT           convert every length from the drawing's unit\n"
                  "                             ($INSUNITS) into UNIT: mm, cm, m, in, ft, mil, um\n"
                  "                             or any unit of $INSUNITS (see the manual); a\n"
                  "                             drawing that states no unit then fails\n")},
    {nullptr, Translatable("      --assume-units=UNIT    the unit of a drawing that states none"),
     Translatable("      --assume-units=UNIT    the unit of a drawing that states none\n")},
    {nullptr, Translatable("      --drawing-units=UNIT   the drawing's unit, whatever it states"),
     Translatable("      --drawing-units=UNIT   the unit of the drawing's lengths, whatever it\n"
                  "                             states or --assume-units would give\n")},
    {nullptr, Translatable("      --digits=N             round every number to N decimals"),
     Translatable("      --digits=N             round every number to N decimals (0 to 15), half\n"
                  "                             to even, after the conversion of units\n")},
    {nullptr, Translatable("      --decimal-separator=C  write C as the decimal separator"),
     Translatable(
         "      --decimal-separator=C  write C as the decimal separator (default: the\n"
         "                             radix character of the numeric locale); C is one\n"
         "                             printable character, not a digit, +, -, E, e or \"\n")},
    {Translatable("Output:"),
     Translatable("      --columns=LIST         x, y, z, r, d, layer, shape, handle, tool"),
     Translatable(
         "      --columns=LIST         the columns, in this order, from x, y, z, r (radius),\n"
         "                             d (diameter), layer, shape (the entity that drew\n"
         "                             the hole), handle and tool; default x,y,z,r;\n"
         "                             names in any case, blanks around commas allowed\n")},
    {nullptr, Translatable("      --encoding=ENCODING    shift-jis, utf-8 or utf-8-bom"),
     Translatable("      --encoding=ENCODING    the CSV's text in shift-jis (default), utf-8, or\n"
                  "                             utf-8-bom (UTF-8 that spreadsheets recognise)\n")},
    {nullptr, Translatable("      --hole-table           one line per tool instead of the holes"),
     Translatable("      --hole-table           instead of the holes, one line per tool: tool,\n"
                  "                             diameter, count (column tool: T1, T2, ... by\n"
                  "                             ascending diameter); with --drills, the stock\n"
                  "                             drill beside the diameter\n")},
    {nullptr, Translatable("      --order=drill          tool by tool, each in a short path"),
     Translatable(
         "      --order=drill          the holes tool by tool, each tool's in a short\n"
         "                             path from the origin or the last hole of the tool\n"
         "                             before; the report gives the travel, and that of\n"
         "                             the drawing's own order (--order=file: as drawn)\n")},
    {Translatable("A machine's file:"),
     Translatable("      --format=FORMAT        csv, gcode (a drilling program) or excellon"),
     Translatable("      --format=FORMAT        csv (default); gcode: the drill job as a drilling\n"
                  "                             program (SOURCE.ngc); excellon: as an Excellon\n"
                  "                             drill file (SOURCE.drl). Both take the holes in\n"
                  "                             drill order by tool, need --units=mm or in, and\n"
                  "                             take no --columns and no --hole-table\n")},
    {nullptr, Translatable("      --gcode=CONTROLLER     linuxcnc, fanuc or grbl (--format=gcode)"),
     Translatable("      --gcode=CONTROLLER     the program's controller: linuxcnc (default;\n"
                  "                             canned cycles G81, G82, G83), fanuc (R and Q on\n"
                  "                             every cycle block, dwells in ms), grbl (no canned\n"
                  "                             cycles: each written out as its moves)\n")},
    {nullptr, Translatable("      --depth=D              how deep to drill, needed: Z = -D"),
     Translatable("      --depth=D              how deep each hole is drilled into the part,\n"
                  "                             whose surface is Z = 0 (needed)\n")},
    {nullptr, Translatable("      --feed=F               the drilling feed per minute, needed"),
     Translatable("      --feed=F               the feed of the drilling moves, in the unit per\n"
                  "                             minute (needed)\n")},
    {nullptr, Translatable("      --retract=R            the R plane (2 mm, 0.1 in)"),
     Translatable("      --retract=R            the R plane, where drilling starts (default 2 mm\n"
                  "                             or 0.1 in)\n")},
    {nullptr, Translatable("      --clearance=Z          the safe height (10 mm, 0.5 in)"),
     Translatable("      --clearance=Z          the safe height of moves between holes and of\n"
                  "                             tool changes (default 10 mm or 0.5 in), at or\n"
                  "                             above the R plane\n")},
    {nullptr, Translatable("      --peck=Q               drill in pecks of Q (G83)"),
     Translatable("      --peck=Q               drill in pecks of Q, back up to the R plane after\n"
                  "                             each (G83); at most the depth\n")},
    {nullptr, Translatable("      --dwell=S              wait S seconds at the bottom (G82)"),
     Translatable(
         "      --dwell=S              wait S seconds at the bottom of each hole (G82)\n")},
    {nullptr, Translatable("      --spindle=RPM          start the spindle at RPM with each tool"),
     Translatable(
         "      --spindle=RPM          start the spindle at RPM after each tool change\n"
         "                             (default: the program leaves it to the machine)\n")},
    {nullptr, Translatable("      --tool-change=HOW      m6, pause or none"),
     Translatable("      --tool-change=HOW      m6 (T M6; default, but for grbl), pause (M0 with\n"
                  "                             a comment naming the drill; default for grbl) or\n"
                  "                             none (a comment only)\n")},
    {nullptr, Translatable("      --retract-mode=MODE    g98 or g99: between holes"),
     Translatable("      --retract-mode=MODE    between the holes of a tool, back to the\n"
                  "                             clearance height (g98, default) or to the R\n"
                  "                             plane (g99)\n")},
    {nullptr, Translatable("      --rapid=RATE           the rapid rate of the time estimate"),
     Translatable("      --rapid=RATE           the rapid rate, per minute, that the report's\n"
                  "                             estimate of the program's time takes (default\n"
                  "                             5000 mm or 200 in)\n")},
    {nullptr, Translatable("      --origin=WHERE         drawing, lower-left, center or X,Y"),
     Translatable("      --origin=WHERE         where every coordinate written starts: the\n"
                  "                             drawing's 0,0 (default), the lower-left corner\n"
                  "                             or the center of the extents of what the drawing\n"
                  "                             shows in model space (as placed, without layers\n"
                  "                             off or frozen, without texts), or the point X,Y\n"
                  "                             of the drawing, in the unit written\n")},
    {nullptr, Translatable("      --drills=LIST          the stock drills, or @FILE of them"),
     Translatable(
         "      --drills=LIST          the stock drills, as diameters in the unit\n"
         "                             written (1,1.5,2.5), or @FILE with one a line\n"
         "                             ('#' comments): each tool takes the nearest one\n")},
    {nullptr, Translatable("      --drill-tolerance=T    how far from a stock drill (0.1 mm)"),
     Translatable("      --drill-tolerance=T    a tool takes a stock drill within T of its\n"
                  "                             diameter (default 0.1 mm in the unit written);\n"
                  "                             of two as near, the smaller\n")},
    {nullptr, Translatable("      --unfitted=WHAT        refuse or skip holes no stock drill fits"),
     Translatable("      --unfitted=WHAT        holes that no stock drill fits: reported, and\n"
                  "                             refused by gcode and excellon (refuse, default),\n"
                  "                             or left out and counted (skip)\n")},
    {Translatable("Running:"), Translatable("      --jobs=N               use N processors"),
     Translatable("      --jobs=N               use N processors (default: those this process\n"
                  "                             may use): N SOURCEs at a time, a large drawing\n"
                  "                             split between N threads;\n"
                  "                             reports and exit status stay those of one after\n"
                  "                             the other, in SOURCE order\n")},
    {nullptr, Translatable("      --job=drill            the options of a shop's drill job"),
     Translatable("      --job=drill            stands for --world --shapes --order=drill\n"
                  "                             --columns=tool,x,y,d,layer --decimal-separator=.\n"
                  "                             --concentric=innermost; needs --units; a later\n"
                  "                             option overrides it\n")},
    {nullptr, Translatable("      --options-file=FILE    read options from FILE, one a line"),
     Translatable("      --options-file=FILE    read options from FILE, one a line as on the\n"
                  "                             command line (--depth=3), '#' comments; in the\n"
                  "                             place of this option among the others\n")},
    {nullptr, Translatable("      --show-options         print the options all this amounts to"),
     Translatable("      --show-options         print the options that the command line amounts\n"
                  "                             to, --job and options files expanded, one a line\n"
                  "                             (an options file), and exit\n")},
    {nullptr, Translatable("  -q, --quiet                do not report each conversion"),
     Translatable("  -q, --quiet                do not report each conversion\n")},
    {Translatable("Information:"),
     Translatable("  -h                         display this short help and exit"),
     Translatable("  -h                         display a short help, a line for each option, and\n"
                  "                             exit\n")},
    {nullptr, Translatable("      --help                 display the whole help and exit"),
     Translatable("      --help                 display this help and exit\n")},
    {nullptr, Translatable("      --version              output version information and exit"),
     Translatable("      --version              output version information and exit\n")},
};

}  // namespace

// The help, a paragraph at a time, so that a translation can be checked and kept up to date
// paragraph by paragraph, and an option at a time.
std::string HelpText() {
  // Two paragraphs come before the options. Each message ends its own last line, and the "\n"
  // added between them makes the blank line, so the spacing of the help doesn't depend on a
  // translation. The first message is turned into a std::string because + joins text only when one
  // side is a string object; from there on each + appends to the result of the one before. No
  // blank line is added after the second paragraph, as the heading of the first row brings one.
  std::string help =
      std::string(Translated("Usage: velunor-convert [OPTION]... SOURCE...\n"
                             "Write the centre (X, Y, Z) and the radius of every circle of "
                             "each ASCII DXF\n"
                             "drawing SOURCE into a CSV file.\n")) +
      "\n" +
      Translated(
          "The CSV goes beside its SOURCE, with the last extension replaced by .csv\n"
          "(plan.dxf gives plan.csv). An existing CSV file is replaced only when the\n"
          "conversion succeeds. SOURCE '-' reads standard input and writes the CSV to\n"
          "standard output, unless -o says otherwise. A SOURCE must be a regular "
          "file.\n");
  // The rows are appended one after another with nothing between them, so a group is simply the
  // run of rows from one heading to the next. The first row has to name a group: without it, its
  // option would follow directly on the introduction, with no heading and no blank line.
  for (const OptionHelp& option : kOptionHelp) {
    // The leading "\n" sets a group off from what precedes it, be it the introduction or the last
    // option of the group before: the --jobs row gives a blank line, then "Running:", then its own
    // text. The null test comes before the translation because a null group is no message, only
    // the sign that the current group goes on.
    if (option.group != nullptr) help += "\n" + std::string(Translated(option.group)) + "\n";
    // No line end is added, since the text has its own. One more here would put a blank line after
    // each option and make the groups hard to tell apart.
    help += Translated(option.lines);
  }
  // The closing paragraphs are joined from left to right, starting with the string help, so the
  // literals and messages after it are appended as text. Each "\n" standing alone makes a blank
  // line between two paragraphs and belongs to no message. In the examples, "\\\n" prints one
  // backslash at the end of the line, which a shell reads as a continuation, so a command of two
  // lines can be pasted as it stands. The exit statuses 0, 1 and 2 are those that
  // RunConvertCommand documents, and the two descriptions have to change together.
  return help + "\n" +
         Translated(
             "Without --world, a hole list reads the entities as written, without their "
             "blocks.\n") +
         "\n" + OmissionsHelp() + "\n" +
         Translated(
             "Examples: velunor-convert --world -o holes.csv plan.dxf\n"
             "          velunor-convert --world --shapes --layers='*hole*' --units=mm \\\n"
             "                          --columns=x,y,d,layer plan.dxf\n"
             "          velunor-convert --world --shapes --assume-units=mm --digits=3 \\\n"
             "                          --order=drill --columns=tool,x,y,d plan.dxf\n"
             "          velunor-convert --job=drill --units=mm --format=gcode --depth=5 \\\n"
             "                          --feed=120 --origin=lower-left part.dxf\n") +
         "\n" +
         Translated(
             "Exit status:\n"
             " 0  if every SOURCE was converted,\n"
             " 1  if a SOURCE could not be converted (the others still are),\n"
             " 2  if the command line is wrong.\n") +
         "\n" + Translated("Report bugs to: developers@velunor.org\n");
}

// The short help of -h: a line for each option, in the groups of the help.
std::string ShortHelpText() {
  // The usage line is a message by itself here, whereas in HelpText the same words open a longer
  // paragraph. A change to how the command is called has to be made in both places, and translated
  // in both.
  std::string help = Translated("Usage: velunor-convert [OPTION]... SOURCE...\n");
  // Walks the same table as HelpText, so the two helps agree on the options, their order and their
  // groups. An option can't be added to one of them alone, as a row holds both texts.
  for (const OptionHelp& option : kOptionHelp) {
    // Unlike in HelpText, no blank line goes before the heading, which keeps the short help
    // compact: the output begins with the usage line, then "Files:", then the line of --output.
    // Only the indentation of the option lines sets the headings apart from them.
    if (option.group != nullptr) help += std::string(Translated(option.group)) + "\n";
    // The line end comes from here, so a row's short line must not have one, or a blank line would
    // follow that option.
    help += std::string(Translated(option.line)) + "\n";
  }
  // The text stops after the last row, --version, and already ends its last line, so it can be
  // printed as it is. The examples, the exit statuses and the address for bugs are given in the
  // whole help only.
  return help;
}

}  // namespace velunor
