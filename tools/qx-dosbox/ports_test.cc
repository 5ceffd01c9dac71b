/*
 * Checks the port settings from single strings up to the whole environment. Two tables drive
 * ParseRoute, one with settings that must give a route and one with settings that must be refused
 * with an exact message. The last test sets the seven QX_ variables and compares ReadPortRoutes
 * with both forms of ComPortsTaken, so that the mask from the routes and the mask from the
 * environment agree.
 */
#include "tools/qx-dosbox/ports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/testing/scoped_env.h"

namespace dosbox {
namespace {

using host::testing::ScopedEnv;

TEST(PortRoute, EachKindOfSetting) {
  // tcp_port is 0 for the kinds that have none, which shows that the route's default is left
  // alone.
  struct Case {
    const char* port;
    const char* setting;
    PortRoute::Kind kind;
    const char* target;
    int tcp_port;
  };
  // The IPv6 case must lose its brackets, and port 1 is the lowest allowed. An empty queue is
  // valid after lp:, while the other kinds need something after their prefix.
  const Case cases[] = {
      {"LPT1", "tcp:printer.shop:9100", PortRoute::Kind::kTcp, "printer.shop", 9100},
      {"LPT2", "tcp:10.0.0.7:1", PortRoute::Kind::kTcp, "10.0.0.7", 1},
      {"COM1", "tcp:[::1]:9100", PortRoute::Kind::kTcp, "::1", 9100},
      {"LPT1", "lp:Zebra_GK420", PortRoute::Kind::kLp, "Zebra_GK420", 0},
      {"LPT3", "lp:", PortRoute::Kind::kLp, "", 0},
      {"LPT1", "file:/dev/usb/lp0", PortRoute::Kind::kFile, "/dev/usb/lp0", 0},
      {"COM2", "file:/srv/labels/out.prn", PortRoute::Kind::kFile, "/srv/labels/out.prn", 0},
      {"COM4", "serial:/dev/ttyUSB0", PortRoute::Kind::kSerial, "/dev/ttyUSB0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    PortRoute r;
    std::string why;
    ASSERT_TRUE(ParseRoute(c.port, c.setting, r, why)) << why;
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.target, c.target);
    EXPECT_EQ(r.tcp_port, c.tcp_port);
    EXPECT_EQ(r.setting, c.setting);
  }
}

TEST(PortRoute, SettingsThatLeadNowhereSayWhy) {
  struct Case {
    const char* port;
    const char* setting;
    const char* why;
  };
  // 0 and 65536 lie just outside the port range on either side. The last two cases have no known
  // prefix, and serial:DEVICE is offered only to the COM port.
  const Case cases[] = {
      {"LPT1", "tcp:printer", "tcp: takes HOST:PORT (tcp:printer:9100)"},
      {"LPT1", "tcp::9100", "tcp: takes HOST:PORT (tcp:printer:9100)"},
      {"LPT1", "tcp:printer:0", "the port 0 is no TCP port (1 to 65535)"},
      {"LPT1", "tcp:printer:65536", "the port 65536 is no TCP port (1 to 65535)"},
      {"LPT1", "tcp:printer:91x", "the port 91x is no TCP port (1 to 65535)"},
      {"LPT1", "file:out.prn", "the path after file: must be absolute"},
      {"LPT1", "serial:/dev/ttyS0", "serial: leads COM ports only"},
      {"COM1", "serial:", "the path after serial: must be absolute"},
      {"LPT1", "lp:-o raw", "a queue's name does not start with -"},
      {"LPT1", "/dev/usb/lp0", "it takes tcp:HOST:PORT, lp:QUEUE, file:PATH"},
      {"COM1", "9100", "it takes tcp:HOST:PORT, lp:QUEUE, file:PATH or serial:DEVICE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    PortRoute r;
    std::string why;
    EXPECT_FALSE(ParseRoute(c.port, c.setting, r, why));
    // The text is compared whole, so changing a message in ParseRoute means changing it here too.
    EXPECT_EQ(why, c.why);
  }
}

TEST(PortRoutes, TheSetPortsFromTheEnvironmentAndTheComPortsTheyTake) {
  // The seven variables are all given a state here, so settings in the environment of whoever runs
  // the test cannot leak in. LPT3 is set but empty and must count as unset.
  ScopedEnv lpt1("QX_LPT1", nullptr), lpt2("QX_LPT2", "lp:labels"), lpt3("QX_LPT3", ""),
      com1("QX_COM1", nullptr), com2("QX_COM2", nullptr), com3("QX_COM3", "file:/tmp/x"),
      com4("QX_COM4", nullptr);
  std::vector<PortRoute> routes;
  std::string why;
  ASSERT_TRUE(ReadPortRoutes(routes, why)) << why;
  ASSERT_EQ(routes.size(), 2u);
  // Routes come in the order of kPortNames, so LPT2 stands before COM3.
  EXPECT_EQ(routes[0].port, "LPT2");
  EXPECT_EQ(routes[1].port, "COM3");
  EXPECT_EQ(routes[1].Number(), 3);
  // COM3 is bit 2, hence 4; LPT2 is in the list but leaves no bit.
  EXPECT_EQ(ComPortsTaken(routes), 0x4u);
  EXPECT_EQ(ComPortsTaken(), 0x4u);
  // A setting that cannot be read stops the run, and still takes its COM port.
  ScopedEnv bad("QX_COM1", "tcp:nowhere");
  EXPECT_FALSE(ReadPortRoutes(routes, why));
  EXPECT_EQ(why, "QX_COM1=tcp:nowhere leads nowhere: tcp: takes HOST:PORT (tcp:printer:9100)");
  // Bit 0 for the unreadable COM1 joins bit 2 for COM3, 1 + 4 = 5, because this form does not
  // parse the setting.
  EXPECT_EQ(ComPortsTaken(), 0x5u);
}

}  // namespace
}  // namespace dosbox
