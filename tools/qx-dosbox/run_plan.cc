/*
 * Converts between plain values for one run: directory listings to DOS paths, a StartRequest to
 * the start program's input, the user's configuration text to a UserConfig and on to DOSBox's
 * configuration, host variables to a DOS environment, and report bytes to an Outcome. The
 * functions share no changing state; SplitUserConfig comes before ComPortsOfConfig and ConfigText,
 * which both take its result. Trouble comes back as data (why, left_out, kNotRun), so the caller
 * has to look at those fields before it uses the rest.
 */
#include "tools/qx-dosbox/run_plan.h"

#include <algorithm>
#include <cstring>

#include "host/ascii.h"
#include "host/dos/start_program.h"
#include "host/terminal/cp437.h"
#include "tools/qx-dosbox/short_names.h"

namespace dosbox {

namespace {

std::string Trimmed(std::string_view line) {
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  size_t end = line.find_last_not_of(" \t\r");
  return std::string(line.substr(start, end - start + 1));
}

// The name of the section a line opens ("autoexec" for "[AutoExec]"), or "" for another line.
std::string SectionName(std::string_view line) {
  std::string t = Trimmed(line);
  // Text after the bracket is ignored, and "[]" gives an empty name, so it counts as an ordinary
  // line.
  if (t.size() < 2 || t.front() != '[' || t.find(']') == std::string::npos) return {};
  return host::LowerAscii(std::string_view(t).substr(1, t.find(']') - 1));
}

}  // namespace

DosPath DosPathOf(const std::vector<std::vector<std::string>>& listings,
                  const std::vector<std::string>& parts) {
  DosPath out;
  for (size_t i = 0; i < parts.size(); ++i) {
    // A part without a listing of its own counts as missing from an empty directory, so listings
    // may be shorter than parts.
    static const std::vector<std::string> kNone;
    const std::vector<std::string>& listing = i < listings.size() ? listings[i] : kNone;
    if (std::find(listing.begin(), listing.end(), parts[i]) == listing.end()) {
      // path may already hold the parts before this one, so why has to be looked at first; unnamed
      // stays npos, as renaming would not help here.
      out.why = "\"" + parts[i] + "\" is not in its directory";
      return out;
    }
    ShownName shown = ShownNameOf(listing, parts[i]);
    if (shown.name.empty()) {
      out.why = std::move(shown.why);
      out.unnamed = i;
      return out;
    }
    if (!out.path.empty()) out.path += '\\';
    out.path += shown.name;
  }
  return out;
}

namespace {

// A tail as a PSP holds it: its length, its characters, CR.
std::string PspTail(const std::string& text) {
  std::string tail = text.substr(0, host::kMaxCommandTail);
  return static_cast<char>(tail.size()) + tail + '\r';
}

}  // namespace

std::string RequestBytes(const StartRequest& request) {
  std::string out(1, request.drive);
  // The '\0' is appended as a character, a real NUL in the string. A lone NUL ends the directories
  // and later the residents, so an empty entry would end its list early.
  for (const std::string& dir : request.directories) out += dir + '\0';
  out += '\0';
  out += request.program + '\0';
  out += PspTail(request.tail);
  for (const Resident& r : request.residents) out += r.program + '\0' + PspTail(r.tail);
  out += '\0';
  // A record starts with its handle number, where 0 is possible, so this list ends with 0xff
  // instead of a NUL.
  for (const DeviceHandle& h : request.handles) {
    out += static_cast<char>(h.handle);
    out += h.device + '\0';
  }
  out += '\xff';
  out += static_cast<char>(request.drain_ports & 0x0f);
  return out;
}

UserConfig SplitUserConfig(std::string_view text) {
  UserConfig user;
  bool in_autoexec = false;
  while (!text.empty()) {
    // Without a further '\n' end is npos: substr takes the rest, all of it is removed, and a last
    // line without a line end still counts.
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string section = SectionName(line);
    if (!section.empty()) {
      // The [autoexec] line itself is dropped, because ConfigText writes its own; other section
      // lines fall through and are kept. Several [autoexec] sections join in their order.
      in_autoexec = section == "autoexec";
      if (in_autoexec) continue;
    }
    if (in_autoexec) {
      user.autoexec.emplace_back(line);
    } else {
      user.sections += std::string(line) + "\n";
    }
  }
  return user;
}

unsigned ComPortsOfConfig(const UserConfig& user) {
  unsigned ports = 0;
  std::string_view text = user.sections;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string line = host::LowerAscii(Trimmed(text.substr(0, end)));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const size_t eq = line.find('=');
    // Between the digit and '=' only blanks may stand: "serial1 = x" sets bit 0, "serial10=x" sets
    // none because of its "0". eq cannot be below 7, as the first seven characters have matched by
    // then.
    if (line.size() > 7 && line.compare(0, 6, "serial") == 0 && line[6] >= '1' && line[6] <= '4' &&
        eq != std::string::npos && Trimmed(line.substr(7, eq - 7)).empty()) {
      ports |= 1u << (line[6] - '1');
    }
  }
  return ports;
}

std::string ConfigText(const std::vector<Mount>& mounts, char own_drive, const UserConfig& user,
                       const std::string& own_sections) {
  std::string out =
      "# Written by qx-dosbox for one run; additions of your own go in the file named by\n"
      "# QX_DOSBOX_CONF.\n";
  out += kFixedSettings;
  out += own_sections;
  if (!user.sections.empty()) out += "# From QX_DOSBOX_CONF:\n" + user.sections;
  out += "[autoexec]\n@echo off\n";
  for (const Mount& m : mounts) out += std::string("mount ") + m.letter + " " + m.host_dir + "\n";
  for (const std::string& line : user.autoexec) out += line + "\n";
  // exit makes DOSBox leave once QXSTART returns, so lines added after it would not run.
  out += std::string(1, own_drive) + ":\ncls\nQXSTART\nexit\n";
  return out;
}

namespace {

// This host's own: its paths, its terminal and display, the suite's host settings.
bool HostsOwn(const std::string& name) {
  static const char* const kNames[] = {"PATH",   "COMSPEC", "HOME",   "TERM",    "PWD",
                                       "OLDPWD", "SHELL",   "TMPDIR", "DISPLAY", "WAYLAND_DISPLAY"};
  static const char* const kPrefixes[] = {"QX_", "XDG_", "SDL_", "LD_"};
  for (const char* n : kNames) {
    if (name == n) return true;
  }
  for (const char* p : kPrefixes) {
    if (name.compare(0, strlen(p), p) == 0) return true;
  }
  return false;
}

}  // namespace

DosEnvironment DosEnvironmentOf(const std::vector<std::string>& host_env) {
  DosEnvironment env;
  std::vector<std::string> names;
  for (const std::string& entry : host_env) {
    const size_t eq = entry.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    std::string name = entry.substr(0, eq);
    bool takes = true;
    for (char& c : name) {
      // Tested before upper-casing. A UTF-8 byte fails on either kind of char: negative where char
      // is signed, above 126 where it is not.
      takes = takes && c > ' ' && c < 127;
      c = host::UpperAscii(c);
    }
    std::string value;
    const char* why = nullptr;
    // The first reason that fits is the one told. Only accepted names are remembered, so of Foo=1
    // and FOO=2 DOS gets FOO=1.
    if (!takes) {
      why = "a name DOS does not take";
    } else if (HostsOwn(name)) {
      why = "this host's own";
    } else if (std::find(names.begin(), names.end(), name) != names.end()) {
      why = "its name upper-cased is another's";
    } else if (!host::Utf8ToCp437(std::string_view(entry).substr(eq + 1), value)) {
      why = "not PC characters";
    } else if (env.bytes.size() + name.size() + value.size() + 2 > kMaxDosEnvironment) {
      // The 2 counted above are the '=' and the closing NUL. The loop goes on, so a shorter entry
      // may still fit.
      why = "no room left in DOS's 32 KB";
    }
    if (why != nullptr) {
      env.left_out.push_back(entry.substr(0, eq) + " (" + why + ")");
      continue;
    }
    names.push_back(name);
    env.bytes += name + "=" + value + '\0';
  }
  return env;
}

Outcome ReadOutcome(std::string_view bytes) {
  Outcome o;
  if (bytes.size() < 3) return o;
  // Through unsigned char, 0xc8 reads as 200 and not as -56.
  const int first = static_cast<unsigned char>(bytes[1]);
  const int second = static_cast<unsigned char>(bytes[2]);
  switch (bytes[0]) {
    case 'S':
      o.kind = Outcome::Kind::kStarted;
      break;
    case 'E':
      o.kind = Outcome::Kind::kEnded;
      o.code = first;
      o.how = second;
      break;
    case 'D':
    case 'V':
    case 'X':
    case 'R':
    case 'T':
      o.kind = Outcome::Kind::kFailed;
      o.stage = bytes[0];
      o.code = first;
      break;
    // An unknown letter leaves kNotRun, as a report shorter than three bytes does.
    default:
      break;
  }
  return o;
}

}  // namespace dosbox
