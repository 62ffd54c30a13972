// What a request must show before the view answers it, apart from the network: the
// token of the URL, a Host header that names the server's own address (a page of
// another site whose name was made to point at 127.0.0.1 sends its own name), and for
// a change, an Origin of the server itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ozmira::view {

struct ListenAddress {
  std::string address;  // as given: "127.0.0.1", "::1", "0.0.0.0", "192.168.1.5"
  unsigned short port = 0;
  bool loopback = false;  // 127.0.0.0/8 or ::1: "localhost" names it too
  bool wildcard = false;  // every address of the machine: any address literal names it
};

// The address as the server binds it; nothing when it is no IPv4 or IPv6 literal.
std::optional<ListenAddress> ParseListenAddress(const std::string& address, unsigned short port);

// "127.0.0.1:8760" or "[::1]:8760": the host part of the server's URL.
std::string UrlHost(const ListenAddress& listen);

// Whether a Host header names the server: its address (or "localhost" for a loopback
// one, any address literal for a wildcard one) with its port. Names other than
// "localhost" are refused, whatever they resolve to.
bool HostNamesServer(std::string_view host, const ListenAddress& listen);

// Whether a change comes from the server's own page: the Origin is "http://" and the
// request's Host, and a Sec-Fetch-Site the browser sent says "same-origin".
bool SameOrigin(std::string_view origin, std::string_view host, std::string_view fetchSite);

// The value of `key` in the query of a request target ("/x?a=1&token=ab"), as sent.
std::optional<std::string_view> QueryValue(std::string_view target, std::string_view key);

// The target without its query.
std::string_view TargetPath(std::string_view target);

// Compares in a time that depends on the lengths only, so that a wrong token's answer
// does not tell how much of it was right.
bool SameSecret(std::string_view given, std::string_view secret);

}  // namespace ozmira::view
