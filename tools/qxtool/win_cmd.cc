// qxtool win: builds a window file (QXINST.WIN) from readable descriptions, lists one, or
// draws one of its images in the terminal.
//
// Description format (one statement per line; blank lines and lines starting with "#" are
// ignored):
//
//   code L HH     attribute letter L stands for the attribute byte HH (hexadecimal); codes
//                 hold from their line to the end of the file and may be redefined
//   image [NAME]  starts the next image (entries 1, 2, ... in this order); NAME is a comment
//   at X Y        the image's left column and top row (from 1)
//   text |...|    the next row's characters, between the first and the last "|", as Unicode
//                 glyphs of the PC character set (box drawing, ◄ ►, ░ ...); all rows of an
//                 image are equally wide
//   attr |...|    the attribute letters of the row just given; a shorter row of letters is
//                 filled out with its last letter, and a row without "attr" takes the letters
//                 of the row before it
//
// Images are written one after the other behind the directory; each must lie on the 80 x 25
// screen.
#include "tools/qxtool/win_cmd.h"

#include <cstdio>
#include <string>
#include <vector>

#include "formats/real48.h"
#include "host/terminal/cp437.h"
#include "host/terminal/pen.h"
#include "host/terminal/term_caps.h"
#include "host/terminal/tty.h"
#include "qxinst/colour_table.h"
#include "qxinst/window_format.h"
#include "tools/qxtool/command_support.h"
#include "tools/qxtool/win_describe.h"

namespace qxtool {
namespace {

constexpr char kHelp[] =
    "usage: qxtool win make DESCRIPTION... OUT\n"
    "       qxtool win show FILE [N] [--recolour]\n"
    "\n"
    "make: builds a window file from text descriptions (their images in order), one\n"
    "statement per line (\"#\" starts a comment line):\n"
    "  code L HH     letter L in attr rows stands for attribute byte HH (hex)\n"
    "  image [NAME]  starts the next image\n"
    "  at X Y        its left column and top row (from 1)\n"
    "  text |...|    one row of characters (Unicode glyphs of the PC character set)\n"
    "  attr |...|    the row's attribute letters; the last letter fills the row,\n"
    "                and a row without attr takes the letters of the row before\n"
    "show: without N lists the directory; with N draws image N as stored, or with\n"
    "--recolour through the built-in colour table as qxinst first shows it.\n";

int Make(const std::vector<std::string>& sources, const std::string& out_path) {
  std::vector<qxinst::WindowImage> images;
  for (const std::string& source : sources) {
    std::string text;
    if (!ReadWhole("win", source, text)) return 1;
    std::vector<qxinst::WindowImage> more;
    std::string error;
    if (!ParseWindowDescription(text, more, error)) {
      std::fprintf(stderr, "qxtool win: %s: %s\n", source.c_str(), error.c_str());
      return 1;
    }
    images.insert(images.end(), more.begin(), more.end());
  }
  if (images.size() > qxinst::kMaxWindowEntries) {
    std::fputs("qxtool win: more than 100 images\n", stderr);
    return 1;
  }
  const std::vector<uint8_t> file = qxinst::BuildWindowFile(images);
  if (!WriteWhole("win", out_path, file)) return 1;
  return 0;
}

// The image an entry points at, or an empty one when the file ends first.
qxinst::WindowImage ImageOf(const std::vector<uint8_t>& file, const qxinst::WindowEntry& e) {
  if (e.offset < 0 || static_cast<size_t>(e.offset) + e.size > file.size()) return {};
  return qxinst::WindowImage(file.begin() + e.offset, file.begin() + e.offset + e.size);
}

int List(const std::string& path, const std::vector<uint8_t>& file,
         const std::vector<qxinst::WindowEntry>& entries) {
  std::printf("Window file: %s (%zu bytes, %zu images)\n", path.c_str(), file.size(),
              entries.size());
  std::printf("%3s  %8s  %6s  %-8s %-8s  %s\n", "No", "Offset", "Size", "Cells", "At", "Check");
  int bad = 0;
  for (size_t k = 0; k < entries.size(); ++k) {
    const qxinst::WindowImage image = ImageOf(file, entries[k]);
    std::string cells = "-", at = "-";
    std::string problem = image.empty() ? "beyond the end of the file" : "";
    if (!image.empty()) {
      cells = std::to_string(image[0]) + "x" + std::to_string(image[1]);
      at = std::to_string(image[2]) + "," + std::to_string(image[3]);
      problem = qxinst::WindowImageProblem(image, entries[k].size);
    }
    if (!problem.empty()) ++bad;
    std::printf("%3zu  %8ld  %6u  %-8s %-8s  %s\n", k + 1, entries[k].offset, entries[k].size,
                cells.c_str(), at.c_str(), problem.empty() ? "ok" : problem.c_str());
  }
  return bad == 0 ? 0 : 1;
}

int Draw(const qxinst::WindowImage& stored, int n, bool recolour) {
  qxinst::WindowImage image = stored;
  if (recolour)
    qxinst::RecolourWindow(qxinst::MakeAttributeMap(qxinst::kColourDisplayTable), stored, image);
  const int w = image[0], h = image[1];
  std::printf("Image %d: %d x %d at column %d, row %d\n", n, w, h, image[2], image[3]);
  host::TermCaps caps;
  caps.utf8 = host::tty::LocaleIsUtf8();
  std::string out;
  for (int r = 0; r < h; ++r) {
    int pen = -1;
    for (int c = 0; c < w; ++c) {
      const uint8_t ch = image[4 + 2 * (r * w + c)], attr = image[5 + 2 * (r * w + c)];
      if (attr != pen) out += host::FullSgr(attr, caps);
      pen = attr;
      host::AppendGlyph(out, ch, caps.utf8);
    }
    out += "\x1b[m\n";
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}

int Show(const std::vector<std::string>& args) {
  std::string path;
  int n = 0;
  bool recolour = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--recolour") {
      recolour = true;
    } else if (path.empty()) {
      path = args[i];
    } else if (n == 0 && args[i].find_first_not_of("0123456789") == std::string::npos &&
               args[i].size() < 4) {
      n = std::stoi(args[i]);
    } else {
      return UsageError("win show takes FILE, an image number and --recolour, not '" + args[i] +
                        "'");
    }
  }
  if (path.empty()) return UsageError("win show needs a FILE");
  std::string bytes;
  if (!ReadWhole("win", path, bytes)) return 1;
  const std::vector<uint8_t> file(bytes.begin(), bytes.end());
  std::vector<qxinst::WindowEntry> entries;
  if (!qxinst::ParseWindowDirectory(file, entries)) {
    std::fprintf(stderr, "qxtool win: %s ends inside its directory\n", path.c_str());
    return 1;
  }
  if (n == 0) return List(path, file, entries);
  if (n > static_cast<int>(entries.size())) {
    std::fprintf(stderr, "qxtool win: %s has %zu images\n", path.c_str(), entries.size());
    return 1;
  }
  const qxinst::WindowImage image = ImageOf(file, entries[n - 1]);
  const std::string problem = image.empty()
                                  ? "beyond the end of the file"
                                  : qxinst::WindowImageProblem(image, entries[n - 1].size);
  if (!problem.empty()) {
    std::fprintf(stderr, "qxtool win: image %d: %s\n", n, problem.c_str());
    return 1;
  }
  return Draw(image, n, recolour);
}

}  // namespace

int WinCommand(const std::vector<std::string>& args) {
  if (AsksForHelp(args)) return ShowHelp(kHelp);
  if (args.size() >= 3 && args[0] == "make") {
    return Make(std::vector<std::string>(args.begin() + 1, args.end() - 1), args.back());
  }
  if (!args.empty() && args[0] == "show") return Show(args);
  if (args.empty()) return UsageError("win needs make or show");
  if (args[0] == "make") return UsageError("win make needs DESCRIPTION... and OUT");
  return UsageError("unknown win command '" + args[0] + "' (make or show)");
}

}  // namespace qxtool
