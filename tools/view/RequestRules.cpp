/*
 * Decides from text alone whether a request may be answered; nothing here resolves names or
 * touches a socket. ParseListenAddress first turns the server's address into a ListenAddress,
 * against which HostNamesServer later holds each Host header. QueryValue and SameSecret serve the
 * token check, and SameOrigin the check of a change. The parsers refuse whatever they cannot read
 * in full, and the string views they return point into the caller's text, which must outlive them.
 */
#include "tools/view/RequestRules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "include/ozmira/detail/ascii_case.hpp"

namespace ozmira::view {
namespace {

std::optional<unsigned> Number(std::string_view text, unsigned highest) {
  unsigned value = 0;
  // Five characters are enough for 65535 and too few to overflow `value`. from_chars takes no sign
  // or space for an unsigned number, and the test of `end` below refuses trailing text.
  if (text.empty() || text.size() > 5) return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > highest)
    return std::nullopt;
  return value;
}

bool Ipv4Literal(std::string_view text) {
  int parts = 0;
  for (std::size_t start = 0;; ++parts) {
    std::size_t dot = text.find('.', start);
    std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (part.size() > 3 || !Number(part, 255)) return false;
    if (dot == std::string_view::npos) return parts == 3;
    start = dot + 1;
  }
}

// Groups of one to four hex digits between colons, the last of them perhaps an IPv4
// address (two groups' worth); how many, or nothing when `text` is no such list.
std::optional<int> HexGroups(std::string_view text, bool lastMayBeIpv4) {
  // The side of a "::" with nothing on it, as before "::1", has no groups and is valid.
  if (text.empty()) return 0;
  int groups = 0;
  for (std::size_t start = 0;;) {
    const std::size_t colon = text.find(':', start);
    const std::string_view group = text.substr(start, colon - start);
    if (colon == std::string_view::npos && lastMayBeIpv4 && Ipv4Literal(group)) return groups + 2;
    if (group.empty() || group.size() > 4 || !std::all_of(group.begin(), group.end(), [](char c) {
          return std::isxdigit(static_cast<unsigned char>(c));
        }))
      return std::nullopt;
    ++groups;
    if (colon == std::string_view::npos) return groups;
    start = colon + 1;
  }
}

// Eight groups, or fewer with one "::" in place of the rest ("::1", "fe80::1",
// "::ffff:127.0.0.1"); no zone ("%eth0").
bool Ipv6Literal(std::string_view text) {
  const std::size_t gap = text.find("::");
  if (gap == std::string_view::npos) {
    const std::optional<int> groups = HexGroups(text, true);
    return groups && *groups == 8;
  }
  // An IPv4 tail may only end the whole address, so it is not allowed before the gap. A second
  // "::" leaves an empty group in the text after the first, which HexGroups refuses. The sum must
  // stay below eight because the gap stands for at least one group.
  const std::optional<int> before = HexGroups(text.substr(0, gap), false);
  const std::optional<int> after = HexGroups(text.substr(gap + 2), true);
  return before && after && *before + *after < 8;
}

struct HostParts {
  std::string_view name;  // without the brackets of an IPv6 literal
  // What a Host header without a port means for http.
  unsigned port = 80;
  bool bracketed = false;
};

// "[::1]:8760" gives the name "::1" and port 8760. An IPv6 address without brackets is refused:
// "fe80::1" is cut at its first colon, and ":1" is no port. A colon with no number after it is
// refused too.
std::optional<HostParts> SplitHost(std::string_view host) {
  HostParts parts;
  std::string_view rest;
  if (!host.empty() && host.front() == '[') {
    std::size_t close = host.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    parts.name = host.substr(1, close - 1);
    parts.bracketed = true;
    rest = host.substr(close + 1);
  } else {
    std::size_t colon = host.find(':');
    parts.name = host.substr(0, colon);
    rest = colon == std::string_view::npos ? "" : host.substr(colon);
  }
  if (!rest.empty()) {
    if (rest.front() != ':') return std::nullopt;
    std::optional<unsigned> port = Number(rest.substr(1), 65535);
    if (!port) return std::nullopt;
    parts.port = *port;
  }
  if (parts.name.empty()) return std::nullopt;
  return parts;
}

}  // namespace

std::optional<ListenAddress> ParseListenAddress(const std::string& address, unsigned short port) {
  ListenAddress listen{address, port};
  if (Ipv4Literal(address)) {
    // The prefix is enough only because the text is known to be an IPv4 literal; a host name could
    // begin the same way.
    listen.loopback = address.rfind("127.", 0) == 0;
    listen.wildcard = address == "0.0.0.0";
  } else if (Ipv6Literal(address)) {
    listen.loopback = address == "::1";
    listen.wildcard = address == "::";
  } else {
    return std::nullopt;
  }
  return listen;
}

// An IPv6 address needs the brackets, or its own colons could not be told from the one before the
// port.
std::string UrlHost(const ListenAddress& listen) {
  const bool v6 = listen.address.find(':') != std::string::npos;
  return (v6 ? "[" + listen.address + "]" : listen.address) + ":" + std::to_string(listen.port);
}

bool HostNamesServer(std::string_view host, const ListenAddress& listen) {
  std::optional<HostParts> parts = SplitHost(host);
  // `listen.port` must be the port really bound; Server::Listen stores it after binding, so a
  // requested port 0 works too.
  if (!parts || parts->port != listen.port) return false;
  const bool v6Listen = listen.address.find(':') != std::string::npos;
  if (!parts->bracketed && detail::SameIgnoringAsciiCase(parts->name, "localhost"))
    return listen.loopback;
  // From here on only literals pass, each in its own form: IPv6 in brackets, IPv4 without.
  if (parts->bracketed ? !Ipv6Literal(parts->name) : !Ipv4Literal(parts->name)) return false;
  // "::" takes IPv4 clients too (the server makes it dual-stack), which name it by an
  // IPv4 address.
  if (listen.wildcard) return parts->bracketed == v6Listen || v6Listen;
  return parts->bracketed == v6Listen && detail::SameIgnoringAsciiCase(parts->name, listen.address);
}

bool SameOrigin(std::string_view origin, std::string_view host, std::string_view fetchSite) {
  constexpr std::string_view kScheme = "http://";
  if (!fetchSite.empty() && fetchSite != "same-origin") return false;
  // The sizes are compared first, so the origin is known to be longer than the scheme and the last
  // substr cannot throw.
  return origin.size() == kScheme.size() + host.size() &&
         origin.substr(0, kScheme.size()) == kScheme &&
         detail::SameIgnoringAsciiCase(origin.substr(kScheme.size()), host);
}

// The first pair with the key wins, and one without "=" is passed over. Nothing is
// percent-decoded. "token=" gives an empty value, which is not the same as nothing.
std::optional<std::string_view> QueryValue(std::string_view target, std::string_view key) {
  std::size_t question = target.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == key)
      return pair.substr(equals + 1);
    if (amp == std::string_view::npos) break;
    query = query.substr(amp + 1);
  }
  return std::nullopt;
}

std::string_view TargetPath(std::string_view target) { return target.substr(0, target.find('?')); }

bool SameSecret(std::string_view given, std::string_view secret) {
  // An empty secret matches nothing, not even an empty token.
  if (given.size() != secret.size() || secret.empty()) return false;
  // Gathers the differing bits of every byte and stays 0 only when all are equal. Leaving the loop
  // at the first difference would make the time depend on the contents.
  unsigned char difference = 0;
  for (std::size_t i = 0; i < secret.size(); ++i)
    difference |= static_cast<unsigned char>(given[i] ^ secret[i]);
  return difference == 0;
}

}  // namespace ozmira::view
