/*
 * Speaks HTTP/1.1 over a blocking loopback socket, sending the caller's bytes unaltered. What
 * arrives gathers in pending_, from which Read cuts one answer and leaves the rest, so pipelined
 * answers come out by successive calls. ClosedWithin takes bytes straight from the socket and
 * drops them, so it belongs after the last answer wanted. Ask wraps one request and its answer in
 * a connection of its own.
 */
#include "tests/server/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

Connection::Connection(int port) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd_);
    // Back to -1, so that open() tells of the failure and the destructor doesn't close the
    // descriptor a second time.
    fd_ = -1;
  }
  const int one = 1;
  // Turns off Nagle's delay, so that small pieces sent one by one leave at once.
  if (fd_ >= 0) setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

Connection::~Connection() {
  if (fd_ >= 0) close(fd_);
}

bool Connection::Send(const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a connection
    // closed by the server an error here instead of a SIGPIPE that would end the test process.
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Waits up to that long for more bytes; false on a close, an error or the wait's end.
bool Connection::Fill(int milliseconds) {
  pollfd ready{fd_, POLLIN, 0};
  if (poll(&ready, 1, milliseconds) <= 0) return false;
  char chunk[65536];
  const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  pending_.append(chunk, static_cast<size_t>(n));
  return true;
}

std::optional<HttpAnswer> Connection::Read() {
  // One deadline covers head and body together; a slow answer doesn't get 10 s for each piece. The
  // time left is held at 0 or more because poll waits without limit on a negative timeout.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto left = [&] {
    return static_cast<int>(std::max<int64_t>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count()));
  };
  size_t end;
  while ((end = pending_.find("\r\n\r\n")) == std::string::npos)
    if (!Fill(left())) return std::nullopt;
  HttpAnswer answer;
  const std::string head = pending_.substr(0, end);
  pending_.erase(0, end + 4);
  if (sscanf(head.c_str(), "HTTP/1.%*d %d", &answer.status) != 1) return std::nullopt;
  // Starts at the line break ending the status line. With "HTTP/1.1 200 OK\r\nAllow: POST", at is
  // 15, the line begins at 17 and is stored as "allow" with "POST"; finding no further break ends
  // the loop.
  for (size_t at = head.find("\r\n"); at != std::string::npos;) {
    const size_t next = head.find("\r\n", at + 2);
    const std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      std::transform(name.begin(), name.end(), name.begin(), ::tolower);
      answer.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
    at = next;
  }
  const size_t length = answer.header("content-length").empty() ? 0 : std::stoul(answer.header("content-length"));
  while (pending_.size() < length)
    if (!Fill(left())) return std::nullopt;
  answer.body = pending_.substr(0, length);
  pending_.erase(0, length);
  return answer;
}

bool Connection::ClosedWithin(int milliseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // The time left is worked out anew each round, so a server that keeps sending can't stretch the
  // wait. A reset counts as closed just as an orderly end does.
  for (;;) {
    const int64_t left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left)) <= 0) return false;
    char chunk[65536];
    if (recv(fd_, chunk, sizeof chunk, 0) <= 0) return true;
  }
}

std::optional<HttpAnswer> Ask(int port, const std::string& method, const std::string& path, const std::string& body,
                              const std::string& extraHeaders) {
  Connection connection(port);
  if (!connection.open()) return std::nullopt;
  std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders;
  // A POST without a body still states its length, as 0.
  if (!body.empty() || method == "POST")
    request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  request += "Connection: close\r\n\r\n" + body;
  if (!connection.Send(request)) return std::nullopt;
  return connection.Read();
}
