// A gribouk-server run by a test: started on a free port of 127.0.0.1, stopped with the test.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

class ServerProcess {
 public:
  // Starts gribouk-server (GRIBOUK_SERVER names another) with these arguments and --port 0; waits for
  // the line that gives its address.
  explicit ServerProcess(const std::vector<std::string>& arguments);
  ~ServerProcess();
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  bool running() const { return pid_ > 0; }
  // SIGKILL, as a crash would stop it: nothing of it runs once this returns.
  void Kill();

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// A database for one test: a new SQLite file in a fresh folder, or a new database of the
// test's cluster (tools/postgres-cluster.sh; GRIBOUK_TEST_POSTGRES names another folder);
// empty when no cluster runs.
std::string NewSqliteDatabase();
std::string NewPostgresDatabase();

// A PostgreSQL cluster of a test's own (tools/postgres-cluster.sh), for a test that stops
// or stalls it; removed with the test.
class OwnCluster {
 public:
  OwnCluster();
  ~OwnCluster();
  bool Run(const char* command);  // stop, restart, pause, resume: true when it did
  const std::string& address() const { return address_; }  // postgresql://...; empty if none
 private:
  std::string folder_;
  std::string address_;
};
