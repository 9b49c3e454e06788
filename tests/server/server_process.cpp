#include "tests/server/server_process.h"

#include <libpq-fe.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

extern char** environ;

ServerProcess::ServerProcess(const std::vector<std::string>& arguments) {
  const char* program = getenv("GRIBOUK_SERVER");
  if (!program) program = GRIBOUK_SERVER_PROGRAM;
  std::vector<std::string> all{program, "--port", "0"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const int failed = posix_spawn(&pid_, program, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (failed) {
    close(out[0]);
    pid_ = -1;
    throw std::runtime_error("cannot start gribouk-server");
  }
  // "gribouk-server: listening on http://127.0.0.1:PORT/ (...)"; nothing if it failed.
  FILE* output = fdopen(out[0], "r");
  char line[256] = "";
  if (fgets(line, sizeof line, output)) sscanf(line, "gribouk-server: listening on http://127.0.0.1:%d/", &port_);
  fclose(output);
  if (port_ == 0) {
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

ServerProcess::~ServerProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

void ServerProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

static std::atomic<int> databaseCount{0};

std::string NewSqliteDatabase() {
  char folder[] = "/tmp/gribouk-server-test-XXXXXX";
  if (!mkdtemp(folder)) throw std::runtime_error("no temporary folder");
  return std::string(folder) + "/scores.sqlite";
}

std::string NewPostgresDatabase() {
  const char* cluster = getenv("GRIBOUK_TEST_POSTGRES");
  if (!cluster) cluster = GRIBOUK_TEST_CLUSTER;
  std::ifstream addressFile(std::string(cluster) + "/address");
  std::string address;
  std::getline(addressFile, address);  // postgresql://gribouk@127.0.0.1:PORT/postgres
  if (address.empty()) return "";
  setenv("PGPASSFILE", (std::string(cluster) + "/pgpass").c_str(), 1);
  PGconn* connection = PQconnectdb(address.c_str());
  const std::string name = "test_" + std::to_string(getpid()) + "_" + std::to_string(databaseCount++);
  PGresult* made = PQexec(connection, ("CREATE DATABASE " + name).c_str());
  const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
  const std::string why = PQerrorMessage(connection);
  PQclear(made);
  PQfinish(connection);
  if (!ok) throw std::runtime_error("cannot make a test database: " + why);
  return address.substr(0, address.rfind('/') + 1) + name;
}

OwnCluster::OwnCluster() {
  char folder[] = "/tmp/gribouk-own-cluster-XXXXXX";
  if (!mkdtemp(folder)) throw std::runtime_error("no temporary folder");
  folder_ = folder;
  if (!Run("start")) return;
  std::ifstream addressFile(folder_ + "/address");
  std::getline(addressFile, address_);
  setenv("PGPASSFILE", (folder_ + "/pgpass").c_str(), 1);
}

OwnCluster::~OwnCluster() {
  Run("resume");
  Run("remove");
}

bool OwnCluster::Run(const char* command) {
  const std::string line = std::string("bash '") + GRIBOUK_CLUSTER_SCRIPT + "' " + command + " '" + folder_ + "' >/dev/null 2>&1";
  return system(line.c_str()) == 0;
}
