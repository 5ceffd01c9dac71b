// qxunzip ARCHIVE [*.*] [-o]: unpacks a zip archive into the current directory. It takes the
// place of a distribution disk's pkunzip.exe, so ARCHIVE may be a DOS name without extension.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/dos/dos.h"
#include "host/terminal/tty.h"
#include "host/usage.h"
#include "install/unzip/extract.h"

namespace {

constexpr host::ProgramUsage kUsage = {
    .name = "qxunzip",
    .command_line =
        "Usage: qxunzip ARCHIVE [*.*] [-o]\n"
        "Unpacks every file of the zip archive ARCHIVE (.zip may be left off) into the\n"
        "current directory under its base name. -o replaces existing files.\n"
        "Exit status 0; 1 when some file was not written; 2 for a missing or damaged\n"
        "archive.\n",
    .settings = host::HostSettings::kDrives,
    .man_page = "qxunzip",
    .short_help = true,
};

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The host path of the archive: the name with .zip added (in whatever case the disk has it),
// or the name as given. "" when neither exists; *shown is the name the archive was found by.
std::string FindArchive(host::Dos& dos, const std::string& name, std::string* shown) {
  for (const std::string& candidate : {name + ".zip", name}) {
    std::string path;
    if (dos.Resolve(candidate, path) && IsFile(path)) {
      *shown = candidate;
      return path;
    }
    dos.IoResult();
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> answered = host::AnswerHelpOrVersion(argc, argv, kUsage)) {
    return *answered;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  unzip::Options options;
  std::string why;
  if (!unzip::ParseArgs(args, options, &why)) {
    host::UsageError(kUsage, why);
    return unzip::kBadArchive;
  }
  // libzip turns every entry's DOS time into local time; with TZ unset glibc would look at
  // /etc/localtime again for each (twice per entry), with it set only once.
  if (std::getenv("TZ") == nullptr) setenv("TZ", ":/etc/localtime", 1);
  host::Dos dos;
  std::string shown;
  std::string path = FindArchive(dos, options.archive, &shown);
  if (path.empty()) {
    std::fprintf(stderr, "qxunzip: archive %s not found\n", options.archive.c_str());
    return unzip::kBadArchive;
  }
  const unzip::Unpacking unpacking{.archive = path,
                                   .dir = ".",
                                   .overwrite = options.overwrite,
                                   .shown = shown,
                                   .utf8_output = host::tty::OutputIsUtf8Terminal()};
  int status = unzip::ExtractArchive(unpacking, stdout);
  std::fflush(stdout);
  return status;
}
