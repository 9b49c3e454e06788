// The HTTP engine: a few threads read and write every connection without blocking, so that a
// connection costs memory, never a thread. Every request has bounds (its head's size, its
// body's) and every wait a deadline; a call that may wait on the database runs on the
// WorkerPool, and its connection waits without holding a thread.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/access_log.h"
#include "server/refusal.h"
#include "server/worker_pool.h"

struct HttpSettings {
  std::string host = "127.0.0.1";
  int port = 8356;  // 0: any free port
  int ioThreads = 2;
  size_t maxHeadBytes = 16384;     // a request's line and header fields; more is answered 431
  int headMilliseconds = 10000;    // from a request's first byte to the end of its head
  int bodyMilliseconds = 10000;    // from there to the end of its body; also an answer's sending
  int idleMilliseconds = 2000;     // between one answer and the next request's first byte
  int maxConnections = 10000;      // past it, the next wait in the kernel's queue
  int connectionsPerAddress = 256; // past it, the next ones from that client are closed
  bool forwardedFor = false;       // the client's address is the last one the balancer added
};

struct HttpRequest {
  std::string_view method;  // GET, HEAD, POST...
  std::string_view path;    // as sent, before any '?'
  std::string_view query;   // after the '?', as sent
  std::string_view body;
  std::string_view client;  // its address (behind a balancer, the one the balancer saw)
};

struct HttpReply {
  int status = 200;
  std::string contentType = "application/json; charset=utf-8";
  std::string body;
  std::shared_ptr<const std::string> sharedBody;  // when set, the body instead: one many answers send (a cached table)
  std::vector<std::pair<std::string, std::string>> headers;  // a 429 or 503 without Retry-After gets 1 s
};

// What the server does with a request: answer it at once, or, when call is set, run call on the
// pool and answer what it gives.
struct Handling {
  HttpReply reply;
  std::function<HttpReply()> call;
};
using Router = std::function<Handling(const HttpRequest&)>;

// An answer whose body is {"code": code, "error": message}.
HttpReply ErrorReply(int status, const char* code, std::string_view message);

class HttpServer {
 public:
  HttpServer(HttpSettings settings, Router router, WorkerPool& pool, AccessLog& log);
  ~HttpServer();
  // Binds and listens; the port, or -1 (with why on stderr).
  int Listen();
  // Serves until Stop, from any thread.
  void Run();
  void Stop();

  struct State;  // the engine's own, shared with its connections

 private:
  std::shared_ptr<State> state_;
};
