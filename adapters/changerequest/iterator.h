// The rows of a tracker query, read on demand as the core asks for items.
// FRWIteratorBase walks any forward-only source by position (a repeated
// index reads the current row again, a smaller one starts over);
// ResultSetIterator runs the tracker's query lazily and turns each row into
// a record whose field map takes the row's columns.
#pragma once

#include "adapters/changerequest/database.h"
#include "adapters/framework/framework.h"

namespace murrel {

class FRWIteratorBase : public FRWDataSource {
 public:
  bool GetAt(long index, FRWInternalObjectReference& reference) override;

 protected:
  virtual bool First(FRWInternalObjectReference& reference) = 0;
  virtual bool Next(FRWInternalObjectReference& reference) = 0;
  virtual bool Current(FRWInternalObjectReference& reference) = 0;

 private:
  long position_ = -1;  // no row yet
};

class ResultSetIterator : public FRWIteratorBase {
 public:
  ResultSetIterator(MurqDatabase* database, IDispatch* definition);
  ~ResultSetIterator() override;

  long GetCount() override;

 protected:
  bool First(FRWInternalObjectReference& reference) override;
  bool Next(FRWInternalObjectReference& reference) override;
  bool Current(FRWInternalObjectReference& reference) override;

 private:
  void EnsureResultSet();
  long CountRows();
  bool Step(FRWInternalObjectReference& reference);

  FRWObjectReference<MurqDatabase> database_;
  IDispatchPtr definition_;
  IDispatchPtr resultSet_;
  bool countKnown_ = false;
  bool executed_ = false;
  long rowCount_ = 0;
};

}  // namespace murrel
