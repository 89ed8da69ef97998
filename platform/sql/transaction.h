// A transaction on a connection: begun when made, kept by Commit, undone
// when it ends without one (a failure on the way leaves the database as
// it was).
#pragma once

#include "platform/sql/connection.h"

namespace vorm::sql {

class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit();

 private:
  Connection& connection_;
  bool committed_ = false;
};

}  // namespace vorm::sql
