#include "tools/view/Server.h"

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdint>
#include <list>
#include <optional>
#include <utility>

#include "tools/view/PageFiles.h"
#include "tools/view/RequestRules.h"

namespace ozmira::view {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// Sent with every answer. The page runs only its own script and style, talks only to
// its server, and is shown in no other site's frame; no answer may be read by another
// origin, and none names the page it came from.
constexpr std::pair<const char*, const char*> kSecurityHeaders[] = {
    {"Content-Security-Policy",
     "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
     "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
    {"X-Content-Type-Options", "nosniff"},
    {"X-Frame-Options", "DENY"},
    {"Referrer-Policy", "no-referrer"},
    {"Cross-Origin-Opener-Policy", "same-origin"},
    {"Cross-Origin-Resource-Policy", "same-origin"},
    {"Cache-Control", "no-store"},
};

// What a refused page is told; the connection closes after it.
constexpr char kBusy[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

constexpr int kStreamSendBuffer = 16384;

std::string_view ContentType(std::string_view path) {
  auto endsWith = [&](std::string_view end) {
    return path.size() >= end.size() && path.substr(path.size() - end.size()) == end;
  };
  if (endsWith(".html")) return "text/html; charset=utf-8";
  if (endsWith(".js")) return "text/javascript; charset=utf-8";
  if (endsWith(".css")) return "text/css; charset=utf-8";
  if (endsWith(".svg")) return "image/svg+xml";
  return "application/octet-stream";
}

const PageFile* FindPage(std::string_view path) {
  for (const PageFile& file : PageFiles())
    if (file.path == path) return &file;
  return nullptr;
}

std::string JsonText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

Response MakeResponse(http::status status, std::string_view type, std::string body,
                      unsigned version, bool keepAlive) {
  Response response{status, version};
  for (const auto& [name, value] : kSecurityHeaders) response.set(name, value);
  response.set(http::field::content_type, type);
  response.keep_alive(keepAlive);
  response.body() = std::move(body);
  response.prepare_payload();
  return response;
}

// One event of the stream per line of the state.
std::string EventMessage(std::string_view state) {
  std::string message;
  while (!state.empty()) {
    std::size_t end = state.find('\n');
    message += "data: ";
    message += state.substr(0, end);
    message += '\n';
    if (end == std::string_view::npos) break;
    state.remove_prefix(end + 1);
  }
  return message + "\n";
}

}  // namespace

struct Server::Impl {
  Impl(ServerOptions o, DeviceCalls c) : options(std::move(o)), calls(std::move(c)) {}

  void Accept();
  void Admit(tcp::socket socket);
  void Broadcast(std::string state);
  void Shutdown();

  ServerOptions options;
  DeviceCalls calls;
  ListenAddress listen;
  // Oldest first. Declared before the io_context, whose end destroys the connections
  // still waiting there: each takes itself off this list.
  std::list<Connection*> connections;
  std::string state;                           // the latest state, for /api/state
  std::shared_ptr<const std::string> message;  // and as a message of the event stream
  std::uint64_t sequence = 0;                  // how many states there were
  bool stopping = false;
  net::io_context ioc{1};
  tcp::acceptor acceptor{ioc};
  net::steady_timer acceptRetry{ioc};
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Server::Impl& server, tcp::socket socket)
      : server_(server), stream_(std::move(socket)) {
    place_ = server_.connections.insert(server_.connections.end(), this);
  }
  ~Connection() { server_.connections.erase(place_); }

  void Start() { ReadRequest(); }
  // When the clients are too many, the first to go are the connections that have not
  // shown the token (waiting for their first request, or refused), then any that is not
  // an event stream; a page's stream is never pushed out.
  bool Authenticated() const { return authenticated_; }
  bool Stream() const { return streaming_; }
  bool Closed() const { return closed_; }
  void Close() {
    closed_ = true;
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }
  // Sends an event stream the latest state, unless it is busy with an older one.
  void Pump();

 private:
  void ReadRequest();
  void OnRequest(beast::error_code error, std::size_t bytes);
  void Handle(const Request& request);
  void Call(DeviceCall call, unsigned version, bool keepAlive);
  void Send(Response response);
  void Refuse(http::status status, std::string_view why, unsigned version = 11);
  void CloseAfterReading();
  void CloseAtOnce();
  void StartStream();
  void WatchForClose();

  Server::Impl& server_;
  std::list<Connection*>::iterator place_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<Response> response_;
  bool authenticated_ = false, closed_ = false, streaming_ = false, writing_ = false;
  bool refused_ = false;  // the answer being sent is a refusal
  bool cut_ = false;      // of a request too large to be read whole
  std::uint64_t sent_ = 0;
  char sink_[512];
};

void Connection::ReadRequest() {
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(server_.options.maxHeaderBytes));
  parser_->body_limit(server_.options.maxBodyBytes);
  stream_.expires_after(server_.options.requestTime);
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                     self->OnRequest(error, bytes);
                   });
}

void Connection::OnRequest(beast::error_code error, std::size_t bytes) {
  // The parser's own count leaves some of the head out: the limit holds for all of it,
  // from the request line to the blank line, exactly (a chunked body's framing counts).
  if (!error &&
      bytes - std::min(bytes, parser_->get().body().size()) > server_.options.maxHeaderBytes)
    error = http::error::header_limit;
  cut_ = error == http::error::header_limit || error == http::error::body_limit;
  if (error == http::error::header_limit)
    return Refuse(http::status::request_header_fields_too_large, "the request header is too large");
  if (error == http::error::body_limit)
    return Refuse(http::status::payload_too_large, "the request body is too large");
  if (error) return Close();  // the page went, was too slow, or sent no HTTP
  Handle(parser_->get());
}

void Connection::Handle(const Request& request) {
  const ServerOptions& options = server_.options;
  const unsigned version = request.version();
  // Two of them would leave it to each reader which one counts.
  if (request.count(http::field::host) > 1 || request.count(http::field::origin) > 1)
    return Refuse(http::status::bad_request, "one Host and at most one Origin header", version);
  const std::string_view host = request[http::field::host];
  if (!HostNamesServer(host, server_.listen))
    return Refuse(http::status::forbidden,
                  "the Host header must name the address the view listens on", version);
  const std::string_view target = request.target();
  const std::optional<std::string_view> token = QueryValue(target, "token");
  if (!token || !SameSecret(*token, options.token))
    return Refuse(http::status::forbidden, "wrong or missing token", version);
  authenticated_ = true;

  const std::string_view path = TargetPath(target);
  const bool get = request.method() == http::verb::get;
  const bool post = request.method() == http::verb::post;
  if (path.substr(0, 5) == "/api/") {
    const std::string name(path.substr(5));
    const bool device = name == "info" || name == "image" || name == "settings";
    if (get && name == "events") return StartStream();
    if (get && name == "state")
      return server_.state.empty()
                 ? Refuse(http::status::service_unavailable, "no state yet", version)
                 : Send(MakeResponse(http::status::ok, "application/json", server_.state, version,
                                     request.keep_alive()));
    if (get && device) return Call({"GET", name, ""}, version, request.keep_alive());
    if (post && name == "settings") {
      if (!options.allowChanges)
        return Refuse(http::status::forbidden,
                      "changes are off: start ozmira view with --allow-changes", version);
      if (!SameOrigin(request[http::field::origin], host, request["Sec-Fetch-Site"]))
        return Refuse(http::status::forbidden, "a change must come from the view's own page",
                      version);
      if (request[http::field::content_type].substr(0, 16) != "application/json")
        return Refuse(http::status::unsupported_media_type, "a change is sent as JSON", version);
      return Call({"POST", name, request.body()}, version, request.keep_alive());
    }
    return Refuse(device || name == "events" || name == "state" ? http::status::method_not_allowed
                                                                : http::status::not_found,
                  "no such call", version);
  }
  if (!get) return Refuse(http::status::method_not_allowed, "the page is only read", version);
  const std::string_view file = path == "/" ? "/index.html" : path;
  const PageFile* page = FindPage(file);
  if (!page) return Refuse(http::status::not_found, "no such file", version);
  std::string body(page->bytes);
  // The page's own links carry the token, which is hex, to its script and style.
  for (std::size_t at; (at = body.find("{{TOKEN}}")) != std::string::npos;)
    body.replace(at, 9, options.token);
  Send(MakeResponse(http::status::ok, ContentType(file), std::move(body), version,
                    request.keep_alive()));
}

void Connection::Call(DeviceCall call, unsigned version, bool keepAlive) {
  if (!server_.calls) return Refuse(http::status::service_unavailable, "no device", version);
  net::io_context& ioc = server_.ioc;
  // The answer comes on the caller's thread: it hands the connection back to the
  // server's thread, so that the connection never ends on another.
  server_.calls(
      std::move(call), [self = shared_from_this(), &ioc, version, keepAlive](Reply reply) mutable {
        net::post(
            ioc, [self = std::move(self), reply = std::move(reply), version, keepAlive]() mutable {
              if (self->closed_) return;
              self->Send(MakeResponse(static_cast<http::status>(reply.status), "application/json",
                                      std::move(reply.body), version, keepAlive));
            });
      });
}

void Connection::Send(Response response) {
  response_ = std::make_shared<Response>(std::move(response));
  stream_.expires_after(server_.options.requestTime);
  http::async_write(stream_, *response_,
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                      if (error) return self->Close();
                      // A request cut at a limit may still be coming: read away, boundedly.
                      if (self->refused_)
                        return self->cut_ ? self->CloseAfterReading() : self->CloseAtOnce();
                      if (self->response_->keep_alive() && !self->server_.stopping)
                        return self->ReadRequest();
                      self->CloseAfterReading();
                    });
}

void Connection::Refuse(http::status status, std::string_view why, unsigned version) {
  refused_ = true;
  Send(MakeResponse(status, "application/json", "{\"error\":" + JsonText(why) + "}", version,
                    false));
}

// A refused connection holds no place: what it sent already is read and thrown away, so
// that the close does not reset the answer away, and the connection ends.
void Connection::CloseAtOnce() {
  beast::error_code ignored;
  stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  stream_.socket().non_blocking(true, ignored);
  beast::error_code error;
  while (stream_.socket().available(error) > 0 && !error)
    if (stream_.socket().read_some(net::buffer(sink_), error) == 0) break;
  Close();
}

// Closing a socket with unread bytes resets it, and the client could lose the answer
// before it read it: the rest of what it sends is read and thrown away first, for a
// second at most.
void Connection::CloseAfterReading() {
  beast::error_code ignored;
  stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  stream_.expires_after(std::chrono::seconds(1));
  struct Drain {
    std::shared_ptr<Connection> self;
    void operator()(beast::error_code error, std::size_t) {
      if (error) return self->Close();
      Connection& c = *self;
      c.stream_.async_read_some(net::buffer(c.sink_), std::move(*this));
    }
  };
  Drain{shared_from_this()}({}, 0);
}

void Connection::StartStream() {
  streaming_ = writing_ = true;
  // A small send buffer, so that a page that reads slowly waits for the latest state in
  // the server, where it is replaced, and not behind seconds of old ones in the system's.
  beast::error_code ignored;
  stream_.socket().set_option(net::socket_base::send_buffer_size(kStreamSendBuffer), ignored);
  auto head = std::make_shared<std::string>(
      "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n");
  for (const auto& [name, value] : kSecurityHeaders)
    *head += std::string(name) + ": " + value + "\r\n";
  *head += "\r\nretry: 1000\n\n";
  stream_.expires_after(server_.options.requestTime);
  net::async_write(stream_, net::buffer(*head),
                   [self = shared_from_this(), head](beast::error_code error, std::size_t) {
                     self->writing_ = false;
                     if (error) return self->Close();
                     self->stream_.expires_never();
                     self->WatchForClose();
                     self->Pump();
                   });
}

void Connection::Pump() {
  if (!streaming_ || writing_ || closed_ || !server_.message || sent_ == server_.sequence) return;
  writing_ = true;
  sent_ = server_.sequence;
  std::shared_ptr<const std::string> message = server_.message;
  stream_.expires_after(server_.options.streamStall);
  net::async_write(stream_, net::buffer(*message),
                   [self = shared_from_this(), message](beast::error_code error, std::size_t) {
                     self->writing_ = false;
                     if (error) return self->Close();
                     self->stream_.expires_never();
                     self->Pump();
                   });
}

// A page sends nothing more on its event stream: whatever comes is its going away.
void Connection::WatchForClose() {
  stream_.async_read_some(
      net::buffer(sink_),
      [self = shared_from_this()](beast::error_code, std::size_t) { self->Close(); });
}

void Server::Impl::Accept() {
  acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
    if (stopping || error == net::error::operation_aborted) return;
    if (!error) {
      Admit(std::move(socket));
      return Accept();
    }
    // Out of descriptors, say: try again a little later rather than spin.
    acceptRetry.expires_after(std::chrono::milliseconds(100));
    acceptRetry.async_wait([this](beast::error_code waited) {
      if (!waited) Accept();
    });
  });
}

void Server::Impl::Admit(tcp::socket socket) {
  std::size_t open = 0;
  Connection* stranger = nullptr;   // the oldest that has not shown the token
  Connection* notStream = nullptr;  // the oldest that is not an event stream
  for (Connection* c : connections) {
    if (c->Closed()) continue;
    ++open;
    if (!stranger && !c->Authenticated()) stranger = c;
    if (!notStream && !c->Stream()) notStream = c;
  }
  if (open >= options.maxClients) {
    // A connection that has not shown the token makes room first, then one that is not a
    // page's stream: a flood of idle, refused or slow connections cannot keep a page out.
    if (Connection* room = stranger ? stranger : notStream) {
      room->Close();
    } else {
      beast::error_code ignored;
      socket.non_blocking(true, ignored);
      socket.write_some(net::buffer(kBusy, sizeof kBusy - 1), ignored);
      socket.close(ignored);
      return;
    }
  }
  beast::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  std::make_shared<Connection>(*this, std::move(socket))->Start();
}

void Server::Impl::Broadcast(std::string latest) {
  message = std::make_shared<const std::string>(EventMessage(latest));
  state = std::move(latest);
  ++sequence;
  for (Connection* c : connections) c->Pump();
}

void Server::Impl::Shutdown() {
  stopping = true;
  beast::error_code ignored;
  acceptor.close(ignored);
  acceptRetry.cancel();
  for (Connection* c : connections) c->Close();
  ioc.stop();
}

Server::Server(ServerOptions options, DeviceCalls calls)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(calls))) {}

Server::~Server() = default;

bool Server::Listen(std::string& error) {
  Impl& s = *impl_;
  std::optional<ListenAddress> listen = ParseListenAddress(s.options.listen, s.options.port);
  beast::error_code failed;
  const net::ip::address address =
      listen ? net::ip::make_address(s.options.listen, failed) : net::ip::address();
  if (!listen || failed) {
    error = "--listen wants an IPv4 or IPv6 address, not '" + s.options.listen + "'";
    return false;
  }
  const tcp::endpoint endpoint(address, s.options.port);
  auto fail = [&](const char* what) {
    error = std::string("cannot ") + what + " " + UrlHost(*listen) + ": " + failed.message();
    beast::error_code ignored;
    s.acceptor.close(ignored);
    return false;
  };
  s.acceptor.open(endpoint.protocol(), failed);
  if (failed) return fail("open a socket for");
  // "::" takes IPv4 clients too, on every host (Windows makes an IPv6 socket IPv6 only).
  if (address.is_v6() && listen->wildcard) s.acceptor.set_option(net::ip::v6_only(false), failed);
  if (failed) return fail("take IPv4 clients on");
#ifdef _WIN32
  // Nobody else may bind the same port while the view has it.
  s.acceptor.set_option(net::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>(true),
                        failed);
#else
  s.acceptor.set_option(net::socket_base::reuse_address(true), failed);
#endif
  s.acceptor.bind(endpoint, failed);
  if (!failed) s.acceptor.listen(net::socket_base::max_listen_connections, failed);
  if (failed) return fail("listen on");
  listen->port = s.acceptor.local_endpoint().port();
  s.listen = *listen;
  return true;
}

unsigned short Server::Port() const { return impl_->listen.port; }

std::string Server::Url() const {
  return "http://" + UrlHost(impl_->listen) + "/?token=" + impl_->options.token;
}

void Server::Run() {
  impl_->Accept();
  impl_->ioc.run();
}

void Server::Stop() {
  net::post(impl_->ioc, [this] { impl_->Shutdown(); });
}

void Server::Publish(std::string state) {
  net::post(impl_->ioc,
            [this, state = std::move(state)]() mutable { impl_->Broadcast(std::move(state)); });
}

}  // namespace ozmira::view
