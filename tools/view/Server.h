// The view's web server: the compiled-in page, a stream of the device's state to every
// open page, and the few calls that need the device, answered by whoever owns it. It
// runs on one thread of its own (Run); Publish and Stop may be called from any thread.
//
// Safe to leave running: it answers only requests that carry the token and a Host
// naming its own address, takes changes only from its own page (same Origin, JSON
// body) and only when they are allowed, sends no CORS headers and a strict
// Content-Security-Policy, and bounds the clients, the header and body sizes and the
// time of each request. A page that reads slowly skips to the latest state; one that
// reads nothing is closed once a state has waited for it too long.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace ozmira::view {

struct Reply {
  int status = 200;
  std::string body;  // JSON
};

// A call of the page that needs the device: "GET info", "GET image", "GET settings",
// "POST settings" with the body. The answer may come later, from any thread, at most
// once; an answer dropped unanswered must go only after the server has stopped.
struct DeviceCall {
  std::string method;
  std::string name;
  std::string body;
};
using Answer = std::function<void(Reply)>;
using DeviceCalls = std::function<void(DeviceCall, Answer)>;

struct ServerOptions {
  std::string listen = "127.0.0.1";
  unsigned short port = 0;  // 0: any free port
  std::string token;
  bool allowChanges = false;
  std::size_t maxClients = 32;
  std::size_t maxHeaderBytes = 8192;
  std::size_t maxBodyBytes = 16384;
  // To receive one whole request, and to send one answer.
  std::chrono::milliseconds requestTime{5000};
  // How long one state may wait for a page that does not read before the page is closed.
  std::chrono::milliseconds streamStall{15000};
};

class Connection;

class Server {
 public:
  Server(ServerOptions options, DeviceCalls calls);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds and listens; false with a line in `error` when it cannot.
  bool Listen(std::string& error);
  // The port it listens on, after Listen.
  unsigned short Port() const;
  // The page's address with the token, after Listen.
  std::string Url() const;

  // Serves until Stop.
  void Run();
  void Stop();
  // The device's latest state (JSON), for every page's stream.
  void Publish(std::string state);

 private:
  friend class Connection;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ozmira::view
