// A transaction on a connection (transaction.h).
#include "platform/sql/transaction.h"

#include <sqlite3.h>

namespace vorm::sql {

Transaction::Transaction(Connection& connection) : connection_(connection) { connection_.Execute("BEGIN"); }

Transaction::~Transaction() {
  // Undone only while one is still open: a statement of the script may
  // have ended it already. A failing rollback leaves nothing to do here,
  // since closing the connection undoes what was not committed.
  if (!committed_ && !sqlite3_get_autocommit(connection_.handle()))
    sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
  connection_.Execute("COMMIT");
  committed_ = true;
}

}  // namespace vorm::sql
