/*
 * Turns the port settings of the environment into routes and works out which COM ports they
 * occupy. ReadPortRoutes reads a setting per port and hands it to ParseRoute, which picks the kind
 * by prefix and leaves HOST:PORT to ParseTcp. A parser that fails gives only the reason;
 * ReadPortRoutes puts the variable and its value in front. Nothing is opened or connected here, so
 * a route that parses may still lead to something that is not there.
 */
#include "tools/qx-dosbox/ports.h"

#include "tools/qx-dosbox/emulator.h"

namespace dosbox {

namespace {

bool Starts(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool ParseTcp(std::string_view where, PortRoute& route, std::string& why) {
  // The last colon separates the port, so the colons within an IPv6 address stay in the host:
  // "[::1]:9100" gives "[::1]" and "9100", and the brackets are then taken off.
  const size_t colon = where.rfind(':');
  if (colon == std::string_view::npos || colon == 0) {
    why = "tcp: takes HOST:PORT (tcp:printer:9100)";
    return false;
  }
  std::string_view host = where.substr(0, colon), number = where.substr(colon + 1);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  int port = 0;
  for (char c : number) {
    // The range is tested before each further digit, so port stays at most 65535 * 10 + 9 and
    // cannot overflow however long the number is. 65536 itself leaves the loop and is refused
    // below.
    if (c < '0' || c > '9' || port > 65535) {
      port = -1;
      break;
    }
    port = port * 10 + (c - '0');
  }
  if (number.empty() || port <= 0 || port > 65535) {
    why = "the port " + std::string(number) + " is no TCP port (1 to 65535)";
    return false;
  }
  route.target = std::string(host);
  route.tcp_port = port;
  return true;
}

}  // namespace

bool ParseRoute(const std::string& port, std::string_view setting, PortRoute& route,
                std::string& why) {
  // The route starts afresh, and its port is set before the kinds are tried because IsCom reads
  // it. After a failure the route may be partly filled and must not be used.
  route = PortRoute{};
  route.port = port;
  route.setting = std::string(setting);
  if (Starts(setting, "tcp:")) {
    route.kind = PortRoute::Kind::kTcp;
    return ParseTcp(setting.substr(4), route, why);
  }
  std::string_view rest;
  if (Starts(setting, "lp:")) {
    route.kind = PortRoute::Kind::kLp;
    rest = setting.substr(3);
    // A name with a leading dash could be taken for an option by a command that is given it.
    if (!rest.empty() && rest.front() == '-') {
      why = "a queue's name does not start with -";
      return false;
    }
    route.target = std::string(rest);
    return true;
  }
  if (Starts(setting, "file:")) {
    route.kind = PortRoute::Kind::kFile;
    rest = setting.substr(5);
  } else if (Starts(setting, "serial:")) {
    route.kind = PortRoute::Kind::kSerial;
    rest = setting.substr(7);
    if (!route.IsCom()) {
      why = "serial: leads COM ports only";
      return false;
    }
  } else {
    why = "it takes tcp:HOST:PORT, lp:QUEUE, file:PATH" +
          std::string(route.IsCom() ? " or serial:DEVICE" : "");
    return false;
  }
  // Shared by file: and serial:. The message takes the prefix from the setting itself, so
  // "file:out.prn" is answered with "the path after file: must be absolute".
  if (rest.empty() || rest.front() != '/') {
    why = "the path after " + std::string(setting.substr(0, setting.find(':') + 1)) +
          " must be absolute";
    return false;
  }
  route.target = std::string(rest);
  return true;
}

bool ReadPortRoutes(std::vector<PortRoute>& routes, std::string& why) {
  routes.clear();
  for (const char* port : kPortNames) {
    const std::string name = std::string("QX_") + port;
    const std::string setting = Setting(name.c_str());
    // An empty setting counts as unset, and its port gets no route.
    if (setting.empty()) continue;
    PortRoute route;
    std::string reason;
    // The first setting that cannot be read ends the loop; routes then holds only the ports before
    // it.
    if (!ParseRoute(port, setting, route, reason)) {
      why = name + "=" + setting + " leads nowhere: " + reason;
      return false;
    }
    routes.push_back(std::move(route));
  }
  return true;
}

unsigned ComPortsTaken(const std::vector<PortRoute>& routes) {
  unsigned taken = 0;
  for (const PortRoute& r : routes) {
    // COM1 is bit 0, so COM1 and COM3 together give 1 + 4 = 5. LPT ports add nothing.
    if (r.IsCom()) taken |= 1u << (r.Number() - 1);
  }
  return taken;
}

// Looks only at whether a setting is there and never parses it.
unsigned ComPortsTaken() {
  unsigned taken = 0;
  for (int n = 1; n <= 4; ++n) {
    const std::string name = "QX_COM" + std::to_string(n);
    if (!Setting(name.c_str()).empty()) taken |= 1u << (n - 1);
  }
  return taken;
}

std::string NullModemSetting(int com, int tcp_port) {
  return "serial" + std::to_string(com) +
         "=nullmodem server:127.0.0.1 port:" + std::to_string(tcp_port) +
         " transparent:1 txdelay:0";
}

}  // namespace dosbox
