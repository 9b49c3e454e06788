/*
 * Accepts connections, reads their HTTP requests, has the router answer them and logs each answer.
 * State holds the acceptor, the contexts and the connection counts, and the sessions share it. A
 * session goes from NextRequest through Feed, Handle, Finish and Sent, then round again or into
 * Drain; a slow call runs on the worker pool and its reply is posted back. Run gives each context
 * one thread, so a session's own fields need no lock, while the connection counts are atomic or
 * under countsLock. Listen has to succeed before Run, which lasts until Stop.
 */
#include "server/http_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "server/rate_limit.h"
#include "server/request_parts.h"
#include "server/scores_api.h"
#include "server/submission.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// Uses the body ErrorAnswer makes, so errors met here read like those of the API.
HttpReply ErrorReply(int status, const char* code, std::string_view message) {
  HttpReply reply;
  reply.status = status;
  reply.body = ErrorAnswer(status, code, message).body;
  return reply;
}

// Wall-clock time, for the log's stamp. Durations and deadlines use the steady Clock, which a
// change of the system's time does not move.
static int64_t UnixMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

struct HttpServer::State : std::enable_shared_from_this<HttpServer::State> {
  State(HttpSettings settings, Router router, WorkerPool& pool, AccessLog& log)
      : settings(std::move(settings)), router(std::move(router)), pool(pool), log(log) {
    // Read through this->, because the parameter of the same name has been moved from.
    const int threads = std::max(1, this->settings.ioThreads);
    // The hint 1 tells asio that one thread runs the context; posting to it from other threads
    // stays allowed.
    for (int i = 0; i < threads; i++) contexts.push_back(std::make_unique<net::io_context>(1));
    acceptor.emplace(*contexts[0]);
    retry.emplace(*contexts[0]);
  }
  void Accept();
  void Admit(tcp::socket socket);
  void Left(const std::string& key);

  const HttpSettings settings;
  const Router router;
  WorkerPool& pool;
  AccessLog& log;
  std::vector<std::unique_ptr<net::io_context>> contexts;
  std::optional<tcp::acceptor> acceptor;
  std::optional<net::steady_timer> retry;  // after a failed accept (no descriptor left, say)
  // Touched in Accept alone, which runs before the threads start or on the first context, so it
  // needs no atomic.
  size_t nextContext = 0;
  std::atomic<int> open{0};
  // True while no accept is pending because the limit is reached. Whoever exchanges it back to
  // false must start accepting again, so only one does.
  std::atomic<bool> paused{false};
  std::mutex countsLock;
  // Open connections by ClientKey, under countsLock. An entry goes when its count reaches 0, so
  // the map does not grow with past clients.
  std::unordered_map<std::string, int> perClient;
};

namespace {

// One connection, on one thread's context: its requests read one after the other, answered in
// their order, each within its deadlines.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, std::shared_ptr<HttpServer::State> server, std::string peer, std::string key)
      : stream_(std::move(socket)), server_(std::move(server)), peer_(std::move(peer)), key_(std::move(key)) {}
  // Admit counted this session before making it; uncounting here covers every way a connection can
  // end.
  ~Session() { server_->Left(key_); }
  void Start() { NextRequest(true); }

 private:
  const HttpSettings& Settings() const { return server_->settings; }
  static Clock::time_point In(int milliseconds) { return Clock::now() + std::chrono::milliseconds(milliseconds); }

  // Makes a new parser, since one parser reads one message. The buffer is kept: bytes of a next
  // request sent early are still in it, and Feed parses them before reading more.
  void NextRequest(bool first) {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(Settings().maxHeadBytes));
    parser_->body_limit(MaxBodyBytes);
    headDone_ = false;
    // A new connection is on the head's clock at once, even if it sends nothing; a kept one has
    // the idle time until its next byte.
    begun_ = first;
    started_ = Clock::now();
    deadline_ = first ? In(Settings().headMilliseconds) : In(Settings().idleMilliseconds);
    // Memory grown for a large request is given back before the connection idles.
    if (buffer_.size() == 0 && buffer_.capacity() > 4096) buffer_.shrink_to_fit();
    Feed();
  }

  // Parses what has come; reads more, or answers once the request is whole.
  void Feed() {
    while (buffer_.size() > 0) {
      // The first byte after an idle wait swaps the idle deadline for the head's and restarts the
      // time that will be logged.
      if (!begun_) {
        begun_ = true;
        started_ = Clock::now();
        deadline_ = In(Settings().headMilliseconds);
      }
      beast::error_code failed;
      const size_t used = parser_->put(buffer_.data(), failed);
      buffer_.consume(used);
      // Not an error: the head is incomplete, and the unconsumed bytes stay in the buffer to be
      // parsed again with what follows.
      if (failed == http::error::need_more) break;
      if (failed) return Refuse(failed);
      // headDone_ lets this run once a request. Without it each arriving piece of the body would
      // push the deadline further.
      if (parser_->is_header_done() && !headDone_) {
        headDone_ = true;
        deadline_ = In(Settings().bodyMilliseconds);
        // On false a write is already under way, and its handler carries on; reading here as well
        // would run two steps of the session at once.
        if (!HeadAccepted()) return;
      }
      if (parser_->is_done()) return Handle();
      // Nothing was consumed, so another turn on the same bytes would loop for ever.
      if (used == 0) break;
    }
    ReadMore();
  }

  void ReadMore() {
    // Fills the room already allocated, within bounds: an empty new buffer has none and asks for
    // 512 bytes, while 4096 allocated with 1000 held asks for 3096.
    const size_t room = buffer_.capacity() - buffer_.size();
    // An absolute time, so a client sending one byte at a time gains nothing by it.
    stream_.expires_at(deadline_);
    stream_.async_read_some(buffer_.prepare(std::clamp<size_t>(room, 512, 16384)),
                            [self = shared_from_this()](beast::error_code failed, size_t bytes) {
                              self->buffer_.commit(bytes);
                              if (!failed) return self->Feed();
                              // A deadline passed, the client left or broke the connection:
                              // nothing more can be answered, and the connection goes with the session.
                            });
  }

  // A body framed two ways at once is the start of a smuggled request; a framing other than
  // chunked cannot be read at all. An expected body may be asked for.
  bool HeadAccepted() {
    const auto& head = parser_->get();
    if (head.count(http::field::transfer_encoding) > 0 && !parser_->chunked()) {
      Finish(ErrorReply(400, RefusedMalformed, "only a chunked Transfer-Encoding is read"), true);
      return false;
    }
    // Skipped when the whole body came along with the head. After the write, Feed parses what is
    // buffered or reads on.
    if (!parser_->is_done() && beast::iequals(head[http::field::expect], "100-continue")) {
      // Static, since the write is still using it after this function returns. The closing zero is
      // not sent.
      static const char Continue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      stream_.expires_at(deadline_);
      net::async_write(stream_, net::buffer(Continue, sizeof Continue - 1),
                       [self = shared_from_this()](beast::error_code failed, size_t) {
                         if (!failed) self->Feed();
                       });
      return false;
    }
    return true;
  }

  // Each of these closes the connection: after a failed parse, where the next request would begin
  // is unknown.
  void Refuse(beast::error_code failed) {
    if (failed == http::error::header_limit)
      Finish(ErrorReply(431, RefusedTooLarge, "the request's head is larger than " + std::to_string(Settings().maxHeadBytes) + " bytes"),
             true);
    else if (failed == http::error::body_limit)
      Finish(ErrorReply(413, RefusedTooLarge, "the body is larger than 1 MiB"), true);
    else
      Finish(ErrorReply(400, RefusedMalformed, "the request is not readable HTTP"), true);
  }

  void Handle() {
    const auto& request = parser_->get();
    // These views point into parser_, and the client's into client_. Both stay untouched until the
    // answer has been sent, so they hold while a pooled call runs.
    const std::string_view target(request.target().data(), request.target().size());
    // "/api/table?day=3" splits into "/api/table" and "day=3". Without a '?', mark is npos and the
    // path is the whole target.
    const size_t mark = target.find('?');
    // The field may come on several lines; they are gathered in their order, because the last
    // address is the one that counts.
    std::vector<std::string_view> forwarded;
    if (Settings().forwardedFor)
      for (auto [line, end] = request.equal_range("X-Forwarded-For"); line != end; ++line)
        forwarded.emplace_back(line->value().data(), line->value().size());
    client_ = Settings().forwardedFor ? ForwardedClient(forwarded, peer_) : peer_;
    const HttpRequest asked{std::string_view(request.method_string().data(), request.method_string().size()),
                            target.substr(0, mark),
                            mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1),
                            request.body(), client_};
    Handling handling;
    // An exception leaving a handler would go out through the context's run and end the process,
    // so it becomes a 500 here.
    try {
      handling = server_->router(asked);
    } catch (const std::exception& failure) {
      fprintf(stderr, "gribouk-server: %s\n", failure.what());
      return Finish(ErrorReply(500, RefusedInternal, "the server failed to answer"), false);
    }
    if (!handling.call) return Finish(std::move(handling.reply), false);
    // The call runs on the pool; its answer comes back to this connection's thread.
    auto self = shared_from_this();
    // No read or write is pending while the call runs, so self is what keeps the session alive,
    // and the stream's deadline cannot strike.
    const bool queued = server_->pool.TrySubmit([self, call = std::move(handling.call)] {
      HttpReply reply;
      try {
        reply = call();
      } catch (const std::exception& failure) {
        fprintf(stderr, "gribouk-server: %s\n", failure.what());
        reply = ErrorReply(500, RefusedInternal, "the server failed to answer");
      }
      // Finish uses the stream and the session's fields, which belong to this connection's thread
      // and not to the pool's.
      net::post(self->stream_.get_executor(),
                [self, reply = std::move(reply)]() mutable { self->Finish(std::move(reply), false); });
    });
    // No call will answer this request, so it is answered here; Finish adds the Retry-After.
    if (!queued) Finish(ErrorReply(503, RefusedUnavailable, "the server is too busy now; try again later"), false);
  }

  // Sends the answer, logs it, then reads the next request or closes.
  void Finish(HttpReply reply, bool close) {
    // A request refused before its head was whole has no method, version or keep-alive to go by:
    // it is answered as HTTP/1.1 (11), logged with "-" and closed.
    const bool headRead = parser_->is_header_done();
    const auto& request = parser_->get();
    const bool keepAlive = !close && headRead && request.keep_alive();
    // The response, its body and the record are members because the write and Sent use them after
    // Finish has returned. They hold one answer at a time, so the next request waits for Sent.
    response_ = {};
    response_.version(headRead ? request.version() : 11);
    response_.result(static_cast<unsigned>(reply.status));
    response_.set(http::field::content_type, reply.contentType);
    response_.set("X-Content-Type-Options", "nosniff");
    bool retryAfter = false;
    for (auto& [name, value] : reply.headers) {
      response_.set(name, value);
      retryAfter = retryAfter || beast::iequals(name, "Retry-After");
    }
    if ((reply.status == 429 || reply.status == 503) && !retryAfter) response_.set(http::field::retry_after, "1");
    response_.keep_alive(keepAlive);
    // The body is sent from where it is: this session's own, or one shared with the cache.
    ownBody_ = std::move(reply.body);
    sharedBody_ = std::move(reply.sharedBody);
    // Taken after the moves: a reference into reply would dangle once this function returns.
    const std::string& body = sharedBody_ ? *sharedBody_ : ownBody_;
    const size_t bytes = body.size();
    // HEAD is told the length GET would send, without the body. prepare_payload would see the
    // empty body and announce 0.
    if (headRead && request.method() == http::verb::head) {
      response_.content_length(bytes);
    } else {
      response_.body() = {body.data(), body.size()};
      response_.prepare_payload();
    }
    // The two zeros, the time and the duration, are filled in by Sent.
    record_ = {0, client_.empty() ? peer_ : client_, "-", "-", reply.status, bytes, 0};
    if (headRead) {
      method_.assign(request.method_string().data(), request.method_string().size());
      const std::string_view target(request.target().data(), request.target().size());
      // The query is left out of the log.
      path_.assign(target.substr(0, target.find('?')));
      record_.method = method_;
      record_.path = path_;
    }
    stream_.expires_after(std::chrono::milliseconds(Settings().bodyMilliseconds));
    http::async_write(stream_, response_, [self = shared_from_this(), keepAlive](beast::error_code failed, size_t) {
      self->Sent(failed, keepAlive);
    });
  }

  // Logs the answer even when its sending failed. The duration runs from started_ to the end of
  // the write, so it includes any wait for the pool.
  void Sent(beast::error_code failed, bool keepAlive) {
    record_.unixMilliseconds = UnixMilliseconds();
    record_.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
    server_->log.Write(record_);
    // The response's span points into the body, so it is emptied before the body is released.
    response_ = {};
    ownBody_.clear();
    ownBody_.shrink_to_fit();  // an idle connection holds no answer
    sharedBody_.reset();
    client_.clear();
    // With no further operation started, the last reference goes with this handler, and the
    // connection closes with the session.
    if (failed) return;
    if (keepAlive) return NextRequest(false);
    // Closed only once the client has had the answer: what it still sends is read and dropped
    // for a moment, since closing on unread bytes would reset the connection, answer and all.
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    buffer_.clear();
    buffer_.shrink_to_fit();
    // At most a second, or the idle time if that is shorter. It is set once, so all of Drain's
    // reads share it.
    deadline_ = In(std::min(1000, Settings().idleMilliseconds));
    Drain(0);
  }

  // Bounded by the deadline and by MaxBodyBytes in total. When it stops reading, the session is
  // released and the socket closes.
  void Drain(size_t dropped) {
    if (dropped > MaxBodyBytes) return;
    stream_.expires_at(deadline_);
    stream_.async_read_some(buffer_.prepare(2048), [self = shared_from_this(), dropped](beast::error_code failed, size_t bytes) {
      // What was read is never committed; clearing lets each read use the same small space.
      self->buffer_.clear();
      if (!failed) self->Drain(dropped + bytes);
    });
  }

  beast::tcp_stream stream_;
  std::shared_ptr<HttpServer::State> server_;
  const std::string peer_, key_;
  std::string client_;
  beast::flat_buffer buffer_;
  // Optional so that emplace can put a new parser in its place for each request.
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::span_body<const char>> response_;
  std::string ownBody_;
  std::shared_ptr<const std::string> sharedBody_;
  bool headDone_ = false, begun_ = false;
  // started_ serves the log; deadline_ is the end of the current phase: idle, head, body or drain.
  Clock::time_point started_, deadline_;
  std::string method_, path_;
  AccessRecord record_{};
};

}  // namespace

void HttpServer::State::Accept() {
  // Left lowers open before it looks at paused, and this sets paused before it looks at open
  // again, so a free place is not missed. With a limit of 2 and both connections closing just
  // before paused is set, neither Left restarts anything; the second look sees 0 open, takes
  // paused back and goes on.
  if (open >= settings.maxConnections) {
    paused = true;
    // A connection that closed meanwhile may have found it not paused yet.
    if (!(open < settings.maxConnections && paused.exchange(false))) return;
  }
  // Connections go to the contexts in turn, 0, 1, 0, 1 with two of them, and stay there. The
  // handler itself runs on the acceptor's context.
  net::io_context& context = *contexts[nextContext++ % contexts.size()];
  acceptor->async_accept(context, [self = shared_from_this()](beast::error_code failed, tcp::socket socket) {
    if (failed == net::error::operation_aborted) return;
    if (failed) {
      // Trying again at once could fail the same way and keep this thread spinning.
      self->retry->expires_after(std::chrono::milliseconds(100));
      self->retry->async_wait([self](beast::error_code stopped) {
        if (!stopped) self->Accept();
      });
      return;
    }
    self->Admit(std::move(socket));
    // Only after Admit, so that the next look at open already counts this connection.
    self->Accept();
  });
}

void HttpServer::State::Admit(tcp::socket socket) {
  beast::error_code failed;
  const tcp::endpoint peer = socket.remote_endpoint(failed);
  // The client has already gone: the socket closes on return, and nothing has been counted yet.
  if (failed) return;
  // Small answers go out without waiting to be joined with later data. A failure here costs only
  // that, so it is ignored.
  socket.set_option(tcp::no_delay(true), failed);
  std::string address = peer.address().to_string();
  // Behind a balancer every connection is the balancer's: it bounds them itself.
  std::string key = settings.forwardedFor ? std::string() : ClientKey(address);
  if (!key.empty()) {
    std::lock_guard<std::mutex> hold(countsLock);
    int& count = perClient[key];
    if (count >= settings.connectionsPerAddress) {
      // The lookup above may have just made this entry. With a limit of 0 it would stay, as no
      // session would come to remove it.
      if (count == 0) perClient.erase(key);
      return;  // closed with its socket
    }
    count++;
  }
  // Raised before the session exists, because the session's destructor lowers it.
  open++;
  // Taken before the socket is moved away. Admit runs on the first context, while the session has
  // to start on its socket's own.
  const auto executor = socket.get_executor();
  auto session = std::make_shared<Session>(std::move(socket), shared_from_this(), std::move(address), std::move(key));
  net::post(executor, [session] { session->Start(); });
}

// Runs on whichever thread drops the session's last reference, perhaps one of the pool's. Hence
// the lock and the atomics, and Accept posted to the first context, where the acceptor is used.
void HttpServer::State::Left(const std::string& key) {
  if (!key.empty()) {
    std::lock_guard<std::mutex> hold(countsLock);
    auto found = perClient.find(key);
    if (found != perClient.end() && --found->second == 0) perClient.erase(found);
  }
  if (--open < settings.maxConnections && paused.exchange(false))
    net::post(*contexts[0], [self = shared_from_this()] { self->Accept(); });
}

HttpServer::HttpServer(HttpSettings settings, Router router, WorkerPool& pool, AccessLog& log)
    : state_(std::make_shared<State>(std::move(settings), std::move(router), pool, log)) {}

HttpServer::~HttpServer() { Stop(); }

int HttpServer::Listen() {
  const HttpSettings& settings = state_->settings;
  beast::error_code failed;
  tcp::resolver resolver(*state_->contexts[0]);
  const auto found = resolver.resolve(settings.host, std::to_string(settings.port),
                                      tcp::resolver::passive | tcp::resolver::numeric_service, failed);
  tcp::acceptor& acceptor = *state_->acceptor;
  if (!failed && !found.empty()) {
    // Only the first address found is bound, even if the name has several.
    const tcp::endpoint endpoint = *found.begin();
    acceptor.open(endpoint.protocol(), failed);
    // Lets a restarted server take its port while old connections on it are still timing out.
    if (!failed) acceptor.set_option(net::socket_base::reuse_address(true), failed);
    if (!failed) acceptor.bind(endpoint, failed);
    // The kernel's queue holds a burst of new connections while the threads take them.
    if (!failed) acceptor.listen(net::socket_base::max_listen_connections, failed);
  }
  // Each step above runs only if the one before succeeded, so failed still holds the first error.
  if (failed || found.empty()) {
    fprintf(stderr, "gribouk-server: cannot listen on %s:%d: %s\n", settings.host.c_str(), settings.port,
            failed ? failed.message().c_str() : "no such address");
    return -1;
  }
  // Asked of the socket, since with port 0 the system chose the number.
  return acceptor.local_endpoint().port();
}

void HttpServer::Run() {
  // Started before any thread runs, so nothing else touches the acceptor yet.
  state_->Accept();
  std::vector<std::thread> threads;
  for (auto& context : state_->contexts)
    threads.emplace_back([&context] {
      // Without the guard, run would return at once on a context that has no connection yet, and
      // its thread would be lost.
      auto busy = net::make_work_guard(*context);
      context->run();
    });
  for (std::thread& thread : threads) thread.join();
}

// May be called from any thread. Each run returns after the handler it is in; pending reads and
// writes are not waited for.
void HttpServer::Stop() {
  for (auto& context : state_->contexts) context->stop();
}
