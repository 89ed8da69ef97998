#include "document/wordobject.h"

VormWordObject::~VormWordObject() { documentId_ = 0; }

void VormWordObject::setContext(VormStatus&, int documentId, int value1, int value2, int value3, int value4,
                                int value5, int value6) {
  documentId_ = documentId;
  context_[0] = value1;
  context_[1] = value2;
  context_[2] = value3;
  context_[3] = value4;
  context_[4] = value5;
  context_[5] = value6;
}

void VormWordObject::contextValues(int (&values)[6]) const {
  for (int i = 0; i < 6; ++i) values[i] = context_[i];
}
