// A plain HTTP/1.1 client on raw sockets to 127.0.0.1, so that a test sends exactly the bytes
// it means (split, pipelined, malformed) and sees exactly what comes back.
#pragma once
#include <map>
#include <optional>
#include <string>

struct HttpAnswer {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string header(const std::string& lowerCaseName) const {
    auto found = headers.find(lowerCaseName);
    return found == headers.end() ? std::string() : found->second;
  }
};

class Connection {
 public:
  explicit Connection(int port);  // connected, or not open() when it failed
  ~Connection();
  bool open() const { return fd_ >= 0; }
  bool Send(const std::string& bytes);
  // The next answer, read whole (by its Content-Length); nothing when the connection closes
  // first or 10 s go by.
  std::optional<HttpAnswer> Read();
  // True once the server has closed the connection (what it still sends is dropped), false
  // when it is still open after that many milliseconds.
  bool ClosedWithin(int milliseconds);

 private:
  bool Fill(int milliseconds);
  int fd_ = -1;
  std::string pending_;
};

// One request on a connection of its own: "GET", "/api/today"; a body is sent as JSON.
std::optional<HttpAnswer> Ask(int port, const std::string& method, const std::string& path,
                              const std::string& body = "", const std::string& extraHeaders = "");
