// Where each DOS port leads on the host: QX_LPT1 to QX_LPT3 and QX_COM1 to QX_COM4, as
// tcp:HOST:PORT, lp:QUEUE, file:PATH or (COM ports) serial:DEVICE. An unset port prints nowhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dosbox {

/// Every port a setting can lead somewhere, in the order they are read and listed.
inline constexpr const char* kPortNames[] = {"LPT1", "LPT2", "LPT3", "COM1",
                                             "COM2", "COM3", "COM4"};

/// One port that a setting leads somewhere.
struct PortRoute {
  enum class Kind { kTcp, kLp, kFile, kSerial };
  std::string port;     // "LPT1" ... "LPT3", "COM1" ... "COM4"
  std::string setting;  // as written, for messages: "tcp:printer:9100"
  Kind kind = Kind::kFile;
  std::string target;  // tcp: the host; lp: the queue ("" the default); file, serial: the path
  int tcp_port = 0;

  bool IsCom() const { return port.compare(0, 3, "COM") == 0; }
  /// The port's number: 1 for LPT1 and COM1.
  int Number() const { return port.back() - '0'; }
};

/// The route a setting names for a port; false, with why, for a setting that names none.
bool ParseRoute(const std::string& port, std::string_view setting, PortRoute& route,
                std::string& why);

/// Every port whose setting is set (QX_LPTn, QX_COMn), LPT1 first; false, with why, when one
/// cannot be read.
bool ReadPortRoutes(std::vector<PortRoute>& routes, std::string& why);

/// The COM ports the settings take, bit 0 for COM1: a resident feature of ours that needs a
/// COM port takes one of the others.
unsigned ComPortsTaken(const std::vector<PortRoute>& routes);
/// The same from the environment: a port whose setting cannot be read counts as taken.
unsigned ComPortsTaken();

/// DOSBox's setting (no line end) that makes COM port `com` a null modem to our listener on
/// 127.0.0.1 at `tcp_port`, passing every byte as it is and at once.
std::string NullModemSetting(int com, int tcp_port);

}  // namespace dosbox
