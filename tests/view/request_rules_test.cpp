// The checks that `ozmira view` makes of every request before it answers: the Host
// header against the address it listens on, the Origin of a change, the token.
#include <gtest/gtest.h>

#include "tools/view/RequestRules.h"

namespace ozmira::view {
namespace {

// EXPECT_TRUE lets the test go on after a failed parse, so value_or supplies a default address
// instead of reading an empty optional. The default port is the one that the Host rows below
// carry.
ListenAddress Listening(const char* address, unsigned short port = 8760) {
  std::optional<ListenAddress> listen = ParseListenAddress(address, port);
  EXPECT_TRUE(listen) << address;
  return listen.value_or(ListenAddress{});
}

TEST(ViewRequestRules, HostMustNameTheServer) {
  struct Case {
    const char* listen;
    const char* host;
    bool allowed;
  } cases[] = {
      {"127.0.0.1", "127.0.0.1:8760", true},
      {"127.0.0.1", "localhost:8760", true},
      {"127.0.0.1", "LocalHost:8760", true},
      {"127.0.0.1", "127.0.0.1:8761", false},  // another server's port
      {"127.0.0.1", "127.0.0.1", false},       // port 80
      {"127.0.0.1", "127.0.0.2:8760", false},
      {"127.0.0.1", "attacker.example:8760", false},  // a rebound name
      {"127.0.0.1", "localhost.attacker.example:8760", false},
      {"127.0.0.1", "127.0.0.1.nip.io:8760", false},
      {"127.0.0.1", "", false},
      {"127.0.0.1", ":8760", false},
      {"127.0.0.1", "127.0.0.1:8760x", false},
      {"127.0.0.1", "127.0.0.1:08760x", false},
      {"127.0.0.1", "[::1]:8760", false},
      {"::1", "[::1]:8760", true},
      {"::1", "localhost:8760", true},
      {"::1", "[::1:8760", false},
      {"::1", "::1:8760", false},
      {"192.168.1.5", "192.168.1.5:8760", true},
      {"192.168.1.5", "localhost:8760", false},  // not what it listens on
      {"0.0.0.0", "10.0.0.7:8760", true},        // any address literal of the machine
      {"0.0.0.0", "localhost:8760", false},
      {"0.0.0.0", "printer.lan:8760", false},
      {"0.0.0.0", "[fe80::1]:8760", false},
      {"::", "[fe80::1]:8760", true},
      {"::", "127.0.0.1:8760", true},  // an IPv4 client of the dual-stack socket
      {"::", "localhost:8760", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HostNamesServer(c.host, Listening(c.listen)), c.allowed)
        << "listening on " << c.listen << ", Host " << c.host;
}

// Names are refused, even localhost, and so are an octet above 255 and the three-part IPv4
// shorthand that some C library parsers take.
TEST(ViewRequestRules, ListenAddressesAreLiterals) {
  EXPECT_FALSE(ParseListenAddress("localhost", 1));
  EXPECT_FALSE(ParseListenAddress("example.org", 1));
  EXPECT_FALSE(ParseListenAddress("256.0.0.1", 1));
  EXPECT_FALSE(ParseListenAddress("1.2.3", 1));
  // In order: a port in the address, a second "::", nine groups, a group of five digits, three
  // colons, a lone colon at the end, a zone suffix, and an embedded IPv4 address with three parts.
  for (const char* wrong : {"127.0.0.1:80", "::1::", "1:2:3:4:5:6:7:8:9",
                            "12345::", ":::", "1:", "fe80::1%eth0", "::ffff:1.2.3"})
    EXPECT_FALSE(ParseListenAddress(wrong, 1)) << wrong;
  for (const char* right : {"::", "::1", "fe80::1", "1:2:3:4:5:6:7:8", "::ffff:127.0.0.1", "1::"})
    EXPECT_TRUE(ParseListenAddress(right, 1)) << right;
  EXPECT_TRUE(Listening("127.9.9.9").loopback);
  EXPECT_FALSE(Listening("10.0.0.1").loopback);
  // An IPv6 address needs the brackets, or its own colons would run into the one before the port.
  EXPECT_EQ(UrlHost(Listening("::1", 9)), "[::1]:9");
  EXPECT_EQ(UrlHost(Listening("127.0.0.1", 9)), "127.0.0.1:9");
}

// The arguments are the Origin, the Host and a fetch-site value as browsers send in
// Sec-Fetch-Site. An empty third argument leaves the decision to the Origin; a value other than
// same-origin refuses even a matching one.
TEST(ViewRequestRules, ChangesOnlyFromTheServersOwnOrigin) {
  EXPECT_TRUE(SameOrigin("http://127.0.0.1:8760", "127.0.0.1:8760", ""));
  EXPECT_TRUE(SameOrigin("http://127.0.0.1:8760", "127.0.0.1:8760", "same-origin"));
  EXPECT_FALSE(SameOrigin("http://127.0.0.1:8760", "127.0.0.1:8760", "same-site"));
  EXPECT_FALSE(SameOrigin("http://127.0.0.1:8760", "127.0.0.1:8760", "cross-site"));
  EXPECT_FALSE(SameOrigin("", "127.0.0.1:8760", ""));
  // Browsers send the literal text "null" for an opaque origin, such as a sandboxed page.
  EXPECT_FALSE(SameOrigin("null", "127.0.0.1:8760", ""));
  EXPECT_FALSE(SameOrigin("http://127.0.0.1:8761", "127.0.0.1:8760", ""));
  EXPECT_FALSE(SameOrigin("https://127.0.0.1:8760", "127.0.0.1:8760", ""));
  // The Origin is compared to its end, so one that merely begins with the server's own does not
  // pass.
  EXPECT_FALSE(SameOrigin("http://127.0.0.1:8760.attacker.example", "127.0.0.1:8760", ""));
}

TEST(ViewRequestRules, TokenFromTheQuery) {
  EXPECT_EQ(QueryValue("/?token=ab12", "token"), "ab12");
  EXPECT_EQ(QueryValue("/api/x?a=1&token=ab12&b=2", "token"), "ab12");
  // The parameter's name must match whole, and only after the "?"; a name without "=" gives
  // nullopt, not an empty value.
  EXPECT_EQ(QueryValue("/?xtoken=ab12", "token"), std::nullopt);
  EXPECT_EQ(QueryValue("/token=ab12", "token"), std::nullopt);
  EXPECT_EQ(QueryValue("/?token", "token"), std::nullopt);
  EXPECT_EQ(TargetPath("/api/state?token=1"), "/api/state");
  EXPECT_TRUE(SameSecret("ab12", "ab12"));
  EXPECT_FALSE(SameSecret("ab13", "ab12"));
  EXPECT_FALSE(SameSecret("ab1", "ab12"));
  EXPECT_FALSE(SameSecret("", ""));  // no token is never the token
}

}  // namespace
}  // namespace ozmira::view
